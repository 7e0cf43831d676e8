// The server's spawn points and the monsters' decisions, on a small world through the server's
// seam: a stepped clock and peers entered by hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "pve_rig.hpp"

namespace quelmar::test::pve {
namespace {

// Checks how spawn points fill and refill, and how monsters wander, choose targets, chase and
// attack. Spawn tests load a small spawn file and follow a point's mob and timer, while decision
// tests put one monster down with new_mob_at, mostly at this tile, and place players at measured
// distances from it. Time passes in ticks of 0.2 s, and the results are read from the monster's
// fields or from the MobAttack calls recorded for a peer. Cooldowns are sometimes set by hand
// first, so that a decision falls on a known tick or a monster stays where it is.
constexpr TilePos POINT{50, 50, 7};

// The wolf has offset 0, 0, so it belongs exactly on the given tile. It is the file's single entry
// and therefore spawns[0], ahead of the dungeon bosses.
std::string one_wolf(const TilePos& at = POINT, int spawntime = 60) {
    return spawn_xml("<spawn centerx=\"" + std::to_string(at.x) + "\" centery=\"" + std::to_string(at.y) +
                     "\" centerz=\"" + std::to_string(at.z) + "\" radius=\"3\">\n<monster name=\"Lobo\" x=\"0\" y=\"0\" spawntime=\"" +
                     std::to_string(spawntime) + "\"/>\n</spawn>\n");
}

TEST(PveSpawns, TheStartLineCountsPointsAndMonsters) {
    // The line is printed while the server starts, which happens in the rig's constructor, so the
    // capture has to begin before it.
    testing::internal::CaptureStdout();
    // Offsets are added to the centre: x=-60 from 50 gives -10, which lies off the map.
    PveRig rig(spawn_xml("<spawn centerx=\"50\" centery=\"50\" centerz=\"7\" radius=\"2\">\n"
                         "<monster name=\"Lobo\" x=\"0\" y=\"0\"/>\n"
                         "<monster name=\"Cat\" x=\"1\" y=\"0\"/>\n"
                         "<monster name=\"Ninguém\" x=\"2\" y=\"0\"/>\n"
                         "<monster name=\"Lobo\" x=\"-60\" y=\"0\"/>\n"
                         "</spawn>\n"));
    const std::string out = testing::internal::GetCapturedStdout();
    // Two spawn entries (the alias read as its monster; a stranger and a tile off the map
    // skipped) and the two dungeon bosses.
    EXPECT_NE(out.find("SERVIDOR PvE: 4 pontos de nascimento, 4 monstros\n"), std::string::npos) << out;
    // Points from the file come first, then the dungeon bosses, so indexes 2 and 3 are the bosses
    // and final_si must be 3.
    ASSERT_EQ(rig.pve().spawns.size(), 4u);
    EXPECT_EQ(rig.pve().spawns[1].point.name, "Gato Selvagem");
    EXPECT_EQ(rig.pve().spawns[3].point.name, "Vorthak, o Devorador");
    EXPECT_EQ(rig.pve().final_si, 3);
    EXPECT_EQ(rig.pve().spawns[2].point.respawn, 1800);
    // A mob of 0 marks a point without a living monster; after the start no point may be in that
    // state.
    for (const LivePoint& p : rig.pve().spawns) {
        EXPECT_NE(p.mob, 0) << p.point.name;
    }
}

TEST(PveSpawns, APlayerOnThePointMovesTheMonsterAsideAndTwelveBlockedTriesWaitTenSeconds) {
    PveRig rig(one_wolf());
    PveServer& s = rig.pve();
    PveTestAccess::remove(s, s.spawns[0].mob);
    // The point is marked empty by hand, so that the direct call to spawn below has a vacant point
    // to fill.
    s.spawns[0].mob = 0;
    const int peer = rig.add_player("Ana", POINT);
    ASSERT_TRUE(PveTestAccess::spawn(s, 0));
    // This reference is good until the monster is removed again further down, and it is not used
    // after that.
    const ServerMob& placed = rig.mob(s.spawns[0].mob);
    EXPECT_FALSE(placed.pos == POINT);
    EXPECT_LE(PveServer::_dist(placed.pos, POINT), 2);
    // The home stays the spawn point itself, not the tile the monster was moved to.
    EXPECT_TRUE(placed.home == POINT);

    // Every tile within 2 taken: the point waits 10 s, then spawns once the way is clear.
    PveTestAccess::remove(s, s.spawns[0].mob);
    s.spawns[0].mob = 0;
    std::vector<int> blockers;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            // The centre is left out because Ana stands there. With her, the 24 wolves fill the
            // whole 5 by 5 square.
            if (dx != 0 || dy != 0) {
                blockers.push_back(PveTestAccess::new_mob_at(s, "Lobo", TilePos{POINT.x + dx, POINT.y + dy, 7}, 0));
            }
        }
    }
    EXPECT_FALSE(PveTestAccess::spawn(s, 0));
    EXPECT_DOUBLE_EQ(s.spawns[0].timer, 10.0);
    // No player is online from here on, and the point's timer must run all the same, unlike the
    // timers of the world events.
    rig.leave(peer);
    for (const int id : blockers) {
        PveTestAccess::remove(s, id);
    }
    // The wait is 10 s: the point is still empty after 9.8 s and filled after 10.2 s.
    rig.step(9.8);
    EXPECT_EQ(s.spawns[0].mob, 0);
    rig.step(0.4);
    EXPECT_NE(s.spawns[0].mob, 0);
}

