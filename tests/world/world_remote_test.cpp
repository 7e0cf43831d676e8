// Other players as the world mirrors them, their blows on the hero, the penalty of a death by a
// player and the arena's teleports; the records arrive through the client's real dispatch.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/rpc_host.hpp"
#include "game/game.hpp"
#include "map/map_view.hpp"
#include "world/floating_text.hpp"
#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

// The fixture puts the hero here; records below use this tile and the one to its east.
constexpr TilePos HERO{50, 30, 7};
constexpr TilePos BESIDE{51, 30, 7};
// A peer id. BIA + 1 serves as a second player where a test needs one.
constexpr int BIA = 7;

// Builds a full and valid player record. Fields in extra replace the defaults, so a test states
// only what differs, such as a broken health.
Json record(TilePos at, Json extra = Json::object()) {
    Json r{{"name", "Bia"}, {"level", 25}, {"x", at.x}, {"y", at.y}, {"z", at.z}, {"dir", 1},
           {"app", Json::object()}, {"hp", 80}, {"max_hp", 120}, {"guild", ""}, {"skull", 0}, {"emblem", -1}};
    r.update(extra);
    return r;
}

// Starts online with the hero on a fixed tile and feeds the world through messages, so the
// client's reading of the arguments is tested along with the mirrors.
class RemoteTest : public WorldTest {
protected:
    World& begin() { return start_online(HERO); }
    // A call from the server, through the client's own dispatch.
    void from_server(const std::string& service, const std::string& name, Json args) {
        // The sender is given as the server, and the arguments go as a plain list whose order has
        // to match the call.
        net.dispatch(RpcHost::SERVER_ID, RpcCall{service, name, std::move(args)});
    }
    // The same message introduces a new player and updates a known one.
    void announce(int peer, const Json& data) { from_server("Net", "s_player", Json::array({peer, data})); }

};

// ---- mirrors

TEST_F(RemoteTest, ARecordMakesOneMirrorWithItsNameGuildAndHealth) {
    World& w = begin();
    // The record is sent twice on purpose: the second must update the mirror and not make another.
    announce(BIA, record(BESIDE, {{"guild", "Lobos"}, {"emblem", 51}, {"skull", 2},
                                  {"app", {{"title", "a Brava"}, {"look", 130}}}}));
    announce(BIA, record(BESIDE, {{"guild", "Lobos"}, {"emblem", 51}, {"skull", 2},
                                  {"app", {{"title", "a Brava"}, {"look", 130}}}}));
    ASSERT_EQ(w.remotes.size(), 1u);
    Creature* bia = w.remote(BIA);
    ASSERT_NE(bia, nullptr);
    EXPECT_TRUE(bia->is_remote);
    EXPECT_EQ(bia->display_name, "Bia — a Brava");
    EXPECT_EQ(bia->guild_name, "Lobos");
    EXPECT_EQ(bia->guild_emblem, 51);
    EXPECT_EQ(bia->skull, 2);
    EXPECT_EQ(bia->player_level, 25);
    EXPECT_EQ(bia->look, 130);
    EXPECT_EQ(bia->hp, 80);
    EXPECT_EQ(bia->max_hp, 120);
    EXPECT_EQ(w.occupied.at(BESIDE), bia);
    // The way back from creature to peer id must agree with remote(), as targeting relies on both.
    EXPECT_EQ(w.peer_of(*bia), BIA);
    EXPECT_TRUE(bia->is_visible());
}

// A mirror shows where its player is even when the tile is taken, but it never pushes out the
// creature in the occupied map. Two mirrors are placed on held tiles, one on the hero and one on a
// goblin.
TEST_F(RemoteTest, ARemoteOnTakenTilesLeavesTheHolderInPlace) {
    World& w = begin();
    Creature* goblin = creature_at(BESIDE);
    announce(BIA, record(HERO));
    announce(BIA + 1, record(BESIDE));
    EXPECT_EQ(w.occupied.at(HERO), w.player);
    EXPECT_EQ(w.occupied.at(BESIDE), goblin);
    // Leaving and stepping release only a tile the mirror holds.
    from_server("Net", "s_move", Json::array({BIA, 52, 30, 7, 1}));
    // The mirror stepped off the hero's tile, and clearing the entry without asking whose it was
    // would have erased the hero.
    EXPECT_EQ(w.occupied.at(HERO), w.player);
    from_server("Net", "s_player_gone", Json::array({BIA + 1}));
    EXPECT_EQ(w.occupied.at(BESIDE), goblin);
    // Having reached a free tile, the mirror takes it like another creature.
    EXPECT_EQ(w.occupied.at(TilePos{52, 30, 7}), w.remote(BIA));
}

