// The server's monsters mirrored in the world, fed through the client's real dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/monster_db.hpp"
#include "engine/rpc_host.hpp"
#include "game/game.hpp"
#include "map/map_view.hpp"
#include "world/combat_rules.hpp"
#include "world/floating_text.hpp"
#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

// All three tiles lie in one row. A mirror at FAR_EAST has to face west to look at the hero.
constexpr TilePos HERO{50, 30, 7};
constexpr TilePos EAST{51, 30, 7};
constexpr TilePos FAR_EAST{55, 30, 7};

// Builds one entry as the server sends it. Fields are known by their position alone, so the order
// here has to match what the client reads.
Json add_entry(int sid, const std::string& name, TilePos at, std::int64_t hp, std::int64_t max_hp,
               const std::string& label = "", const std::string& kind = "") {
    return Json::array({sid, name, at.x, at.y, at.z, 2, hp, max_hp, label, kind});
}

class MirrorTest : public WorldTest {
protected:
    World& begin() {
        World& w = start_online(HERO);
        // Rested experience would add to what a kill pays, and the reward test compares exact
        // sums.
        game.rested_xp = 0.0;
        return w;
    }
    void from_server(const std::string& name, Json args) {
        // Goes through the client's dispatch under the server's id, so argument decoding is tested
        // along with the world's reaction.
        net.dispatch(RpcHost::SERVER_ID, RpcCall{"Pve", name, std::move(args)});
    }
    // The call has a single argument, a list of entries, hence the two arrays around the entry.
    void add(const Json& entry) { from_server("s_mob_add", Json::array({Json::array({entry})})); }
    void update(const Json& entry) { from_server("s_mob_upd", Json::array({Json::array({entry})})); }

    // Counts from the world's own list by the server id in the meta data, so a duplicate shows up
    // even when looking it up by id would find just one.
    std::size_t mirrors_on_map() const {
        std::size_t n = 0;
        for (const Creature* m : world->monsters) {
            n += world->meta_of(*m) != nullptr && world->meta_of(*m)->sid ? 1 : 0;
        }
        return n;
    }
};

TEST_F(MirrorTest, AnAdditionMakesOneMirrorAsTheEntrySays) {
    World& w = begin();
    add(add_entry(5, "Goblin", EAST, 20, 40, "Invasor do Véu", "inv"));
    // The same id again must not make a second creature.
    add(add_entry(5, "Goblin", EAST, 20, 40, "Invasor do Véu", "inv"));
    ASSERT_EQ(mirrors_on_map(), 1u);
    Creature* m = w.mirror(5);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->display_name, "Invasor do Véu");
    EXPECT_EQ(m->hp, 20);
    EXPECT_EQ(m->max_hp, 40);
    EXPECT_FALSE(m->is_boss);
    const MonsterMeta* meta = w.meta_of(*m);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->sid, 5);
    EXPECT_TRUE(meta->invader);
    ASSERT_NE(meta->spawn, nullptr);
    // A mirror gets a spawn of its own, centred on the tile where it was added.
    EXPECT_EQ(meta->spawn->point.pos, EAST);
    EXPECT_EQ(meta->spawn->point.radius, 3);
    EXPECT_EQ(w.occupied.at(EAST), m);
    // An unknown monster and an id already mirrored make nothing.
    add(add_entry(6, "Ninguém Conhecido", FAR_EAST, 20, 40));
    EXPECT_EQ(w.mirror(6), nullptr);
}

