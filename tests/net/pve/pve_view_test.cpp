// What each player is told of the server's monsters, and the hits, deaths and rewards.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "pve_rig.hpp"

namespace quelmar::test::pve {
namespace {

// Drives the server's monster world through a rig and checks, from the calls its sink records,
// what a given player has been told. The tests of sight place a monster, let a tick send its news,
// empty the record, change something and tick again, so that only the news of that change is left.
// The tests of hits strike between ticks, then read the monster's own fields or the reward and
// death calls. Distances are usually counted from SPOT, and monsters are pinned where a step of
// their own would upset the count.
constexpr TilePos SPOT{50, 50, 7};

// Joins the entries of every call into one list, in the order sent. Nothing is sorted or merged,
// so a monster announced twice appears twice and fails a comparison with a single id.
std::vector<int> ids_of(const std::vector<protocol::MobAdd>& adds) {
    std::vector<int> ids;
    for (const auto& call : adds) {
        for (const MobAddEntry& e : call.entries.value) {
            ids.push_back(e.id);
        }
    }
    return ids;
}

// Deletions carry bare ids, so each call's list is appended whole; duplicates stay visible here
// too.
std::vector<int> ids_of(const std::vector<protocol::MobDel>& dels) {
    std::vector<int> ids;
    for (const auto& call : dels) {
        ids.insert(ids.end(), call.ids.value.begin(), call.ids.value.end());
    }
    return ids;
}

// A monster that stays where it is put.
int still(PveRig& rig, const char* name, const TilePos& at) {
    const int id = PveTestAccess::new_mob_at(rig.pve(), name, at, 0);
    // A cooldown this large outlasts every test here. Without it a monster could wander a tile,
    // turn a distance of 18 into 19 and change who sees it.
    rig.mob(id).move_cd = 1e9;
    return id;
}

TEST(PveView, EnteringHearsTheRunningEventsThenTheMonstersInTheSameTick) {
    PveRig rig;
    PveServer& s = rig.pve();
    // Boss and invader both stand at x 100, 32 tiles from Ana's x of 68. She is therefore told of
    // their events but not of the monsters themselves, and the wolf is the one id expected in her
    // list.
    const int boss = PveTestAccess::new_mob(s, "Titã de Pedra", TilePos{100, 20, 7}, MobExtras{{1, 1, 1, 1}, "wb", ""});
    s.wb = WorldBossState{boss, "Titã de Pedra", s.now() + 600.0, "Montanhas de Ferro Rubro"};
    const int invader = PveTestAccess::new_mob(s, "Ocultista", TilePos{100, 70, 7}, MobExtras{{1, 1, 1, 1.5}, "inv", "Invasor do Véu"});
    s.inv.city = "Aurora";
    // 99999 belongs to no monster. The event must count the invaders still in the world, 1, and
    // not the length of this list, 2.
    s.inv.ids = {invader, 99999};
    s.inv.until = s.now() + 600.0;
    // Bia has to be near the final boss, with a tick gone by, before Ana enters: hers is the one
    // name in the final_room event that Ana hears.
    rig.add_player("Bia", TilePos{FINAL_BOSS.x + 20, FINAL_BOSS.y, FINAL_BOSS.z});
    rig.tick();
    const int wolf = still(rig, "Lobo", SPOT);
    const int peer = rig.add_player("Ana", TilePos{SPOT.x + 18, SPOT.y, 7});
    rig.sink.sent.clear();
    rig.tick();
    // The order matters as well as the content: the three events come first, then the monsters,
    // all from the one tick after Ana joins.
    EXPECT_EQ(rig.names_to(peer), (std::vector<std::string>{"s_event", "s_event", "s_event", "s_mob_add"}));
    const auto events = rig.events_to(peer);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], ServerEvent::wb_start("Titã de Pedra", "Montanhas de Ferro Rubro", TilePos{100, 20, 7}, true));
    EXPECT_EQ(events[1]["type"], "final_room");
    EXPECT_EQ(events[1]["names"], Json::array({"Bia"}));
    EXPECT_EQ(events[2], ServerEvent::inv_start("Aurora", 1, true)) << "the invaders alive";
    EXPECT_EQ(ids_of(rig.calls_to<protocol::MobAdd>(peer)), std::vector<int>{wolf});
    // Only once.
    rig.sink.sent.clear();
    rig.tick();
    EXPECT_TRUE(rig.events_to(peer).empty());
}