struct MoveCase {
    const char* what;
    TilePos to;
    bool visible;
    // Whether the occupied map must name the mirror on the tile it went to.
    bool holds;
};

TEST_F(RemoteTest, AStepMovesTheMirrorAndItsTile) {
    // Visibility and holding a tile are separate: on floor 8 the mirror is hidden but still holds
    // its tile, while on the rift floor it does neither.
    const std::vector<MoveCase> cases{
        {"one step east", {52, 30, 7}, true, true},
        {"a jump", {60, 35, 7}, true, true},
        {"another floor", {52, 30, 8}, false, true},
        {"the rift floor", {52, 30, World::RIFT_FLOOR}, false, false},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        World& w = begin();
        announce(BIA, record(BESIDE));
        from_server("Net", "s_move", Json::array({BIA, c.to.x, c.to.y, c.to.z, 1}));
        Creature* bia = w.remote(BIA);
        ASSERT_NE(bia, nullptr);
        EXPECT_EQ(bia->tile, c.to);
        EXPECT_EQ(bia->is_visible(), c.visible);
        // The tile left behind is free in all four cases, including the move to the rift floor,
        // where no new tile is taken.
        EXPECT_FALSE(w.occupied.contains(BESIDE));
        EXPECT_EQ(w.occupied.contains(c.to) && w.occupied.at(c.to) == bia, c.holds);
        // The next case builds a world of its own, so this one leaves the tree first.
        tree.root().remove_child(scene);
        scene = nullptr;
    }
}

// The rift floor is refused for a first record too, not only for a step onto it. The mirror itself
// still exists and can be found by its peer id.
TEST_F(RemoteTest, ARecordOnTheRiftFloorIsNeitherShownNorPlaced) {
    World& w = begin();
    const TilePos rift{BESIDE.x, BESIDE.y, World::RIFT_FLOOR};
    announce(BIA, record(rift));
    Creature* bia = w.remote(BIA);
    ASSERT_NE(bia, nullptr);
    EXPECT_FALSE(bia->is_visible());
    EXPECT_FALSE(w.occupied.contains(rift));
}

// The target follows the creature and not the peer id, so a player who returns comes back as a new
// mirror that nobody chose.
TEST_F(RemoteTest, ATargetedRemoteWhoLeavesClearsTheTargetAndIsNotTargetedOnReturn) {
    World& w = begin();
    announce(BIA, record(BESIDE));
    w.set_target(w.remote(BIA));
    EXPECT_EQ(w.target_peer(), BIA);
    from_server("Net", "s_player_gone", Json::array({BIA}));
    EXPECT_FALSE(w.target);
    EXPECT_EQ(w.remote(BIA), nullptr);
    EXPECT_FALSE(w.occupied.contains(BESIDE));
    // Frames run both before and after the return, so a target restored late would be seen as
    // well.
    frame();
    announce(BIA, record(BESIDE));
    frame();
    EXPECT_FALSE(w.target);
    EXPECT_EQ(w.target_peer(), 0);

    // The duel partner is targeted at the end of the frame, but only without a target.
    net.duel_with = BIA + 1;
    announce(BIA + 1, record(TilePos{53, 30, 7}));
    // The record alone targets nobody yet; the partner is picked when the frame runs.
    EXPECT_FALSE(w.target);
    frame();
    EXPECT_EQ(w.target_peer(), BIA + 1);
    from_server("Net", "s_player_gone", Json::array({BIA + 1}));
    // With Bia already targeted, the partner's return must not take the target away.
    w.set_target(w.remote(BIA));
    announce(BIA + 1, record(TilePos{53, 30, 7}));
    frame();
    EXPECT_EQ(w.target_peer(), BIA);
    net.duel_with = 0;
}

TEST_F(RemoteTest, SpeechShowsTheFirstFortyCharactersOverTheSpeaker) {
    World& w = begin();
    announce(BIA, record(BESIDE));
    const std::string sixty(60, 'a');
    w.net_say(BIA, sixty);
    EXPECT_TRUE(shown(std::string(40, 'a')));
    // Cut on a character boundary, never inside one.
    w.net_say(1, std::string(39, 'b') + "ção");
    // The last letter kept takes two bytes in UTF-8, so 40 characters are 41 bytes here. A cut
    // after 40 bytes would leave half a letter.
    EXPECT_TRUE(shown(std::string(39, 'b') + "ç"));
    const std::size_t before = texts().size();
    w.net_say(99, "ninguém");
    // Words from a peer without a mirror have no place to appear, so no text is added.
    EXPECT_EQ(texts().size(), before);
}