TEST_F(MirrorTest, TwoMirrorsOnOneTileAndOneOnTheHero) {
    World& w = begin();
    add(add_entry(1, "Goblin", EAST, 20, 40));
    add(add_entry(2, "Goblin", EAST, 20, 40));
    add(add_entry(3, "Goblin", HERO, 20, 40));
    // The occupied table holds one creature for a tile. Whoever is there first keeps it: mirror 2
    // and mirror 3 are drawn, but own no entry.
    EXPECT_EQ(w.occupied.at(EAST), w.mirror(1));
    EXPECT_EQ(w.occupied.at(HERO), w.player);
    EXPECT_TRUE(w.mirror(1)->is_visible());
    EXPECT_TRUE(w.mirror(2)->is_visible());
    // The second leaving frees nothing it did not hold; the first stepping away frees its tile.
    from_server("s_mob_del", Json::array({Json::array({2})}));
    EXPECT_EQ(w.occupied.at(EAST), w.mirror(1));
    // Moving a mirror that owns its tile frees the old entry and takes the new one.
    update(Json::array({1, FAR_EAST.x, FAR_EAST.y, FAR_EAST.z, 1, 20, 40}));
    EXPECT_FALSE(w.occupied.contains(EAST));
    EXPECT_EQ(w.occupied.at(FAR_EAST), w.mirror(1));
    EXPECT_EQ(w.mirror(1)->tile, FAR_EAST);
    // This mirror stood on the hero's tile without owning it. If its step erased the entry
    // unchecked, the hero's tile would count as free.
    update(Json::array({3, HERO.x, HERO.y + 1, HERO.z, 1, 20}));
    EXPECT_EQ(w.occupied.at(HERO), w.player);
    frame();
}

TEST_F(MirrorTest, TheHerosHitIsPredictedAndTheServersHealthWins) {
    World& w = begin();
    add(add_entry(5, "Goblin", EAST, 30, 40));
    Creature* m = w.mirror(5);
    // Without armour the whole 50 is dealt, so the number shown can be compared exactly.
    w.meta_of(*m)->db.arm = 0;
    WorldDevSeam::deal(w, m, 50, 0);
    EXPECT_TRUE(shown("50"));
    // 30 - 50 would be a death, but the prediction stops at 1: a mirror dies when the server says
    // so.
    EXPECT_EQ(m->hp, 1);
    EXPECT_FALSE(m->dead);
    // The maximum is left out here, so the old 40 stays, while the server's 17 replaces the
    // predicted 1.
    update(Json::array({5, EAST.x, EAST.y, EAST.z, 1, 17}));
    EXPECT_EQ(m->hp, 17);
    EXPECT_EQ(m->max_hp, 40);
    // A maximum of 0 is raised to 1, and the health of 17 is then cut to that maximum.
    update(Json::array({5, EAST.x, EAST.y, EAST.z, 1, 17, 0}));
    EXPECT_EQ(m->max_hp, 1);
    EXPECT_EQ(m->hp, 1);
}

struct RewardCase {
    const char* what;
    Json extra;
    double share;
    bool boss_line;
    double xp_factor;  // of the catalogue's experience, before the share
};

TEST_F(MirrorTest, RewardsScaleAPrivateCopyOfTheDefinition) {
    const std::string name = "Goblin";
    const int xp = MonsterDB::get_def(name).xp;
    ASSERT_GT(xp, 0);
    // Each row changes one thing: the multiplier, the share of the damage or the kind. The world
    // boss pays double because it is the first win of the day over that name.
    const std::vector<RewardCase> cases{
        {"an ordinary kill", Json::object(), 1.0, false, 1.0},
        {"a multiplier of 1.5", {{"xp", 1.5}}, 1.0, false, 1.5},
        {"half the damage", Json::object(), 0.5, false, 1.0},
        {"a world boss", {{"kind", "wb"}}, 1.0, true, 2.0},
    };
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.what);
        begin();
        // Forgets the day's wins, so that the boss case counts as a first one.
        game.boss_daily.clear();
        const std::int64_t before = game.xp;
        // No mirror with id 9 was ever added: the reward is paid from the name and position in the
        // call.
        from_server("s_mob_reward", Json::array({9, name, EAST.x, EAST.y, EAST.z, c.share, false, c.extra}));
        // The multiplied value is rounded down before the share applies, and the payout is rounded
        // to nearest. With a catalogue value of 25, a factor of 1.5 gives 37.5 and pays 37; half a
        // share of 25 gives 12.5 and pays 13.
        const double scaled = c.xp_factor == 1.5 ? std::floor(xp * 1.5) : xp * c.xp_factor;
        EXPECT_EQ(game.xp - before, std::llround(scaled * c.share));
        EXPECT_EQ(said("Primeira vitória do dia contra " + name + ": XP em dobro!"), c.boss_line);
        // The factors must not reach the shared catalogue, or later kills would be scaled again.
        EXPECT_EQ(MonsterDB::get_def(name).xp, xp);
        tree.root().remove_child(scene);
        scene = nullptr;
    }
}