TEST(PveSpawns, ADeadPointWaitsThreeSecondsAtATimeWhileAPlayerIsWithinNine) {
    PveRig rig(one_wolf(POINT, 60));
    PveServer& s = rig.pve();
    const int peer = rig.add_player("Ana", TilePos{POINT.x + 1, POINT.y, 7}, 300);
    // The wolf dies through a real hit here, so the server itself must clear the point and start
    // its 60 s timer.
    rig.hit(peer, s.spawns[0].mob, 5000);
    ASSERT_EQ(s.spawns[0].mob, 0);
    EXPECT_DOUBLE_EQ(s.spawns[0].timer, 60.0);
    // Nine tiles is the farthest distance that still holds the spawn back.
    rig.player(peer).pos = TilePos{POINT.x + 9, POINT.y, 7};
    rig.step(60.2);
    EXPECT_EQ(s.spawns[0].mob, 0);
    // The 60 s run out within this step and the timer is set to 3 s instead of spawning. The
    // tolerance of 0.21 allows for one tick of 0.2 s already counted off.
    EXPECT_NEAR(s.spawns[0].timer, 3.0, 0.21);
    rig.step(3.0);
    EXPECT_EQ(s.spawns[0].mob, 0) << "still watched at 9 tiles";
    rig.player(peer).pos = TilePos{POINT.x + 10, POINT.y, 7};
    // At most 3 s are left on the timer, so 3.2 s are enough once Ana stands at ten tiles.
    rig.step(3.2);
    EXPECT_NE(s.spawns[0].mob, 0);
}

TEST(PveSpawns, FreeTilesForAMonster) {
    PveRig rig;
    PveServer& s = rig.pve();
    const TilePos player{70, 70, 7};
    const TilePos monster{72, 70, 7};
    rig.add_player("Ana", player);
    PveTestAccess::new_mob(s, "Lobo", monster);
    struct Case {
        TilePos tile;
        bool free;
        const char* what;
    };
    // The tile at x 123 lies inside the map's declared width of 136, but ground is laid only up to
    // 119. No time is stepped in this test, so the wolf is still on its tile when it is checked.
    const std::vector<Case> cases{
        {TilePos{71, 70, 7}, true, "plain ground"},  {HOLE_TILE, false, "hole"},
        {LADDER_TILE, false, "ladder"},              {WALL_TILE, false, "wall"},
        {TEMPLE, false, "protection zone"},          {player, false, "a player"},
        {monster, false, "a monster"},               {TilePos{SIDE + 3, 5, 7}, false, "no ground"},
        {TilePos{5, 5, 9}, false, "a floor without ground"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PveTestAccess::free(s, c.tile), c.free) << c.what;
    }
}