// ---- records with fields of the wrong type or out of range

struct WireCase {
    // The message for a failed case; the fields after the extra ones are the values the mirror
    // must end up with.
    const char* what;
    Json extra;
    int hp;
    int max_hp;
    int level;
    int skull;
    std::string name;
};

// A bad field costs only itself, and the rest of the record still counts. A text health becomes
// the maximum, a list for the maximum becomes 100, a text level becomes 1 and a mark of 9 is held
// to 3. With a maximum of 0 the mirror gets 1, and its health of 50 is then held to that 1.
TEST_F(RemoteTest, WrongTypedOrOutOfRangeFieldsTakeTheirDefaults) {
    const std::vector<WireCase> cases{
        {"a text health", {{"hp", "muito"}}, 120, 120, 25, 0, "Bia"},
        {"a maximum of 0", {{"hp", 50}, {"max_hp", 0}}, 1, 1, 25, 0, "Bia"},
        {"health above the maximum", {{"hp", 1'000'000'000'000}}, 120, 120, 25, 0, "Bia"},
        {"a negative health", {{"hp", -5}}, 0, 120, 25, 0, "Bia"},
        {"a huge maximum", {{"max_hp", 1'000'000'000'000}, {"hp", 10}}, 10, 2147483647, 25, 0, "Bia"},
        {"a list for a maximum", {{"max_hp", Json::array({1})}}, 80, 100, 25, 0, "Bia"},
        {"a text level and a mark of 9", {{"level", "x"}, {"skull", 9}}, 80, 120, 1, 3, "Bia"},
        {"a number for a name, an app that is a list", {{"name", 5}, {"app", Json::array({1})}}, 80, 120, 25, 0, ""},
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.what);
        World& w = begin();
        announce(BIA, record(BESIDE, c.extra));
        Creature* bia = w.remote(BIA);
        ASSERT_NE(bia, nullptr);
        EXPECT_EQ(bia->hp, c.hp);
        EXPECT_EQ(bia->max_hp, c.max_hp);
        EXPECT_EQ(bia->player_level, c.level);
        EXPECT_EQ(bia->skull, c.skull);
        EXPECT_EQ(bia->display_name, c.name);
        // An app that is a list still leaves the mirror with an outfit, so the frame below has
        // something to draw.
        EXPECT_NE(bia->outfit, nullptr);
        frame();
        tree.root().remove_child(scene);
        scene = nullptr;
    }
}

TEST_F(RemoteTest, ARecordWithoutAUsableTileMakesNoMirror) {
    World& w = begin();
    // Text, a floor out of range, a negative row and a null are tried in turn. Without a tile
    // there is nowhere to put a new mirror, so here the whole record is dropped.
    for (const Json& extra : {Json{{"x", "51"}}, Json{{"z", 99}}, Json{{"y", -1}}, Json{{"x", nullptr}}}) {
        announce(BIA, record(BESIDE, extra));
        EXPECT_EQ(w.remote(BIA), nullptr) << extra.dump();
    }
    // The refused records must leave nothing behind that would stop a good one for the same peer.
    announce(BIA, record(BESIDE));
    // A known peer keeps its tile when a later record's tile is unusable.
    announce(BIA, record(BESIDE, {{"x", 1'000'000}, {"hp", 3}}));
    ASSERT_NE(w.remote(BIA), nullptr);
    // Only the tile is ignored for a known peer; the health of the same record is taken.
    EXPECT_EQ(w.remote(BIA)->tile, BESIDE);
    EXPECT_EQ(w.remote(BIA)->hp, 3);
    // A record that is not an object reaches nobody.
    announce(BIA + 1, Json::array({1, 2}));
    EXPECT_EQ(w.remote(BIA + 1), nullptr);
    frame();
}

// ---- blows between players

struct BlowCase {
    const char* what;
    bool duel;
    bool arena;
    std::int64_t hp;
    std::int64_t dmg;
    std::int64_t left;
    std::string shown;
    // The amount the client reports back in c_hurt.
    std::int64_t reported;
    bool lost;   // the duel given or the arena left
    bool died;
};

