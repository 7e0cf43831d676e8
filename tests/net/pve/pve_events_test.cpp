// The server's world events, its region lookups and its temporary monsters.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/regions.hpp"
#include "data/world_events.hpp"
#include "pve_rig.hpp"

namespace quelmar::test::pve {
namespace {

// Checks the server's world events, region lookup and temporary monsters on a PveRig, whose clock
// moves when a test steps it. Events are started directly through PveTestAccess or by letting a
// timer run out. Results are then read from the server's own state (inv, wb, mobs), from the calls
// recorded in rig.sink and from captured stdout. The sink keeps all its calls until a test clears
// it, so a check on the first or last event of a peer depends on the order of the steps before it.
TEST(PveEvents, AnHourWithNobodyOnlineMovesNoTimer) {
    PveRig rig;
    const double wb = rig.pve().wb_timer;
    const double inv = rig.pve().inv_timer;
    EXPECT_GE(wb, 25.0 * 60.0);
    EXPECT_LE(wb, 45.0 * 60.0);
    EXPECT_GE(inv, 15.0 * 60.0);
    EXPECT_LE(inv, 30.0 * 60.0);
    // One hour is longer than either upper bound, 45 and 30 minutes, so a timer that ran without
    // players would have expired and been drawn again.
    rig.step(3600.0, 1.0);
    EXPECT_DOUBLE_EQ(rig.pve().wb_timer, wb);
    EXPECT_DOUBLE_EQ(rig.pve().inv_timer, inv);
}

TEST(PveEvents, TheInvasionTakesItsLevelFromThePlayersNearTheCity) {
    // The level is the one printed in the start line, kinds are the names allowed rather than
    // required, and most is an upper bound because the number of invaders varies.
    struct Case {
        std::vector<std::int64_t> levels;  // players just north of Aurora
        std::string city;                  // "" either city
        int level;
        std::set<std::string> kinds;
        double mult;
        std::size_t most;
    };
    // Levels 50, 60 and 70 give 60, and with nobody near the level is 20 in either city. Two
    // levels of 2^62 add up to 2^63, one more than a signed 64-bit integer holds, so a plain sum
    // would overflow; the expected level is 140.
    const std::vector<Case> cases{
        {{50, 60, 70}, "Aurora", 60, {"Ocultista", "Espectro"}, 1.5, 20},
        {{}, "", 20, {"Ocultista Novato"}, 0.6, 14},
        {{std::int64_t{1} << 62, std::int64_t{1} << 62}, "Aurora", 140, {"Ocultista", "Espectro Gelado", "Súcubo"}, 3.5, 18},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        PveRig rig;
        for (const std::int64_t level : c.levels) {
            // All players of a case share one tile, five north of the city's centre. That works
            // because add_player writes the record directly and checks no occupancy.
            rig.add_player("P", TilePos{AURORA.x, AURORA.y - 5, 7}, level);
        }
        PveTestAccess::start_inv(rig.pve());
        // The capture ends before the first ASSERT, since a failed ASSERT leaves the test at once
        // and would leave stdout captured for the next one.
        const std::string out = testing::internal::GetCapturedStdout();
        const InvasionState& inv = rig.pve().inv;
        ASSERT_FALSE(inv.empty());
        if (!c.city.empty()) {
            EXPECT_EQ(inv.city, c.city);
        }
        EXPECT_GE(inv.ids.size(), 1u);
        EXPECT_LE(inv.ids.size(), c.most);
        EXPECT_EQ(inv.total, static_cast<int>(inv.ids.size()));
        EXPECT_NE(out.find("SERVIDOR invasão em " + inv.city + ": " + std::to_string(inv.total) + " invasores (nível " +
                           std::to_string(c.level) + ")"),
                  std::string::npos)
            << out;
        for (const int id : inv.ids) {
            const ServerMob& m = rig.mob(id);
            EXPECT_TRUE(c.kinds.contains(m.name)) << m.name;
            // The first three multipliers follow the case, while the fourth is 1.5 at every level
            // tried here.
            EXPECT_EQ(m.mult, (std::array<double, 4>{c.mult, c.mult, c.mult, 1.5}));
            EXPECT_EQ(m.kind, "inv");
            EXPECT_EQ(m.label, "Invasor do Véu");
            EXPECT_EQ(m.radius, 4);
        }
    }
}

TEST(PveEvents, AHelperWhoLeftHearsNoEndAndTheOthersLearnWhetherTheyHelped) {
    PveRig rig;
    const int ana = rig.add_player("Ana", TilePos{AURORA.x, AURORA.y - 5, 7}, 300);
    const int bia = rig.add_player("Bia", TilePos{AURORA.x, AURORA.y - 6, 7}, 300);
    const int caio = rig.add_player("Caio", TilePos{AURORA.x, AURORA.y - 7, 7}, 300);
    PveServer& s = rig.pve();
    PveTestAccess::start_inv(s);
    // The test indexes three invaders below, so a smaller invasion has to stop it here.
    ASSERT_GE(s.inv.ids.size(), 3u);
    // Three invaders are left; Ana wounds one and goes, Bia finishes them.
    while (s.inv.ids.size() > 3) {
        const int id = s.inv.ids.back();
        s.inv.ids.pop_back();
        PveTestAccess::remove(s, id);
    }
    // Both are copies, because the kills below change s.inv and leave it empty while the loop and
    // the expected events still need the ids and the city.
    const std::vector<int> left = s.inv.ids;
    const std::string city = s.inv.city;
    // Standing on the invader's tile rules out distance as a reason for the hit not to count.
    rig.player(ana).pos = rig.mob(left[0]).pos;
    rig.hit(ana, left[0], 1);
    rig.leave(ana);
    // From here the sink holds just what is sent after Ana has left, which lets the final loop
    // demand that no call at all went to her.
    rig.sink.sent.clear();
    for (const int id : left) {
        rig.player(bia).pos = rig.mob(id).pos;
        rig.hit(bia, id, 100'000);
    }
    EXPECT_TRUE(s.inv.empty());
    const auto bia_events = rig.events_to(bia);
    // Three kills give three events: two left, one left, then the end. The last kill sends no
    // progress event with a count of zero.
    ASSERT_EQ(bia_events.size(), 3u);
    EXPECT_EQ(bia_events[0], ServerEvent::inv_progress(city, 2));
    EXPECT_EQ(bia_events[1], ServerEvent::inv_progress(city, 1));
    EXPECT_EQ(bia_events[2], ServerEvent::inv_end(city, true, true));
    // Caio never struck an invader, so his end event differs from Bia's in the last flag alone.
    EXPECT_EQ(rig.events_to(caio).back(), ServerEvent::inv_end(city, true, false));
    for (const Sent& sent : rig.sink.sent) {
        EXPECT_NE(sent.peer, ana) << sent.call.name;
    }
}

TEST(PveEvents, AWorldBossNotKilledInTwentyMinutesGoesWithoutReward) {
    PveRig rig;
    PveServer& s = rig.pve();
    const int peer = rig.add_player("Ana", TilePos{5, 115, 7}, 300);
    PveTestAccess::start_wb(s);
    ASSERT_FALSE(s.wb.empty());
    const int boss = s.wb.id;
    EXPECT_EQ(rig.mob(boss).kind, "wb");
    EXPECT_TRUE(rig.mob(boss).boss);
    EXPECT_EQ(rig.mob(boss).radius, 6);
    const TilePos at = rig.mob(boss).pos;
    // The last argument is the quiet flag: false for a player present at the start, true for the
    // late joiner tested further down.
    EXPECT_EQ(rig.events_to(peer).back(), ServerEvent::wb_start(s.wb.name, s.wb.region, at, false));
    // The region is looked up again from the boss's tile, so the announced name must agree with
    // the place where it really stands.
    EXPECT_EQ(Regions::region(rig.net->world_info.region_at(at)).name, s.wb.region);
    // Twenty minutes are 1200 s. The boss must still stand at 1199 s and be gone at 1200.4 s.
    rig.step(1199.0, 0.2);
    EXPECT_TRUE(s.mobs.contains(boss));
    rig.step(1.4, 0.2);
    EXPECT_FALSE(s.mobs.contains(boss));
    EXPECT_TRUE(s.wb.empty());
    // The event is copied, since events_to returns a temporary vector and a reference into it
    // would dangle after this line.
    const Json end = rig.events_to(peer).back();
    EXPECT_EQ(end["type"], "wb_end");
    EXPECT_EQ(end["killed"], false);
    EXPECT_FALSE(end.contains("by"));
    EXPECT_TRUE(rig.calls_to<protocol::MobReward>(peer).empty());
}

TEST(PveEvents, AKilledWorldBossNamesItsDamagersStillHere) {
    PveRig rig;
    PveServer& s = rig.pve();
    const int ana = rig.add_player("Ana", TilePos{5, 115, 7}, 300);
    const int bia = rig.add_player("Bia", TilePos{6, 115, 7}, 300);
    const int caio = rig.add_player("Caio", TilePos{7, 115, 7}, 300);
    PveTestAccess::start_wb(s);
    ASSERT_FALSE(s.wb.empty());
    const int boss = s.wb.id;
    for (const int peer : {ana, bia, caio}) {
        rig.player(peer).pos = rig.mob(boss).pos;
    }
    // One point of damage is enough to count as a damager. Caio's hit is the same as Bia's, so his
    // absence from the list can come just from his leaving.
    rig.hit(bia, boss, 1);
    rig.hit(caio, boss, 1);
    rig.leave(caio);
    // Lowering the hit points lets a single hit of 100 kill the boss whatever its full health is.
    rig.mob(boss).hp = 10;
    rig.hit(ana, boss, 100);
    const Json end = rig.events_to(ana).back();
    // The boss's name is taken from the event itself, so this line tests the killed flag and the
    // names. Bia, who struck first, is listed before Ana, who joined first.
    EXPECT_EQ(end, ServerEvent::wb_end(end["name"].get<std::string>(), true, {"Bia", "Ana"}));
    EXPECT_TRUE(s.wb.empty());
}

TEST(PveEvents, ALateJoinerHearsTheInvasionQuietlyWithTheInvadersAlive) {
    PveRig rig;
    PveServer& s = rig.pve();
    const int ana = rig.add_player("Ana", TilePos{AURORA.x, AURORA.y - 5, 7}, 300);
    PveTestAccess::start_inv(s);
    // One invader dies below, and at least one more must live for the invasion to be still running
    // when Bia joins.
    ASSERT_GE(s.inv.ids.size(), 2u);
    const int first = s.inv.ids.front();
    rig.player(ana).pos = rig.mob(first).pos;
    rig.hit(ana, first, 100'000);
    rig.tick();
    const int bia = rig.add_player("Bia", TilePos{5, 115, 7});
    rig.tick();
    const auto events = rig.events_to(bia);
    ASSERT_FALSE(events.empty());
    // The expected number is read from inv.ids after the kill, not from the total announced at the
    // start.
    EXPECT_EQ(events.front(), ServerEvent::inv_start(s.inv.city, static_cast<int>(s.inv.ids.size()), true));
}

TEST(PveEvents, EventNowStartsBothAfterTwelveSecondsWithAPlayerIn) {
    testing::internal::CaptureStdout();
    // The rig is built with both events requested on the command line, which sets their timers to
    // 12 s in place of the long first wait.
    PveRig rig(spawn_xml(""), pve_world(), {"--testserver", "--event-now=boss,invasion"});
    PveServer& s = rig.pve();
    rig.step(30.0);  // nobody in: nothing runs
    EXPECT_DOUBLE_EQ(s.wb_timer, 12.0);
    EXPECT_DOUBLE_EQ(s.inv_timer, 12.0);
    const int peer = rig.add_player("Ana", TilePos{5, 115, 7});
    // 11.8 s is just short of the 12 s timers, and the 0.6 s that follow carry them to 12.4 s.
    rig.step(11.8);
    EXPECT_TRUE(s.wb.empty());
    EXPECT_TRUE(s.inv.empty());
    rig.step(0.6);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(s.wb.empty());
    ASSERT_FALSE(s.inv.empty());
    EXPECT_NE(out.find("SERVIDOR chefe mundial " + s.wb.name + " em (" + std::to_string(rig.mob(s.wb.id).pos.x) + ", "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("SERVIDOR invasão em " + s.inv.city + ": "), std::string::npos) << out;
    // Both events start within the same short step, so the types are gathered in a set and their
    // order is left open.
    std::set<std::string> types;
    for (const Json& e : rig.events_to(peer)) {
        types.insert(e["type"].get<std::string>());
    }
    EXPECT_TRUE(types.contains("wb_start"));
    EXPECT_TRUE(types.contains("inv_start"));
    // After a start the next wait is at least 40 minutes for the boss and 45 for the invasion,
    // longer than the shortest first waits of 25 and 15.
    EXPECT_GE(s.wb_timer, 40.0 * 60.0);
    EXPECT_GE(s.inv_timer, 45.0 * 60.0);
}

TEST(PveEvents, RegionsComeFromTheWorldsGridAndAStepOfZeroIsNoGrid) {
    struct Case {
        int step;
        TilePos tile;
        int region;
    };
    // A tile divided by the step gives column and row: (45, 85) is column 4 of row 8,
    // "888999......", hence region 9. Tile (75, 75) falls on a dot and (5, 119) on row 11 of a
    // nine-row grid, so both give -1. Steps of 0 and -10 also give -1, and 0 must never be divided
    // by.
    const std::vector<Case> cases{
        {10, TilePos{15, 15, 7}, 0},  {10, TilePos{45, 15, 7}, 1},    {10, TilePos{115, 25, 7}, 3},
        {10, TilePos{5, 35, 7}, 4},   {10, TilePos{45, 85, 8}, 9},    {10, TilePos{75, 75, 7}, -1},
        {10, TilePos{5, 119, 7}, -1}, {0, TilePos{15, 15, 7}, -1},    {-10, TilePos{15, 15, 7}, -1},
    };
    for (const Case& c : cases) {
        PveRig rig(spawn_xml(""), pve_world(c.step));
        EXPECT_EQ(PveTestAccess::region_at(rig.pve(), c.tile), c.region) << c.step << " " << c.tile.x << "," << c.tile.y;
    }
    // With no grid no world boss finds a place, and it waits for its next timer.
    PveRig rig(spawn_xml(""), pve_world(0));
    rig.add_player("Ana", TilePos{5, 115, 7});
    PveTestAccess::start_wb(rig.pve());
    EXPECT_TRUE(rig.pve().wb.empty());
    EXPECT_GE(rig.pve().wb_timer, 40.0 * 60.0);
}

TEST(PveEvents, ATestSpawnNeedsATestServerAndGoesAfterFiveMinutes) {
    for (const bool test_server : {true, false}) {
        PveRig rig(spawn_xml(""), pve_world(), test_server ? std::vector<std::string>{"--testserver"} : std::vector<std::string>{});
        const int peer = rig.add_player("Ana", TilePos{5, 115, 7});
        const TilePos where{70, 70, 7};
        PveTestAccess::new_mob_at(rig.pve(), "Lobo", where, 0);  // the tile itself is taken
        rig.net->dispatch(peer, RpcCall{"Pve", "c_test_spawn", Json::array({"Lobo", where.x, where.y, where.z})});
        // No monster has this name, so the request must add nothing; the count of four below
        // depends on it.
        rig.net->dispatch(peer, RpcCall{"Pve", "c_test_spawn", Json::array({"Ninguém", where.x, where.y, where.z})});
        // The highest id is taken as the newest monster. Ids are compared explicitly, so the
        // container's own order does not matter.
        const int id = rig.pve().mobs.size() > 1 ? std::max_element(rig.pve().mobs.begin(), rig.pve().mobs.end(),
                                                                     [](const auto& a, const auto& b) { return a.first < b.first; })
                                                       ->first
                                                 : 0;
        if (!test_server) {
            EXPECT_EQ(rig.pve().mobs.size(), 3u) << "the two dungeon bosses and the blocker";
            EXPECT_NE(rig.net->last_refusal().find("c_test_spawn"), std::string::npos);
            continue;
        }
        // Two dungeon bosses, the blocker and the one wolf that was asked for.
        ASSERT_EQ(rig.pve().mobs.size(), 4u);
        const ServerMob& m = rig.mob(id);
        EXPECT_EQ(m.name, "Lobo");
        EXPECT_EQ(m.kind, "test");
        EXPECT_EQ(m.radius, 2);
        EXPECT_FALSE(m.pos == where);
        EXPECT_LE(PveServer::_dist(m.pos, where), 10);
        // Five minutes are 300 s: the wolf is still there at 299.8 s and gone at 300.4 s.
        rig.step(299.8, 0.2);
        EXPECT_TRUE(rig.pve().mobs.contains(id));
        rig.step(0.6, 0.2);
        EXPECT_FALSE(rig.pve().mobs.contains(id));
    }
}

TEST(PveEvents, GameMasterMonstersNeverStandOnTheGivenTile) {
    PveRig rig;
    const TilePos where{70, 70, 7};
    // The return value is the number of monsters made, 0 for an unknown name.
    EXPECT_EQ(rig.net->pve().gm_spawn("Lobo", where, 6), 6);
    EXPECT_EQ(rig.net->pve().gm_spawn("Ninguém", where, 3), 0);
    int made = 0;
    for (const auto& [id, m] : rig.pve().mobs) {
        // The dungeon bosses are in the same container and are passed over by their kind.
        if (m.kind != "test") {
            continue;
        }
        ++made;
        EXPECT_FALSE(m.pos == where);
        EXPECT_LE(PveServer::_dist(m.pos, where), 3);
        EXPECT_EQ(m.radius, 3);
        // The expiry is optional, so it is checked before the next line reads it. No time has been
        // stepped since the spawn, which makes the 600 s exact.
        ASSERT_TRUE(m.until);
        EXPECT_NEAR(*m.until, rig.pve().now() + 600.0, 1e-9);
    }
    EXPECT_EQ(made, 6);
    // Walled in but for the tile itself: nothing.
    OtbmMap map = pve_map();
    for (OtbmTile& tile : map.tiles) {
        if (tile.pos.z == 7 && PveServer::_dist(tile.pos, where) <= 3 && !(tile.pos == where)) {
            tile.items.push_back(WALL);
        }
    }
    PveRig walled(spawn_xml(""), pve_world(), {"--testserver"}, map);
    // The given tile is the one free place within 3, and it must not serve as a fallback, so the
    // answer is 0.
    EXPECT_EQ(walled.net->pve().gm_spawn("Lobo", where, 2), 0);
}

}  // namespace
}  // namespace quelmar::test::pve