TEST(PveSpawns, AWanderingMonsterNeverStepsOnAHoleALadderOrAnother) {
    PveRig rig;
    PveServer& s = rig.pve();
    // The start is chosen for its neighbours: the ladder is directly north, the hole north-west
    // and the other wolf directly east, so a careless step would soon hit one of them.
    const int wolf = PveTestAccess::new_mob(s, "Lobo", TilePos{31, 31, 7});
    const int other = PveTestAccess::new_mob(s, "Lobo", TilePos{32, 31, 7});
    // The huge move cooldown holds the second wolf in place as a fixed obstacle.
    rig.mob(other).move_cd = 1e9;
    rig.add_player("Ana", TilePos{31, 60, 7});  // near enough to wake it, too far to be seen
    std::set<std::pair<int, int>> visited;
    for (int i = 0; i < 400; ++i) {
        rig.tick();
        const TilePos at = rig.mob(wolf).pos;
        visited.insert({at.x, at.y});
        ASSERT_FALSE(at == HOLE_TILE || at == LADDER_TILE || at == rig.mob(other).pos) << at.x << "," << at.y;
        // new_mob gives a radius of 3 round the starting tile, and wandering may not leave it.
        ASSERT_LE(PveServer::_dist(at, rig.mob(wolf).home), 3);
    }
    // Without this check a wolf that never moved would pass all the others.
    EXPECT_GT(visited.size(), 4u) << "it wandered";
}

// --- decisions

TEST(PveDecisions, CooldownsFreezeBeyondFortyTilesAndResumeWithin) {
    PveRig rig;
    PveServer& s = rig.pve();
    const int wolf = PveTestAccess::new_mob_at(s, "Lobo", POINT, 0);
    const int peer = rig.add_player("Ana", TilePos{POINT.x + 41, POINT.y, 7});
    const double atk = rig.mob(wolf).atk;
    const double think = rig.mob(wolf).think;
    // Ana is 41 tiles away, so 3 s must leave both values exactly as they were.
    rig.step(3.0);
    EXPECT_DOUBLE_EQ(rig.mob(wolf).atk, atk);
    EXPECT_DOUBLE_EQ(rig.mob(wolf).think, think);
    rig.player(peer).pos = TilePos{POINT.x + 40, POINT.y, 7};
    rig.tick();
    // The one tick with Ana at 40 tiles takes off 0.2 s. The 3 s spent frozen are not made up, or
    // the cooldown would have dropped by 3.2 s.
    EXPECT_NEAR(rig.mob(wolf).atk, atk - 0.2, 1e-9);
}

TEST(PveDecisions, OneDecisionEverySecondTick) {
    PveRig rig;
    PveServer& s = rig.pve();
    const int wolf = PveTestAccess::new_mob_at(s, "Lobo", POINT, 0);
    // Thirty tiles is near enough to keep the wolf awake but beyond its sight of 7, so nothing but
    // the thinking timer is at work.
    rig.add_player("Ana", TilePos{POINT.x + 30, POINT.y, 7});
    rig.mob(wolf).think = 0.0;
    std::vector<double> thinks;
    for (int i = 0; i < 4; ++i) {
        rig.tick();
        thinks.push_back(rig.mob(wolf).think);
    }
    // The decision in the first tick sets the timer to 0.25, and the second tick leaves 0.05. The
    // third runs it out and sets it to 0.25 again without carrying the remainder over, so
    // decisions come 0.4 s apart.
    EXPECT_NEAR(thinks[0], 0.25, 1e-9);
    EXPECT_NEAR(thinks[1], 0.05, 1e-9);
    EXPECT_NEAR(thinks[2], 0.25, 1e-9);
    EXPECT_NEAR(thinks[3], 0.05, 1e-9);
}