// A blow in a duel or the arena can't kill: it stops at 1 health and the fight is given up. In the
// open field the same blow brings death.
TEST_F(RemoteTest, APlayersBlowFollowsTheFightsRules) {
    // At 30 health a duel hit of 50 takes 29, and 29 is both shown and reported. The open-field
    // killing blow shows and reports the whole 50, although only 30 were left.
    const std::vector<BlowCase> cases{
        {"a duel hit of 50 at 30", true, false, 30, 50, 1, "29", 29, true, false},
        {"an arena hit of 50 at 30", false, true, 30, 50, 1, "29", 29, true, false},
        {"a duel hit that leaves health", true, false, 80, 50, 30, "50", 50, false, false},
        {"an open-field hit of 20", false, false, 100, 20, 80, "20", 20, false, false},
        {"an open-field killing blow", false, false, 30, 50, 0, "50", 50, false, true},
    };
    for (const BlowCase& c : cases) {
        SCOPED_TRACE(c.what);
        World& w = begin();
        announce(BIA, record(BESIDE));
        net.duel_with = c.duel ? BIA : 0;
        // The attacker counts as an arena opponent only while listed among the realm's foes.
        rig.realm->foes = c.arena ? std::vector<int>{BIA} : std::vector<int>{};
        rig.realm->actions.clear();
        game.hp = c.hp;
        // Start-up may have sent messages of its own, so the record is emptied just before the
        // blow.
        sink.sent.clear();
        from_server("Net", "s_damage", Json::array({BIA, c.dmg, 0}));
        EXPECT_EQ(game.hp, c.left);
        EXPECT_EQ(w.player->hp, c.left);
        EXPECT_TRUE(shown(c.shown));
        const std::vector<Json> hurt = sent_args("c_hurt");
        // One blow gives exactly one report, also when it ends the fight.
        ASSERT_EQ(hurt.size(), 1u);
        EXPECT_EQ(hurt[0][0], c.reported);
        // A duel is given up through a c_duel message and an arena match through the realm's
        // action, so either one counts as lost.
        EXPECT_EQ(!sent_args("c_duel").empty() || !rig.realm->actions.empty(), c.lost);
        if (c.duel && c.lost) {
            EXPECT_EQ(sent_args("c_duel"), std::vector<Json>{Json::array({"lost", BIA})});
        }
        if (c.arena) {
            EXPECT_EQ(rig.realm->actions, std::vector<std::string>{"arena_out"});
        }
        // The death is announced to the server only in the open-field case; a lost duel must not
        // send it.
        EXPECT_EQ(w.hero_dead(), c.died);
        EXPECT_EQ(sent_args("c_died").size(), c.died ? 1u : 0u);
        // The attacker becomes the target, so the automatic attack answers; a stopped fight not.
        EXPECT_EQ(w.target_peer(), c.lost || c.died ? 0 : BIA);
        tree.root().remove_child(scene);
        scene = nullptr;
    }
    net.duel_with = 0;
    rig.realm->foes.clear();
}

// The shield pays for the whole hit out of mana, so health stays as it was.
TEST_F(RemoteTest, AFullyAbsorbedHitShowsAMissAndReportsNothing) {
    World& w = begin();
    game.buffs["mana_shield"] = 60.0;
    // Far more mana than a hit of 40 needs, so that nothing is left over for health.
    game.mana = 10'000;
    const std::int64_t hp = game.hp;
    w.net_damage(BIA, 40, 0);
    EXPECT_EQ(game.hp, hp);
    EXPECT_TRUE(shown("errou"));
    const std::vector<Json> hurt = sent_args("c_hurt");
    // A report is still sent, with 0 as its amount.
    ASSERT_EQ(hurt.size(), 1u);
    EXPECT_EQ(hurt[0][0], 0);
    // A dead hero takes nothing more.
    w.damage_player(1'000'000, nullptr);
    sink.sent.clear();
    w.net_damage(BIA, 40, 0);
    // For a dead hero there is not even a report of 0.
    EXPECT_TRUE(sent_args("c_hurt").empty());
}

TEST_F(RemoteTest, AnotherPlayersHurtSetsItsHealthHeldToItsMaximum) {
    World& w = begin();
    announce(BIA, record(BESIDE));
    // The arguments are the peer, the damage, the health left and the maximum.
    from_server("Net", "s_hurt", Json::array({BIA, 30, 50, 120}));
    EXPECT_EQ(w.remote(BIA)->hp, 50);
    EXPECT_TRUE(shown("30"));
    w.net_hurt(BIA, 5, 500, 0);
    // A maximum of 0 is raised to 1 first, and the health of 500 is then held to that new maximum.
    EXPECT_EQ(w.remote(BIA)->max_hp, 1);
    EXPECT_EQ(w.remote(BIA)->hp, 1);
    // A peer without a mirror is passed over; the call only has to return.
    w.net_hurt(99, 5, 5, 5);
}