// Sight is a square reaching 18 tiles along an axis. At y 50 + 18 the wolf is seen, one tile
// further it is deleted, and one tile back it is sent as a full addition again, since the client
// has dropped what it knew.
TEST(PveView, AMonsterLeavesTheViewAtNineteenTilesAndComesBackWhole) {
    PveRig rig;
    const int wolf = still(rig, "Lobo", SPOT);
    // Health below the maximum shows that the second addition carries the monster's current state
    // and not that of a new one.
    rig.mob(wolf).hp = 50;
    const int peer = rig.add_player("Ana", TilePos{SPOT.x, SPOT.y + 18, 7});
    rig.tick();
    ASSERT_EQ(ids_of(rig.calls_to<protocol::MobAdd>(peer)), std::vector<int>{wolf});
    rig.player(peer).pos.y += 1;
    rig.tick();
    EXPECT_EQ(ids_of(rig.calls_to<protocol::MobDel>(peer)), std::vector<int>{wolf});
    rig.sink.sent.clear();
    rig.player(peer).pos.y -= 1;
    rig.tick();
    const auto adds = rig.calls_to<protocol::MobAdd>(peer);
    ASSERT_EQ(adds.size(), 1u);
    const ServerMob& m = rig.mob(wolf);
    EXPECT_EQ(adds[0].entries.value, (std::vector<MobAddEntry>{MobAddEntry{wolf, "Lobo", SPOT, m.dir, 50, m.max_hp, "", ""}}));
    const auto wire = protocol::encode(adds[0]);
    // Label and kind are empty for this wolf and are still written, which makes ten fields in
    // place of the eight a decoder would accept.
    EXPECT_EQ(wire[0][0].size(), 10u) << "the server sends every field";
}

TEST(PveView, AFloorChangeGivesTheDeparturesAndTheArrivalsInOneTick) {
    PveRig rig;
    // Far from the dungeon bosses below.
    const TilePos spot{100, 20, 7};
    // Two wolves share x and y and differ only in floor, so changing the player's z alone swaps
    // one for the other.
    const int above = still(rig, "Lobo", spot);
    const int below = still(rig, "Lobo", TilePos{spot.x, spot.y, 8});
    const int peer = rig.add_player("Ana", TilePos{spot.x + 12, spot.y, 7});
    rig.tick();
    rig.sink.sent.clear();
    rig.player(peer).pos.z = 8;
    rig.tick();
    // Both calls belong to the same tick, the arrival ahead of the departure.
    EXPECT_EQ(rig.names_to(peer), (std::vector<std::string>{"s_mob_add", "s_mob_del"}));
    EXPECT_EQ(ids_of(rig.calls_to<protocol::MobAdd>(peer)), std::vector<int>{below});
    EXPECT_EQ(ids_of(rig.calls_to<protocol::MobDel>(peer)), std::vector<int>{above});
}

