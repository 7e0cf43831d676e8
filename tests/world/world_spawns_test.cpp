/*
 * Checks when and where a world scene brings monsters and bosses to life. A test fills
 * spawn_points or the dungeon description, calls start(), lets time pass with frame() or run(),
 * and reads the mob and timer of each point. Start-up fills the active points at once; later a
 * timer in seconds decides, and it is put off while the hero is in sight or the point is dormant.
 * Bosses come from the dungeons, sit in their own list and wait for the story stage.
 */
#include <gtest/gtest.h>

#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

constexpr const char* PIG = "Porco";
constexpr const char* BOSS = "Capitão Ratazana";

// The default respawn of one second keeps the waits in the tests short.
SpawnPoint point_at(TilePos pos, int respawn = 1, const char* name = PIG) {
    SpawnPoint p;
    p.pos = pos;
    p.name = name;
    p.respawn = respawn;
    return p;
}

class SpawnTest : public WorldTest {
protected:
    // The hero away from the temple square, so that sight and activity are easy to place.
    static constexpr TilePos HERO{50, 25, 7};

    void SetUp() override {
        WorldTest::SetUp();
        game.pos = HERO;
    }
    // The point must hold a monster. The damage is 1 << 20, or 1,048,576, and has to exceed its
    // hit points, or the point would stay filled.
    void kill(LiveSpawn& point) {
        ASSERT_TRUE(point.mob);
        point.mob->take_damage(1 << 20, nullptr);
    }
    // Replaces the whole dungeon list with one boss dungeon, so call it before start(). The stage
    // given here is measured against game.main_stage.
    void boss_dungeon(int requires_stage, TilePos boss) {
        description["dungeons"] = Json::array({Json{{"key", "esgoto"},
                                                    {"name", "Esgoto"},
                                                    {"boss_name", BOSS},
                                                    {"boss", Json::array({boss.x, boss.y, boss.z})},
                                                    {"entrance", Json::array({boss.x, boss.y})},
                                                    {"requires", requires_stage}}});
    }
};

TEST_F(SpawnTest, StartUpSpawnsEveryActivePointEvenInSight) {
    spawn_points = {point_at({HERO.x + 8, HERO.y, 7}), point_at({HERO.x + 41, HERO.y, 7}),
                    point_at({HERO.x, HERO.y, 8})};
    World& w = start();
    ASSERT_EQ(w.spawns.size(), 3u);
    EXPECT_TRUE(w.spawns[0].mob) << "8 tiles away, spawned at start-up";
    EXPECT_FALSE(w.spawns[1].mob) << "41 tiles east is dormant";
    EXPECT_FALSE(w.spawns[2].mob) << "another floor is dormant";
    EXPECT_EQ(w.monsters.size(), 1u);
    EXPECT_TRUE(w.bosses.empty());
}

TEST_F(SpawnTest, RespawnWaitsOutOfSightAndWhileDormant) {
    spawn_points = {point_at({HERO.x + 8, HERO.y, 7}), point_at({HERO.x + 41, HERO.y, 7}),
                    point_at({HERO.x, HERO.y, 8})};
    World& w = start();
    kill(w.spawns[0]);
    frame();  // the death runs at once; the monster node goes at the end of the frame
    EXPECT_FALSE(w.spawns[0].mob);
    // Death sets the timer to the point's own respawn time, while the dormant points below are
    // held at 2 s instead of running down.
    EXPECT_DOUBLE_EQ(w.spawns[0].timer, 1.0);
    EXPECT_EQ(w.occupied.count(TilePos{HERO.x + 8, HERO.y, 7}), 0u);
    EXPECT_DOUBLE_EQ(w.spawns[1].timer, 2.0) << "41 tiles east: dormant";
    EXPECT_DOUBLE_EQ(w.spawns[2].timer, 2.0) << "another floor: dormant";

    // The 1 s timer runs out after about 1.0 s with the hero 8 tiles away and is set to 3 s. The
    // remaining 0.2 s or so leaves a value between 2.7 and 3.0.
    run(1.2);
    EXPECT_FALSE(w.spawns[0].mob) << "in sight: no respawn";
    EXPECT_GT(w.spawns[0].timer, 2.7);
    EXPECT_LE(w.spawns[0].timer, 3.0);

    // Now 13 tiles lie between hero and point, out of sight but still active, and 3.1 s outlasts
    // whatever was left on the timer.
    w.place_creature(*w.player, TilePos{HERO.x - 5, HERO.y, 7});
    run(3.1);
    EXPECT_TRUE(w.spawns[0].mob) << "the hero walked away";
    EXPECT_FALSE(w.spawns[1].mob);
    EXPECT_FALSE(w.spawns[2].mob);
}