// ---- penalties

TEST_F(RemoteTest, ThePenaltyWordsTakeWhatTheySay) {
    // Each word adds its own penalty after the death, and the steps build on one another: the worn
    // backpack set for the first red stays on through the black.
    World& w = begin();
    game.xp = 10'000;
    // Stands in for the loss taken at the death. The word half gives back 500 of these 1000, so
    // 10,000 becomes 10,500.
    WorldDevSeam::last_xp_loss(w) = 1000;
    w.net_death_penalty("half", "Zeca");
    EXPECT_EQ(game.xp, 10'500);
    EXPECT_TRUE(said("Você foi morto por um jogador sem motivo: perdeu só metade da experiência."));

    // Only a backpack worn: the bag goes, no other piece.
    ASSERT_TRUE(game.add_item("pocao_vida", 3));
    game.equip["backpack"] = "mochila";
    hud->messages.clear();
    w.net_death_penalty("red", "Zeca");
    // The bag keeps its cells, and each one must be empty.
    EXPECT_TRUE(std::all_of(game.bag.begin(), game.bag.end(), [](const auto& cell) { return !cell; }));
    EXPECT_EQ(game.equip["backpack"], "mochila");
    EXPECT_TRUE(said("Com a marca vermelha, você perdeu tudo o que levava na mochila."));
    // The worn backpack doesn't count as a piece to lose, so no message about one may appear.
    EXPECT_TRUE(std::none_of(hud->messages.begin(), hud->messages.end(),
                             [](const std::string& m) { return m.starts_with("Perdeu também"); }));

    // One worn piece besides: that one goes and is named.
    game.equip["head"] = "elmo_ferro";
    hud->messages.clear();
    w.net_death_penalty("red", "Zeca");
    // The helmet is the only candidate besides the backpack, so the outcome is certain.
    EXPECT_EQ(game.equip["head"], "");
    // The lost piece is named first, and the message about the bag follows.
    EXPECT_EQ(hud->messages.size(), 2u);
    EXPECT_TRUE(hud->messages[0].starts_with("Perdeu também: "));

    game.equip["weapon"] = "espada";
    game.equip["ammo"] = "flechas";
    game.ammo_count = 40;
    ASSERT_TRUE(game.add_item("pocao_vida", 3));
    w.net_death_penalty("black", "Zeca");
    EXPECT_EQ(game.equip["weapon"], "");
    EXPECT_EQ(game.equip["ammo"], "");
    // The count is kept apart from the ammo slot, so emptying the slot alone would leave 40 arrows
    // behind.
    EXPECT_EQ(game.ammo_count, 0);
    EXPECT_EQ(game.equip["backpack"], "mochila");
    EXPECT_TRUE(std::all_of(game.bag.begin(), game.bag.end(), [](const auto& cell) { return !cell; }));
    EXPECT_TRUE(said("Com a marca negra, você perdeu a mochila e todo o equipamento."));

    hud->messages.clear();
    w.net_death_penalty("normal", "Zeca");
    // A normal death adds nothing here, not even a message.
    EXPECT_TRUE(hud->messages.empty());
}

// ---- the arena

TEST_F(RemoteTest, TheArenaTeleportMovesFillsAndTargets) {
    World& w = begin();
    announce(BIA, record(BESIDE));
    game.hp = 5;
    // Occupies the arena tile, so the hero has to land on a neighbour instead of sharing it.
    creature_at(TilePos{60, 40, 7});
    w.arena_teleport(TilePos{60, 40, 7}, BIA);
    EXPECT_NE(w.player->tile, (TilePos{60, 40, 7}));
    EXPECT_EQ(World::tile_distance(w.player->tile, TilePos{60, 40, 7}), 1);
    // The health of 5 from before the match is filled up on arrival.
    EXPECT_EQ(game.hp, game.max_hp());
    EXPECT_EQ(w.target_peer(), BIA);
    // The end of a match: back, with nobody targeted.
    w.arena_teleport(TilePos{62, 40, 8}, 0);
    EXPECT_EQ(w.player->tile, (TilePos{62, 40, 8}));
    // Peer 0 means no opponent and drops the target left from the match, here together with a
    // change to floor 8.
    EXPECT_EQ(w.target_peer(), 0);
}

}  // namespace
}  // namespace quelmar::test::world