TEST_F(MirrorTest, ADeathAfterLeavingDoesNothingButTheRewardStillPays) {
    World& w = begin();
    add(add_entry(5, "Goblin", EAST, 30, 40));
    w.set_target(w.mirror(5));
    // The mirror is the hero's target and owns its tile, so its leaving has to clear both.
    from_server("s_mob_del", Json::array({Json::array({5})}));
    EXPECT_EQ(w.mirror(5), nullptr);
    EXPECT_FALSE(w.target);
    EXPECT_FALSE(w.occupied.contains(EAST));
    EXPECT_EQ(mirrors_on_map(), 0u);
    const auto corpse_items = w.map->get_tile(EAST).size();
    // The death message arrives for an id that is already gone. It must find nothing and leave no
    // corpse, while the reward after it does not depend on the mirror.
    from_server("s_mob_die", Json::array({5}));
    EXPECT_EQ(w.map->get_tile(EAST).size(), corpse_items);
    const std::int64_t before = game.xp;
    from_server("s_mob_reward", Json::array({5, "Goblin", EAST.x, EAST.y, EAST.z, 1.0, true, Json::object()}));
    EXPECT_GT(game.xp, before);
    frame();
}

TEST_F(MirrorTest, ADeathInViewLeavesACorpse) {
    World& w = begin();
    add(add_entry(5, "Goblin", EAST, 30, 40));
    w.set_target(w.mirror(5));
    // A corpse the fixture's catalogue draws.
    w.meta_of(*w.mirror(5))->db.corpse = view::WALL;
    const auto items = w.map->get_tile(EAST).size();
    // Unlike a plain removal, a death in view also adds one item to the tile.
    from_server("s_mob_die", Json::array({5}));
    EXPECT_EQ(w.mirror(5), nullptr);
    EXPECT_FALSE(w.target);
    EXPECT_EQ(mirrors_on_map(), 0u);
    EXPECT_EQ(w.map->get_tile(EAST).size(), items + 1);
    frame();
}

struct AttackCase {
    const char* what;
    int peer;
    int missile;
    // True when health drops during the call itself. A missile does its harm later, as it lands.
    bool hurts_at_once;
    bool turns;
};

TEST_F(MirrorTest, AttacksHurtOnlyTheHeroAndOnlyAsTheyLand) {
    // Peer 1 is the hero; 44 is a player this client does not show. For that one nothing may be
    // hurt, and the monster does not turn either.
    const std::vector<AttackCase> cases{
        {"a melee blow on the hero", 1, 0, true, true},
        {"a missile on the hero", 1, view::ARROW_MISSILE, false, true},
        {"a blow on a player nobody mirrors", 44, 0, false, false},
    };
    for (const AttackCase& c : cases) {
        SCOPED_TRACE(c.what);
        World& w = begin();
        add(add_entry(5, "Goblin", FAR_EAST, 30, 40));
        const std::int64_t hp = game.hp;
        from_server("s_mob_attack", Json::array({5, c.peer, 30, c.missile}));
        EXPECT_EQ(game.hp < hp, c.hurts_at_once);
        if (c.missile > 0) {
            run(2.0);
            EXPECT_LT(game.hp, hp);
        }
        // The mirror stands 5 tiles east of the hero, so turning towards him means facing west.
        EXPECT_EQ(w.mirror(5)->dir == Dir::WEST, c.turns);
        tree.root().remove_child(scene);
        scene = nullptr;
    }
}