TEST(PveDecisions, APlayerInAProtectionZoneIsNeverATarget) {
    PveRig rig;
    PveServer& s = rig.pve();
    const int wolf = PveTestAccess::new_mob_at(s, "Lobo", TilePos{TEMPLE.x + 4, TEMPLE.y, 7}, 0);
    // Ana stands on the zone's outermost tile, two from the temple, and the wolf is two tiles from
    // her, well within its sight.
    const int safe = rig.add_player("Ana", TilePos{TEMPLE.x + 2, TEMPLE.y, 7});
    // Making her the last hitter tests the stronger claim on the wolf's attention as well, and the
    // zone must outweigh it.
    rig.mob(wolf).aggro = safe;
    rig.step(5.0);
    EXPECT_TRUE(rig.calls_to<protocol::MobAttack>(safe).empty());
    EXPECT_EQ(rig.mob(wolf).pos.x, TEMPLE.x + 4) << "it did not come for her";
    // One step out of the zone she is fair game.
    rig.player(safe).pos = TilePos{TEMPLE.x + 3, TEMPLE.y + 3, 7};
    rig.step(3.0);
    // The ASSERT guards the next line, which takes the first element and may not do so on an empty
    // list.
    ASSERT_FALSE(rig.calls_to<protocol::MobAttack>(safe).empty());
    EXPECT_GT(rig.calls_to<protocol::MobAttack>(safe).front().dmg.value, 0);
}

TEST(PveDecisions, TheLastHitterIsChasedToTwelveOthersToSightOnly) {
    struct Case {
        const char* monster;
        int distance;
        bool aggro;
        bool chased;
    };
    // The pairs sit on both sides of each limit: the wolf sees 7 tiles but not 8, follows its last
    // hitter at 12 but not 13, and the other monster sees 9 but not 10.
    const std::vector<Case> cases{
        {"Lobo", 7, false, true},          {"Lobo", 8, false, false},         {"Lobo", 12, true, true},
        {"Lobo", 13, true, false},         {"Titã de Pedra", 9, false, true}, {"Titã de Pedra", 10, false, false},
    };
    for (const Case& c : cases) {
        PveRig rig;
        PveServer& s = rig.pve();
        const int id = PveTestAccess::new_mob_at(s, c.monster, POINT, 0);
        const int peer = rig.add_player("Ana", TilePos{POINT.x + c.distance, POINT.y, 7});
        if (c.aggro) {
            rig.mob(id).aggro = peer;
        }
        rig.step(2.0);
        // Ana does not move, so a distance below the starting one means that the monster came
        // closer.
        EXPECT_EQ(PveServer::_dist(rig.mob(id).pos, rig.player(peer).pos) < c.distance, c.chased)
            << c.monster << " at " << c.distance << (c.aggro ? " (last hitter)" : "");
    }
}

TEST(PveDecisions, ARangedAttackNeedsSightAnAdjacentOneDoesNot) {
    struct Case {
        TilePos monster;
        TilePos player;
        bool attacks;
        const char* what;
    };
    // The wall stands at (40, 40).
    const std::vector<Case> cases{
        {TilePos{38, 40, 7}, TilePos{42, 40, 7}, false, "4 tiles, the wall between"},
        {TilePos{38, 44, 7}, TilePos{42, 44, 7}, true, "4 tiles, nothing between"},
        {TilePos{39, 39, 7}, TilePos{40, 39, 7}, true, "adjacent to the wall"},
        {TilePos{37, 40, 7}, TilePos{42, 40, 7}, false, "5 tiles, out of range"},
    };
    for (const Case& c : cases) {
        PveRig rig;
        PveServer& s = rig.pve();
        const int id = PveTestAccess::new_mob_at(s, "Ocultista Novato", c.monster, 0);
        rig.mob(id).move_cd = 1e9;  // where it stands
        const int peer = rig.add_player("Ana", c.player);
        rig.step(2.0);
        const auto attacks = rig.calls_to<protocol::MobAttack>(peer);
        EXPECT_EQ(!attacks.empty(), c.attacks) << c.what;
        if (!attacks.empty()) {
            // A shot from a distance carries missile 4, while a blow at an adjacent target carries
            // 0.
            const int expected = PveServer::_dist(c.monster, c.player) > 1 ? 4 : 0;
            EXPECT_EQ(attacks.front().missile.value, expected) << c.what;
        }
    }
}

