/*
 * Checks how a creature steps, turns, takes damage and dresses. The CreatureRules tests call
 * static functions and need no world; the CreatureTest ones run a creature on a small grass floor
 * against a fake world that records its requests. try_step() claims the new tile at once and
 * starts a slide, and process() then moves time forward by the given seconds until the slide ends.
 * No real clock is involved, so step times can be compared exactly.
 */
#include "map/creature.hpp"

#include <gtest/gtest.h>

#include <set>

#include "view_fixture.hpp"

namespace quelmar {
namespace {

using namespace test::view;

// Records what the creature asks of the world; tiles in `blocked` refuse entry.
class FakeWorld : public CreatureWorld {
public:
    // The floor is left out of the check: a blocked x, y refuses entry on each level.
    bool can_enter(TilePos target, const Creature&) override {
        return blocked.count({target.x, target.y}) == 0;
    }
    void move_creature(Creature&, TilePos target) override { moves.push_back(target); }
    void show_damage(Creature&, int amount) override { damage_shown.push_back(amount); }
    void continue_walking(Creature& c) override {
        ++continues;
        if (keep_walking) {
            // Cleared before the step, so one setting allows one further step; a test that wants
            // another has to set it again.
            keep_walking = false;
            c.try_step(1, 0);
        }
    }
    const MapData* map() const override { return &map_data; }