TEST_F(MirrorTest, AMissileWhoseMirrorLeavesInFlightLandsOnNobody) {
    World& w = begin();
    add(add_entry(5, "Goblin", FAR_EAST, 30, 40));
    const std::int64_t hp = game.hp;
    // The missile outlives the creature that shot it, so by the time it lands it must cope with
    // the shooter being freed.
    from_server("s_mob_attack", Json::array({5, 1, 30, view::ARROW_MISSILE}));
    from_server("s_mob_del", Json::array({Json::array({5})}));
    frame();  // the mirror is freed at the end of this frame, the missile still flies
    run(2.0);
    EXPECT_EQ(game.hp, hp);
    EXPECT_EQ(w.mirror(5), nullptr);
}

TEST_F(MirrorTest, EffectsShowWhatTheServerDid) {
    World& w = begin();
    add(add_entry(5, "Goblin", EAST, 10, 40));
    from_server("s_mob_fx", Json::array({Json{{"kind", "heal"}, {"id", 5}, {"amount", 50}, {"pos", Json::array({51, 30, 7})}}}));
    // Healing stops at the maximum, 10 + 50 giving 40, but the text shows the amount the server
    // named.
    EXPECT_EQ(w.mirror(5)->hp, 40);
    EXPECT_TRUE(shown("+50"));
    w.mob_fx(Json{{"kind", "summon"}, {"name", "Rei Goblin"}, {"spots", Json::array({Json::array({52, 30, 7})})}});
    EXPECT_TRUE(said("Rei Goblin chama reforços!"));
    w.mob_fx(Json{{"kind", "scale"}, {"name", "Rei Goblin"}, {"n", 1}});
    EXPECT_TRUE(said("Rei Goblin encara um desafiante sozinho."));
    // One challenger and several have sentences of their own; the number appears just in the
    // second.
    w.mob_fx(Json{{"kind", "scale"}, {"name", "Rei Goblin"}, {"n", 4}});
    EXPECT_TRUE(said("Rei Goblin sente 4 desafiantes na sala e ajusta a sua força."));
    // A ground attack's warning from the server never hurts the hero by itself.
    const std::int64_t hp = game.hp;
    w.mob_fx(Json{{"kind", "tele"}, {"center", Json::array({HERO.x, HERO.y, HERO.z})}, {"r", 2}, {"delay", 0.5},
                  {"name", "Rei Goblin"}});
    run(2.0);
    EXPECT_EQ(game.hp, hp);
    // Fields of the wrong type are as absent; an unknown kind does nothing.
    w.mob_fx(Json{{"kind", "heal"}, {"id", "5"}, {"amount", 5}});
    w.mob_fx(Json{{"kind", "tele"}, {"center", "aqui"}, {"r", 1'000'000}});
    w.mob_fx(Json{{"kind", "tele"}, {"center", Json::array({HERO.x, HERO.y, HERO.z})}, {"r", 1'000'000}});
    w.mob_fx(Json{{"kind", "fogos"}});
    w.mob_fx(Json::array({1, 2}));
    run(1.0);
}

TEST_F(MirrorTest, ABossArrivingAtFullHealthIsAnnounced) {
    World& w = begin();
    add(add_entry(5, "Goblin", EAST, 40, 40, "", "wb"));
    EXPECT_TRUE(w.mirror(5)->is_boss);
    EXPECT_TRUE(said("Goblin está por perto!"));
    // Clears the first boss's line, which has the same words and would otherwise satisfy the
    // search below.
    hud->messages.clear();
    // At 20 of 40 this boss was already in a fight when it came into view, so it is not announced
    // as new.
    add(add_entry(6, "Goblin", FAR_EAST, 20, 40, "", "wb"));
    EXPECT_FALSE(said("Goblin está por perto!"));
}

}  // namespace
}  // namespace quelmar::test::world