TEST(PveView, ChangesWithinATickMakeOneUpdateAndAnAdditionCarriesItsOwn) {
    PveRig rig;
    const int wolf = still(rig, "Lobo", SPOT);
    // 1000 health lets the wolf outlive the hits, so they end in an update and not in a death.
    rig.mob(wolf).hp = rig.mob(wolf).max_hp = 1000;
    const int peer = rig.add_player("Ana", TilePos{SPOT.x + 5, SPOT.y, 7}, 1);
    rig.tick();
    rig.sink.sent.clear();
    // At level 1 a hit may deal up to 80 + 25 = 105, so both tens count in full: 1000 - 20 = 980.
    // The single update holds the final values, not one entry for each hit.
    rig.hit(peer, wolf, 10);
    rig.hit(peer, wolf, 10);
    rig.mob(wolf).dir = 3;
    // This wolf is born after the last tick, so the player has not been told of it when the hit
    // lands. Its addition already holds the lowered health, and an update for it as well would be
    // a second entry in the list checked below.
    const int fresh = still(rig, "Lobo", TilePos{SPOT.x, SPOT.y + 3, 7});
    rig.hit(peer, fresh, 10);
    rig.tick();
    const auto upds = rig.calls_to<protocol::MobUpd>(peer);
    ASSERT_EQ(upds.size(), 1u);
    ASSERT_EQ(upds[0].entries.value.size(), 1u);
    const MobUpdEntry& u = upds[0].entries.value[0];
    EXPECT_EQ(u.id, wolf);
    EXPECT_EQ(u.hp, 980);
    EXPECT_EQ(u.dir, 3);
    const auto adds = rig.calls_to<protocol::MobAdd>(peer);
    ASSERT_EQ(ids_of(adds), std::vector<int>{fresh});
    EXPECT_EQ(adds[0].entries.value[0].hp, rig.mob(fresh).max_hp - 10);
    // A phase change alone is nothing to tell.
    rig.sink.sent.clear();
    // The phase is not among the fields of an update, so a tick after this change alone must send
    // none.
    rig.mob(wolf).phase = 2;
    rig.tick();
    EXPECT_TRUE(rig.calls_to<protocol::MobUpd>(peer).empty());
}

TEST(PveView, ADeathIsToldOnceAndNeverFollowedByADeletion) {
    PveRig rig;
    const int wolf = still(rig, "Lobo", SPOT);
    // Level 300 allows up to 80 + 25 * 300 = 7580 damage, so the 5000 reported below is not cut.
    const int killer = rig.add_player("Ana", TilePos{SPOT.x + 1, SPOT.y, 7}, 300);
    const int onlooker = rig.add_player("Bia", TilePos{SPOT.x + 10, SPOT.y, 7});
    const int stranger = rig.add_player("Caio", TilePos{SPOT.x + 30, SPOT.y, 7});
    rig.tick();
    rig.sink.sent.clear();
    rig.hit(killer, wolf, 5000);
    // Two seconds of further ticks give a late deletion or a second death the time to show up.
    rig.step(2.0);
    for (const int peer : {killer, onlooker}) {
        const auto dies = rig.calls_to<protocol::MobDie>(peer);
        ASSERT_EQ(dies.size(), 1u) << peer;
        EXPECT_EQ(dies[0].sid.value, wolf);
        EXPECT_TRUE(ids_of(rig.calls_to<protocol::MobDel>(peer)).empty()) << peer;
    }
    EXPECT_TRUE(rig.names_to(stranger).empty()) << "never saw it, hears nothing";
    // The reward went to the killer only, before the death.
    EXPECT_EQ(rig.names_to(killer).front(), "s_mob_reward");
    EXPECT_TRUE(rig.calls_to<protocol::MobReward>(onlooker).empty());
}

// --- hits