    MapData map_data;
    std::set<std::pair<int, int>> blocked;
    std::vector<TilePos> moves;
    std::vector<int> damage_shown;
    int continues = 0;
    bool keep_walking = false;
};

class CreatureTest : public ::testing::Test {
protected:
    // The order matters: the flags are derived from the loaded things, and the map keeps using the
    // table it is pointed to. The stone goes down after the loop, which also puts grass on (1, 0).
    void SetUp() override {
        load(things);
        flags = flags_of(things);
        world.map_data.set_item_flags(&flags);
        for (int x = -3; x <= 3; ++x) {
            for (int y = -3; y <= 3; ++y) {
                put(world.map_data, x, y, 7, {GRASS});
            }
        }
        put(world.map_data, 1, 0, 7, {STONE});  // speed 120
    }
    Things things;
    ItemFlagTables flags;
    FakeWorld world;
};

TEST(CreatureRules, StepDurations) {
    struct Case {
        int ground, speed;
        bool diagonal;
        double seconds;
    };
    // The time is ground / speed * 0.8, held between 0.15 and 0.9 s, and the diagonal factor 1.41
    // comes after that. So 150 / 5000 * 0.8 = 0.024 is raised to 0.15, and 0.2115 on a diagonal. A
    // speed of 0 gives the longest step.
    const Case cases[] = {
        {150, 220, false, 150.0 / 220 * 0.8}, {150, 220, true, 150.0 / 220 * 0.8 * 1.41},
        {150, 5000, false, 0.15},             {150, 5000, true, 0.2115},
        {150, 10, false, 0.9},                {150, 10, true, 1.269},
        {150, 0, false, 0.9},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Creature::step_duration(c.ground, c.speed, c.diagonal), c.seconds, 1e-9)
            << c.ground << " " << c.speed << " " << c.diagonal;
    }
    EXPECT_NEAR(Creature::step_duration(150, 220, false), 0.545, 0.001);
    EXPECT_NEAR(Creature::step_duration(150, 220, true), 0.769, 0.001);
}

TEST(CreatureRules, DirectionFromOffsetHorizontalWinsTies) {
    struct Case {
        int x, y;
        Dir dir;
    };
    // The horizontal axis wins when it is at least as long as the vertical one: (1, -1) is east,
    // (1, -3) north. No offset at all reads as west, so callers have to sort out that case first.
    const Case cases[] = {{1, 1, Dir::EAST},  {1, -1, Dir::EAST},  {0, -1, Dir::NORTH}, {0, 1, Dir::SOUTH},
                          {-1, 1, Dir::WEST}, {-1, 0, Dir::WEST}, {0, 0, Dir::WEST},   {1, -3, Dir::NORTH}};
    for (const Case& c : cases) {
        EXPECT_EQ(Creature::dir_from_vec(c.x, c.y), c.dir) << c.x << "," << c.y;
    }
}

TEST(CreatureRules, HealthColours) {
    const HealthColors p;
    auto near = [](Color a, Color b) {
        return std::abs(a.r - b.r) < 1e-5 && std::abs(a.g - b.g) < 1e-5 && std::abs(a.b - b.b) < 1e-5;
    };
    const Color full_mid{(p.full.r + p.mid.r) / 2, (p.full.g + p.mid.g) / 2, (p.full.b + p.mid.b) / 2};
    const Color mid_low{(p.mid.r + p.low.r) / 2, (p.mid.g + p.low.g) / 2, (p.mid.b + p.low.b) / 2};
    // The colour changes in steps, not smoothly: 0.5 and 0.6 give the same blend. A limit belongs
    // to the band above it, so exactly 0.25 is already the mid-low blend and exactly 0.75 is full.
    EXPECT_TRUE(near(Creature::health_color(0.2, p), p.low));
    EXPECT_TRUE(near(Creature::health_color(0.25, p), mid_low));
    EXPECT_TRUE(near(Creature::health_color(0.5, p), full_mid));
    EXPECT_TRUE(near(Creature::health_color(0.6, p), full_mid));
    EXPECT_TRUE(near(Creature::health_color(0.75, p), p.full));
}

TEST(CreatureRules, Emblems) {
    struct Case {
        int value, shape, colour;
    };
    // The value packs shape * 16 + colour, and both parts wrap round: shapes after 6, colours
    // after 8. 51 = 3 * 16 + 3 gives 3 and 3; 255 = 15 * 16 + 15 gives 15 % 6 = 3 and 15 % 8 = 7;
    // 88 = 5 * 16 + 8 gives 5 and 0.
    const Case cases[] = {{51, 3, 3}, {255, 3, 7}, {88, 5, 0}, {0, 0, 0}, {16 * 6 + 1, 0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Creature::emblem_shape(c.value), c.shape) << c.value;
        EXPECT_EQ(Creature::emblem_color(c.value), Creature::EMBLEM_COLORS[static_cast<std::size_t>(c.colour)])
            << c.value;
    }
    EXPECT_STREQ(Creature::EMBLEM_SHAPES[3], "Estrela");
}

TEST_F(CreatureTest, StepSlidesWithTheTargetGroundSpeedAndEndsOnce) {
    Creature c(things, &world, HERO_LOOK);
    int stepped = 0;
    const Connection link = c.stepped.connect([&](Creature*) { ++stepped; });
    c.set_tile(TilePos{0, 0, 7});
    ASSERT_TRUE(c.try_step(1, 0));
    EXPECT_EQ(c.dir, Dir::EAST);
    // The tile changes when the step starts, while the drawn position is still sliding. The
    // duration comes from the stone being entered (120), not from the grass being left.
    EXPECT_EQ(c.tile, (TilePos{1, 0, 7}));
    EXPECT_EQ(world.moves, std::vector<TilePos>{(TilePos{1, 0, 7})});
    EXPECT_NEAR(c.step_time(), 120.0 / 220 * 0.8, 1e-9);
    EXPECT_FALSE(c.try_step(1, 0));  // a step is under way
    c.process(c.step_time() / 2);
    EXPECT_NEAR(c.position().x, 16.0f, 0.01f);
    // More time than the step has left: it must end once and land exactly on the tile's rest
    // position.
    c.process(c.step_time());
    EXPECT_FALSE(c.moving);
    EXPECT_EQ(stepped, 1);
    EXPECT_EQ(c.position(), Creature::rest_position(c.tile));
}

TEST_F(CreatureTest, RefusedStepStillTurns) {
    Creature c(things, &world, HERO_LOOK);
    c.set_tile(TilePos{0, 0, 7});
    world.blocked.insert({0, -1});
    // The creature turns before it asks the world, so a refusal still leaves it facing north. No
    // move may be reported then.
    EXPECT_FALSE(c.try_step(0, -1));
    EXPECT_EQ(c.dir, Dir::NORTH);
    EXPECT_TRUE(world.moves.empty());
    EXPECT_FALSE(c.moving);
}

TEST_F(CreatureTest, DeadCreaturesDoNotStep) {
    Creature c(things, &world, HERO_LOOK);
    c.dead = true;
    // Unlike a refused step, this one does not even turn the creature.
    EXPECT_FALSE(c.try_step(1, 0));
    EXPECT_EQ(c.dir, Dir::SOUTH);
}

TEST_F(CreatureTest, OvershootCarriesIntoTheNextStepUpToHalfOfIt) {
    Creature c(things, &world, HERO_LOOK);
    c.is_player = true;
    c.set_tile(TilePos{-2, 0, 7});
    ASSERT_TRUE(c.try_step(1, 0));
    const double first = c.step_time();
    world.keep_walking = true;
    c.process(first + 0.1);
    EXPECT_EQ(world.continues, 1);
    ASSERT_TRUE(c.moving);
    // The 0.1 s left over counts towards the next step, so walking does not lose time at each
    // tile. Half of that step, 0.2727 s on grass, is the limit and is not reached here.
    EXPECT_NEAR(c.step_elapsed(), std::min(0.1, c.step_time() / 2), 1e-9);
    world.keep_walking = true;
    c.process(c.step_time() * 5);  // a long frame: carried at most half a step
    ASSERT_TRUE(c.moving);
    EXPECT_NEAR(c.step_elapsed(), c.step_time() / 2, 1e-9);
}

TEST_F(CreatureTest, RemoteStepsSlideOrJump) {
    Creature c(things, &world, GOBLIN_LOOK);
    c.set_tile(TilePos{0, 0, 7});
    c.remote_step(TilePos{1, 1, 7}, Dir::SOUTH);
    EXPECT_TRUE(c.moving);
    // Tile (1, 1) is grass, so the diagonal slide lasts 150 / 220 * 0.8 * 1.41 = 0.769 s.
    EXPECT_NEAR(c.step_time(), Creature::step_duration(150, 220, true), 1e-9);
    EXPECT_TRUE(world.moves.empty());  // the caller keeps the occupancy
    c.remote_step(TilePos{3, 1, 7}, Dir::EAST);  // two away: a jump, cutting the slide short
    EXPECT_FALSE(c.moving);
    EXPECT_EQ(c.tile, (TilePos{3, 1, 7}));
    EXPECT_EQ(c.dir, Dir::EAST);
    EXPECT_EQ(c.position(), Creature::rest_position(c.tile));
    c.remote_step(TilePos{3, 2, 8}, Dir::NORTH);  // another floor: a jump
    EXPECT_FALSE(c.moving);
    EXPECT_EQ(c.tile, (TilePos{3, 2, 8}));
}

TEST_F(CreatureTest, TurnToIgnoresItsOwnTileAndSteps) {
    Creature c(things, &world, HERO_LOOK);
    c.set_tile(TilePos{0, 0, 7});
    // The target has the same x and y on another floor, so the offset is (0, 0). It must be
    // ignored, since dir_from_vec() would answer west.
    c.turn_to(TilePos{0, 0, 6});
    EXPECT_EQ(c.dir, Dir::SOUTH);
    c.turn_to(TilePos{-2, 1, 7});
    EXPECT_EQ(c.dir, Dir::WEST);
    // While this step is under way the creature has to face where it walks, so the turn to the
    // east is dropped.
    ASSERT_TRUE(c.try_step(0, 1));
    c.turn_to(TilePos{5, 0, 7});
    EXPECT_EQ(c.dir, Dir::SOUTH);
}

TEST_F(CreatureTest, DamageNeverHealsAndDeathIsSignalledOnce) {
    Creature c(things, &world, GOBLIN_LOOK);
    int deaths = 0;
    const Connection link = c.died.connect([&](Creature*) { ++deaths; });
    c.take_damage(-50, nullptr);
    EXPECT_EQ(c.hp, 100);
    c.take_damage(30, nullptr);
    EXPECT_EQ(c.hp, 70);
    c.take_damage(500, nullptr);
    EXPECT_EQ(c.hp, 0);
    EXPECT_TRUE(c.dead);
    c.take_damage(5, nullptr);
    EXPECT_EQ(deaths, 1);
    // The number shown is the hit itself, not the health lost: 500 appears although 70 were left.
    // The negative hit shows as 0, and the one after death is not shown at all.
    EXPECT_EQ(world.damage_shown, (std::vector<int>{0, 30, 500}));
}

TEST_F(CreatureTest, WalkFramesCycleThroughTheStepFrames) {
    Creature c(things, &world, HERO_LOOK);
    c.set_tile(TilePos{0, 0, 7});
    EXPECT_EQ(c.walk_frame(3), 0);
    // Frame 0 is for standing, so three frames leave two for walking, and 0.545 / 2 = 0.2727 s
    // each. At 0.01 s that is frame 1, at 0.31 s frame 2. With a single frame the answer stays 0.
    ASSERT_TRUE(c.try_step(0, 1));  // 0.545 s: a frame lasts 0.2727 s
    c.process(0.01);
    EXPECT_EQ(c.walk_frame(3), 1);
    c.process(0.3);
    EXPECT_EQ(c.walk_frame(3), 2);
    EXPECT_EQ(c.walk_frame(1), 0);
    // A pose past the last frame must not lead outside the three there are.
    c.pose_frame = 7;
    EXPECT_EQ(c.walk_frame(3), 2);
}

TEST_F(CreatureTest, AppearanceAndMounts) {
    Creature c(things, &world, HERO_LOOK);
    // A negative mount means the positive look with whitened frames. An unreadable tint falls back
    // to the default colour, and the absent aura stays fully transparent instead of failing the
    // whole call.
    c.apply_appearance(Json{{"look", GOBLIN_LOOK},
                            {"colors", Json::array({"#ff0000", "#00ff00", "#0000ff", "#ffffff"})},
                            {"addons", 0},
                            {"mount", -HERO_LOOK},
                            {"mount_tint", "not a colour"}});
    EXPECT_EQ(c.look, GOBLIN_LOOK);
    ASSERT_TRUE(c.outfit);
    EXPECT_FALSE(c.outfit->empty());
    EXPECT_EQ(c.aura.a, 0.0f);
    EXPECT_EQ(c.mount_look, HERO_LOOK);
    EXPECT_EQ(c.mount_tint, Color{});
    ASSERT_NE(c.mount_frames(), nullptr);
    // Whitened: every opaque pixel's blue is the largest channel.
    const SpriteView& v = c.mount_frames()->dirs[2][0];
    // The sprite is a part of a larger image, so its region's corner has to be added to the
    // pixel's place.
    const Rgba8 p = v.image->get_pixel(v.region.x + 16, v.region.y + 20);
    ASSERT_GT(p.a, 0);
    EXPECT_GE(p.b, p.r);
    c.set_mount(0, Color{});
    EXPECT_EQ(c.mount_frames(), nullptr);
}

}  // namespace
}  // namespace quelmar