TEST(PveDecisions, NoCornerIsCutAndARangedMonsterKeepsItsDistance) {
    {
        PveRig rig;
        PveServer& s = rig.pve();
        // South of the wall; the target lies north-east: the diagonal would brush the wall.
        const int id = PveTestAccess::new_mob_at(s, "Lobo", TilePos{40, 41, 7}, 0);
        // With no thinking time left the wolf decides in the very first tick, so one tick shows
        // its first step.
        rig.mob(id).think = 0.0;
        rig.add_player("Ana", TilePos{44, 37, 7});
        rig.tick();
        // The straight way to (44, 37) is the diagonal to (41, 40), past the corner of the wall at
        // (40, 40). The wolf must step east to (41, 41) instead.
        EXPECT_TRUE(rig.mob(id).pos == (TilePos{41, 41, 7})) << rig.mob(id).pos.x << "," << rig.mob(id).pos.y;
    }
    {
        PveRig rig;
        PveServer& s = rig.pve();
        const int id = PveTestAccess::new_mob_at(s, "Ocultista Novato", POINT, 0);
        const int peer = rig.add_player("Ana", TilePos{POINT.x + 2, POINT.y, 7});
        rig.step(6.0);
        const int d = PveServer::_dist(rig.mob(id).pos, rig.player(peer).pos);
        // It starts two tiles from Ana and must back off to 3 or 4, which still lies within its
        // attack range of 4.
        EXPECT_GE(d, 3);
        EXPECT_LE(d, 4);
        EXPECT_FALSE(rig.calls_to<protocol::MobAttack>(peer).empty());
    }
}

TEST(PveDecisions, AnAttackReachesItsTargetWithDamageAndOnlookersWithNone) {
    PveRig rig;
    PveServer& s = rig.pve();
    const int id = PveTestAccess::new_mob_at(s, "Lobo", POINT, 0);
    const int target = rig.add_player("Ana", TilePos{POINT.x + 1, POINT.y, 7});
    // Eighteen tiles east is close enough to be shown the attack, while 19 east and 8 south is
    // not. Both are beyond the wolf's sight, so Ana is its one possible target.
    const int near = rig.add_player("Bia", TilePos{POINT.x + 18, POINT.y, 7});
    const int far = rig.add_player("Caio", TilePos{POINT.x + 19, POINT.y + 8, 7});
    rig.step(1.6);
    const auto hits = rig.calls_to<protocol::MobAttack>(target);
    const auto seen = rig.calls_to<protocol::MobAttack>(near);
    // Exactly one attack fits into the 1.6 s; a longer step could bring a second and break both
    // counts.
    ASSERT_EQ(hits.size(), 1u);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(hits[0].sid.value, id);
    EXPECT_EQ(hits[0].target.value, target);
    const MonsterDef& def = MonsterDB::get_def("Lobo");
    // Damage lies between 30 percent of the monster's value, rounded down, and the full value; a
    // value of 25 would allow 7 to 25.
    EXPECT_GE(hits[0].dmg.value, static_cast<int>(def.dmg * 0.3));
    EXPECT_LE(hits[0].dmg.value, def.dmg);
    // The onlooker's copy still names the real target, but its damage is 0.
    EXPECT_EQ(seen[0].dmg.value, 0);
    EXPECT_EQ(seen[0].target.value, target);
    EXPECT_TRUE(rig.calls_to<protocol::MobAttack>(far).empty());
    EXPECT_EQ(rig.mob(id).dir, 1) << "it turned east to bite";
}

}  // namespace
}  // namespace quelmar::test::pve