TEST(PveHits, TheReportedDamageIsHeldAndCountsOnlyFromNear) {
    // Each case gets a fresh rig and one hit. The damage dealt is the reported figure held between
    // 0 and 80 + 25 * level, with the level itself first held between 1 and 300.
    struct Case {
        std::int64_t level;
        std::int64_t reported;
        TilePos from;
        std::int64_t dealt;  // -1: the hit is ignored
        const char* what;
    };
    const TilePos near{SPOT.x + 9, SPOT.y, 7};
    // Level 10 gives 80 + 250 = 330, level -5 counts as 1 and gives 105, and the huge levels count
    // as 300 and give 7580. The level has to be held before the multiplication: 25 times 2^62 does
    // not fit in 64 bits.
    const std::vector<Case> cases{
        {10, 1000, near, 330, "level 10 reporting 1000"},
        {std::int64_t{1} << 62, 1'000'000, near, 80 + 25 * 300, "a level near 2^62 is held to 300"},
        {std::numeric_limits<std::int64_t>::max(), 1'000'000, near, 80 + 25 * 300, "the largest level"},
        {-5, 1000, near, 105, "a negative level is held to 1"},
        {10, -50, near, 0, "negative damage counts as 0"},
        {10, 100, TilePos{SPOT.x + 10, SPOT.y, 7}, -1, "10 tiles away"},
        {10, 100, TilePos{SPOT.x, SPOT.y, 8}, -1, "another floor"},
    };
    for (const Case& c : cases) {
        PveRig rig;
        const int wolf = still(rig, "Lobo", SPOT);
        ServerMob& m = rig.mob(wolf);
        // Far above the highest cap of 7580, so the monster survives each case and the reference m
        // stays valid for the checks.
        m.hp = m.max_hp = 100'000;
        const int peer = rig.add_player("Ana", c.from, c.level);
        const int rev = m.rev;
        rig.hit(peer, wolf, c.reported);
        // An ignored hit leaves no trace at all. A hit of 0 is different: it lowers no health, yet
        // it sets aggro, raises rev by one and enters the attacker in dmg_by with 0.
        if (c.dealt < 0) {
            EXPECT_EQ(m.hp, 100'000) << c.what;
            EXPECT_EQ(m.aggro, 0) << c.what;
            EXPECT_TRUE(m.dmg_by.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(m.hp, 100'000 - c.dealt) << c.what;
        EXPECT_EQ(m.aggro, peer) << c.what;
        EXPECT_EQ(m.rev, rev + 1) << c.what;
        EXPECT_EQ(m.dmg_by, (std::vector<std::pair<int, std::int64_t>>{{peer, c.dealt}})) << c.what;
    }
}

// Each case kills a wolf of 100 health and compares the rewards in the order they were sent, which
// is the order of first hits, with an owner who never hit coming last.
TEST(PveHits, SharesAndTheLootOwner) {
    struct Hit {
        int who;  // 0 Ana, 1 Bia
        std::int64_t dmg;
    };
    struct Case {
        const char* what;
        std::vector<Hit> hits;
        bool rodizio;    // the party gives the loot to Caio, who never hit
        bool ana_leaves;  // after her hits
        std::vector<std::tuple<int, double, bool>> rewards;  // who (2 Caio), share, owner
    };
    // A share is a player's damage over that of the damagers still present: 60 and 40 give 0.6 and
    // 0.4. The largest damage owns the loot, and on a tie the earlier hitter does. When Ana leaves
    // after dealing 50, her part drops out of the sum and Bia gets 1.0.
    const std::vector<Case> cases{
        {"60 and 40", {{0, 60}, {1, 40}}, false, false, {{0, 0.6, true}, {1, 0.4, false}}},
        {"40 first, then 60", {{1, 40}, {0, 60}}, false, false, {{1, 0.4, false}, {0, 0.6, true}}},
        {"equal damage: the first hitter", {{1, 50}, {0, 50}}, false, false, {{1, 0.5, true}, {0, 0.5, false}}},
        {"a member in turn who never hit", {{0, 100}}, true, false, {{0, 1.0, false}, {2, 0.0, true}}},
        {"a damager who left", {{0, 50}, {1, 30}, {1, 70}}, false, true, {{1, 1.0, true}}},
    };
    for (const Case& c : cases) {
        PveRig rig;
        const int wolf = still(rig, "Lobo", SPOT);
        ServerMob& m = rig.mob(wolf);
        // No hit in the table is above 100, which is under the lowest cap of 105, so the damage
        // counts as listed whatever the level.
        m.hp = m.max_hp = 100;
        const std::array<int, 3> peers{rig.add_player("Ana", TilePos{SPOT.x + 1, SPOT.y, 7}),
                                       rig.add_player("Bia", TilePos{SPOT.x - 1, SPOT.y, 7}),
                                       rig.add_player("Caio", TilePos{SPOT.x, SPOT.y + 5, 7})};
        if (c.rodizio) {
            // Stands in for the party's rule. Ownership follows this answer and not the damage:
            // Ana keeps her share of 1.0 without the loot, and Caio is sent a share of 0 with it.
            rig.pve().loot_owner = [&](int, const TilePos&) { return peers[2]; };
        }
        bool left = false;
        for (const Hit& h : c.hits) {
            // Ana leaves once, just before Bia's first hit, when her own damage is already on the
            // monster.
            if (c.ana_leaves && h.who == 1 && !left) {
                left = true;
                rig.leave(peers[0]);
            }
            rig.hit(peers[static_cast<std::size_t>(h.who)], wolf, h.dmg);
        }
        ASSERT_FALSE(rig.pve().mobs.contains(wolf)) << c.what;
        std::vector<std::tuple<int, double, bool>> got;
        for (const Sent& sent : rig.sink.sent) {
            if (sent.call.name != "s_mob_reward") {
                continue;
            }
            const auto r = protocol::decode<protocol::MobReward>(sent.call.args);
            ASSERT_TRUE(r);
            // A reward sent to somebody outside the list would get index 3, which matches no
            // expected row.
            const int who = static_cast<int>(std::find(peers.begin(), peers.end(), sent.peer) - peers.begin());
            got.emplace_back(who, r->share.value, r->owner.value);
            EXPECT_EQ(r->extra.value, (MobRewardExtra{1.0, 1.0, "", ""})) << c.what;
            EXPECT_EQ(r->name.value, "Lobo");
            EXPECT_TRUE(r->tile.pos == SPOT);
        }
        EXPECT_EQ(got, c.rewards) << c.what;
    }
}

TEST(PveHits, TheRewardComesBeforeTheDeathAndThePointRefillsAfterItsDelay) {
    PveRig rig(spawn_xml("<spawn centerx=\"50\" centery=\"50\" centerz=\"7\" radius=\"2\">\n"
                         "<monster name=\"Lobo\" x=\"0\" y=\"0\" spawntime=\"60\"/>\n</spawn>\n"));
    PveServer& s = rig.pve();
    const int wolf = s.spawns[0].mob;
    const int peer = rig.add_player("Ana", TilePos{SPOT.x + 1, SPOT.y, 7}, 300);
    rig.tick();
    rig.sink.sent.clear();
    rig.hit(peer, wolf, 5000);
    EXPECT_EQ(rig.names_to(peer), (std::vector<std::string>{"s_mob_reward", "s_mob_die"}));
    // The player goes 30 tiles off, so the wait runs with nobody in sight of the point.
    rig.player(peer).pos = TilePos{SPOT.x + 30, SPOT.y, 7};
    // The point has a spawntime of 60 s. At 59.8 s it must still be empty, shown by a mob of 0,
    // and at 60.2 s it must be filled.
    rig.step(59.8);
    EXPECT_EQ(s.spawns[0].mob, 0);
    rig.step(0.4);
    EXPECT_NE(s.spawns[0].mob, 0);
    EXPECT_NE(s.spawns[0].mob, wolf) << "ids are never reused";
}

// Three ways for a hit to be void: an attacker not in the world, an id with no monster behind it,
// and a peer without a login. None of them changes the health, and none is answered with a
// message.
TEST(PveHits, AHitOnAMissingMonsterOrFromOutsideTheWorldDoesNothing) {
    PveRig rig;
    const int wolf = still(rig, "Lobo", SPOT);
    const std::int64_t hp = rig.mob(wolf).hp;
    const int outside = rig.add_player("Ana", TilePos{SPOT.x + 1, SPOT.y, 7});
    rig.player(outside).in_world = false;
    rig.hit(outside, wolf, 10);
    rig.hit(outside, 424242, 10);
    const int stranger = rig.net->attach_peer();  // never logged in: refused at the gate
    rig.hit(stranger, wolf, 10);
    EXPECT_EQ(rig.mob(wolf).hp, hp);
    EXPECT_TRUE(rig.sink.sent.empty());
}

}  // namespace
}  // namespace quelmar::test::pve