TEST_F(SpawnTest, OneSpawnAFrameFileOrderThenBosses) {
    // A respawn time of 0 makes both points ready at once after the kills, so order alone decides
    // who comes first. Both are active and out of sight.
    spawn_points = {point_at({HERO.x + 15, HERO.y, 7}, 0), point_at({HERO.x + 16, HERO.y + 2, 7}, 0)};
    boss_dungeon(0, TilePos{HERO.x - 20, HERO.y, 7});
    World& w = start();
    ASSERT_EQ(w.bosses.size(), 1u);
    EXPECT_FALSE(w.bosses[0].mob) << "bosses never spawn at start-up";
    kill(w.spawns[0]);
    kill(w.spawns[1]);
    EXPECT_EQ(w.bosses[0].point.respawn, 1800);

    // Each short run lets one creature through: first point, second point, then the boss.
    run(0.1);
    EXPECT_TRUE(w.spawns[0].mob);
    EXPECT_FALSE(w.spawns[1].mob);
    EXPECT_FALSE(w.bosses[0].mob);
    run(0.1);
    EXPECT_TRUE(w.spawns[1].mob);
    EXPECT_FALSE(w.bosses[0].mob);
    // The awakening goes to standard output as well as to the hud. The capture is closed before
    // the next assertion, so a failure there cannot leave it running.
    testing::internal::CaptureStdout();
    run(0.1);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(w.bosses[0].mob);
    EXPECT_TRUE(w.bosses[0].mob->is_boss);
    EXPECT_NE(out.find("Capitão Ratazana despertou nas profundezas!"), std::string::npos);
    EXPECT_EQ(hud->messages.back(), "Capitão Ratazana despertou nas profundezas!");
}

TEST_F(SpawnTest, ABossAboveTheStoryStageNeverWakes) {
    boss_dungeon(5, TilePos{HERO.x + 12, HERO.y, 7});
    // One stage short of the 5 required. The run makes 120 steps of 0.25 s, ample time for a boss
    // that was merely slow.
    game.main_stage = 4;
    World& w = start();
    run(30.0, 0.25);
    EXPECT_FALSE(w.bosses[0].mob);
    EXPECT_TRUE(w.monsters.empty());
}

TEST_F(SpawnTest, ABossFarAwayWakesSilently) {
    // The two are 40 columns and 25 rows apart, and the root of 1600 + 625 is about 47.2. The boss
    // is still near enough to wake, but not to be announced.
    boss_dungeon(0, TilePos{90, 40, 7});
    game.pos = TilePos{50, 15, 7};
    World& w = start();
    run(0.2);
    ASSERT_TRUE(w.bosses[0].mob);
    for (const std::string& line : hud->messages) {
        EXPECT_EQ(line.find("despertou"), std::string::npos) << "47 tiles away: no news";
    }
}

TEST_F(SpawnTest, ABlockedSpotWaitsTenSeconds) {
    spawn_points = {point_at({HERO.x, HEIGHT + 10, 7})};  // beyond the map's edge: no ground
    World& w = start();
    EXPECT_FALSE(w.spawns[0].mob);
    EXPECT_DOUBLE_EQ(w.spawns[0].timer, 10.0);
    // The wait runs down as usual. The tolerance allows for rounding in the summed frame times.
    run(0.5);
    EXPECT_NEAR(w.spawns[0].timer, 9.5, 1e-6);
}

TEST_F(SpawnTest, NoMonsterEverStandsOnAHoleOrALadder) {
    game.pos = TilePos{HOLE_TILE.x - 15, HOLE_TILE.y, 7};
    // Three points on the hole and three on the ladder. All six must still spawn, so each has to
    // find another tile nearby instead of giving up.
    for (int i = 0; i < 6; ++i) {
        spawn_points.push_back(point_at(i % 2 == 0 ? HOLE_TILE : LADDER_TILE));
    }
    World& w = start();
    ASSERT_EQ(w.monsters.size(), 6u);
    for (const Creature* monster : w.monsters) {
        EXPECT_FALSE(WorldDevSeam::has_floor_change(w, monster->tile)) << to_text(monster->tile);
    }
}

TEST_F(SpawnTest, OnlineTheFileSpawnsNothing) {
    spawn_points = {point_at({HERO.x + 15, HERO.y, 7})};
    // Set before start(), because start-up would otherwise fill the point at once.
    net.set_online(true);
    World& w = start();
    ASSERT_EQ(w.spawns.size(), 1u);
    run(5.0);
    EXPECT_TRUE(w.monsters.empty());
    EXPECT_DOUBLE_EQ(w.spawns[0].timer, 0.0) << "no point ticks online";
}

TEST_F(SpawnTest, AMonsterIsMadeFromItsDefinition) {
    // The odd value of 77 s shows later that the timer was taken from this very point.
    spawn_points = {point_at({HERO.x + 15, HERO.y, 7}, 77)};
    World& w = start();
    ASSERT_EQ(w.monsters.size(), 1u);
    Creature& pig = *w.monsters[0];
    const MonsterDef& def = MonsterDB::get_def(PIG);
    EXPECT_EQ(pig.display_name, PIG);
    EXPECT_EQ(pig.max_hp, def.hp);
    EXPECT_EQ(pig.look, def.look);
    const MonsterMeta* meta = w.meta_of(pig);
    ASSERT_NE(meta, nullptr);
    // The monster points back into w.spawns, so that container must not move its elements while
    // monsters live.
    EXPECT_EQ(meta->spawn, &w.spawns[0]);
    EXPECT_GE(meta->think, 0.0);
    EXPECT_LT(meta->think, 0.5);
    EXPECT_TRUE(w.monsters[0]->is_visible());

    w.set_target(&pig);
    // No frame runs after the blow: target, timer and monster list must be settled by the death
    // itself.
    kill(w.spawns[0]);
    EXPECT_FALSE(w.target) << "a dead monster stops being the target";
    EXPECT_DOUBLE_EQ(w.spawns[0].timer, 77.0);
    EXPECT_TRUE(w.monsters.empty());
}

}  // namespace
}  // namespace quelmar::test::world
