/*
 * Checks the day and night lighting twice over: the static rules (clock text, sky colour,
 * darkness, light image) against tables of worked values, and a running DayNight driven through a
 * fake world. The fixture wires one hero, one map view and one item catalogue into that fake, and
 * the tests then change the world's minutes or the hero's tile directly. Such a change shows only
 * after start(), refresh(), apply_tint() or a tree frame, so each test makes one of those calls
 * before it reads tint, darkness or the light pool.
 */
#include "map/day_night.hpp"

#include <gtest/gtest.h>

#include "engine/clock.hpp"
#include "engine/scene_tree.hpp"
#include "map/creature.hpp"
#include "map/map_view.hpp"
#include "view_fixture.hpp"

namespace quelmar {
namespace {

using namespace test::view;

// Alpha is not compared, so two colours that differ only in opacity count as near.
bool near(Color a, Color b, float eps = 1e-4f) {
    return std::abs(a.r - b.r) < eps && std::abs(a.g - b.g) < eps && std::abs(a.b - b.b) < eps;
}

TEST(DayNightRules, ClockText) {
    struct Case {
        double minutes;
        const char* text;
    };
    // The rows sit on both sides of each switch: 359 is still the moon and 360 the sun, 1139.9 the
    // sun and 1140 the moon. Part minutes are cut, not rounded (1439.5 reads 23:59), and 1440
    // wraps to 00:00.
    const Case cases[] = {{1439.5, "☾ 23:59"}, {360, "☀ 06:00"}, {1140, "☾ 19:00"}, {1440, "☾ 00:00"},
                          {1139.9, "☀ 18:59"}, {359, "☾ 05:59"}, {480, "☀ 08:00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(DayNight::clock_text(c.minutes), c.text) << c.minutes;
    }
    // 1530 minutes wrap to 90, which is hour 1.5.
    EXPECT_DOUBLE_EQ(DayNight::hour(1440 + 90), 1.5);
}

TEST(DayNightRules, SkyAndDarkness) {
    struct Case {
        double hour;
        Color sky;
        float darkness;
    };
    // Darkness is one minus the mean of the three channels, divided by 0.75. At midnight the mean
    // is 0.3, giving 0.7 / 0.75 = 0.933. Hour 6.75 lies halfway between the keys 6.0 and 7.5, so
    // its red is (0.85 + 1) / 2 = 0.925. Hour 24 must equal hour 0.
    const Case cases[] = {
        {6.0, Color{0.85f, 0.62f, 0.52f}, (1 - (0.85f + 0.62f + 0.52f) / 3) / 0.75f},
        {7.5, Color{1, 1, 1}, 0.0f},
        {12.0, Color{1, 1, 1}, 0.0f},
        {17.5, Color{1, 1, 1}, 0.0f},
        {0.0, Color{0.24f, 0.26f, 0.4f}, 0.7f / 0.75f},
        {24.0, Color{0.24f, 0.26f, 0.4f}, 0.7f / 0.75f},
        {6.75, Color{0.925f, 0.81f, 0.76f}, (1 - (0.925f + 0.81f + 0.76f) / 3) / 0.75f},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(near(DayNight::sky_at(c.hour), c.sky)) << c.hour;
        EXPECT_NEAR(DayNight::darkness_of(DayNight::sky_at(c.hour)), c.darkness, 1e-4) << c.hour;
    }
    EXPECT_NEAR(DayNight::darkness_of(DayNight::UNDERGROUND), 0.92, 1e-4);
    EXPECT_NEAR(DayNight::darkness_of(DayNight::NO_NIGHT_UNDERGROUND), 0.2222, 1e-3);
    EXPECT_NEAR(DayNight::darkness_of(DayNight::sky_at(0.0)), 0.933, 1e-3);
}

// Stands in for the game world with plain public fields. The clock writes its time back through
// set_world_minutes, so a test can read the advanced time from `minutes`.
class FakeDayWorld : public DayNightWorld {
public:
    double world_minutes() const override { return minutes; }
    void set_world_minutes(double m) override { minutes = m; }
    Creature* player() const override { return player_creature; }
    MapView* map_view() const override { return view; }
    // The catalogue is dereferenced unchecked, so it has to be set before anything asks for
    // things().
    const Things& things() const override { return *catalogue; }
    bool night_light() const override { return night; }

    double minutes = 480;
    Creature* player_creature = nullptr;
    MapView* view = nullptr;
    const Things* catalogue = nullptr;
    bool night = true;
};

class DayNightTest : public ::testing::Test {
protected:
    void SetUp() override {
        load(things);
        view = std::make_unique<MapView>(things, tileset);
        view->set_map(&map);
        player = std::make_unique<Creature>(things, nullptr, HERO_LOOK);
        player->set_tile(TilePos{0, 0, 7});
        world.player_creature = player.get();
        world.view = view.get();
        world.catalogue = &things;
    }
    // Counts the visible spots, since the pool also holds hidden ones. `clock` must have been
    // created first.
    int lit() const {
        int n = 0;
        for (const LightSpot* l : clock->pool()) {
            n += l->is_visible() ? 1 : 0;
        }
        return n;
    }

    Things things;
    GroundTileset tileset;
    MapData map;
    std::unique_ptr<MapView> view;
    std::unique_ptr<Creature> player;
    FakeDayWorld world;
    // Declared last and so destroyed first, while the world, hero and view it works with still
    // exist.
    std::unique_ptr<DayNight> clock;
};

TEST_F(DayNightTest, ClockRunsOneMinutePerSecondAndWraps) {
    ManualClock time;
    SceneTree tree(time);
    world.minutes = 1439.5;
    auto* dn = tree.root().add<DayNight>(world);
    EXPECT_NE(dn->player_light(), nullptr);  // started on entering the tree
    // Four frames of 250 ms make one second, worth one world minute: 1439.5 + 1 = 1440.5, which
    // wraps to 0.5.
    for (int i = 0; i < 4; ++i) {
        time.advance_ms(250);
        tree.frame();
    }
    EXPECT_NEAR(world.minutes, 0.5, 1e-6);
    EXPECT_TRUE(near(dn->tint(), DayNight::sky_at(0.5 / 60.0)));
}

TEST_F(DayNightTest, NoLightsByDayAndTheNearest28AtNight) {
    // 40 torches in three arms about the player and a lamp just north of it.
    player->set_tile(TilePos{20, 20, 7});
    // Both x arms give 30 torches and the y arm 10; with the lamp that makes the 41 candidates
    // expected below.
    for (int i = 1; i <= 15; ++i) {
        put(map, 20 + i, 20, 7, {GRASS, TORCH});
        put(map, 20 - i, 20, 7, {GRASS, TORCH});
    }
    for (int i = 1; i <= 10; ++i) {
        put(map, 20, 20 + i, 7, {GRASS, TORCH});
    }
    put(map, 20, 19, 7, {GRASS, LAMP, TORCH});  // one light per tile: the lamp, lower in the stack
    world.minutes = 12 * 60;
    clock = std::make_unique<DayNight>(world);
    clock->start();
    EXPECT_EQ(clock->darkness(), 0.0f);
    EXPECT_FALSE(clock->player_light()->is_visible());
    EXPECT_EQ(lit(), 0);

    world.minutes = 0;
    // Setting the minutes alone changes nothing on the clock; refresh() applies the new hour.
    clock->refresh();
    EXPECT_NEAR(clock->darkness(), 0.933, 1e-3);
    EXPECT_TRUE(clock->player_light()->is_visible());
    EXPECT_NEAR(clock->player_light()->energy, 0.55 * 0.9333, 1e-3);
    EXPECT_EQ(lit(), DayNight::MAX_LIGHTS);
    const auto candidates = DayNight::scan_candidates(map, things, TilePos{20, 20, 7});
    EXPECT_EQ(candidates.size(), 41u);
    // The 28 lit ones are the nearest: nothing lit lies farther than the 28th candidate.
    const int cutoff = candidates[27].distance_sq;
    // Distance 1 holds three torches and the lamp, distances 2 to 9 three torches each: 4 + 24 =
    // 28. The cutoff is therefore 81, and no tie at the limit can blur the result.
    for (const LightSpot* l : clock->pool()) {
        // A light sits at its tile's centre, tile * 32 + 16, so this undoes the sum and leaves the
        // offset from the hero's tile.
        const int tx = (static_cast<int>(l->position().x) - 16) / 32 - 20;
        const int ty = (static_cast<int>(l->position().y) - 16) / 32 - 20;
        EXPECT_LE(tx * tx + ty * ty, cutoff);
        EXPECT_NEAR(l->energy, 0.9 * 0.9333, 1e-3);
    }
    // The lamp: intensity 12 drawn as 9, black colour index drawn warm.
    const LightSpot* lamp = nullptr;
    for (const LightSpot* l : clock->pool()) {
        if (l->position() == Vec2{20 * 32 + 16, 19 * 32 + 16}) {
            lamp = l;
        }
    }
    ASSERT_NE(lamp, nullptr);
    // Ten tiles of 32 pixels over the 128-pixel light image give 2.5, and times 1.4 the scale is
    // 3.5.
    EXPECT_NEAR(lamp->texture_scale, 10.0f * 32 / 128 * 1.4f, 1e-5);
    EXPECT_TRUE(near(lamp->color, DayNight::BLACK_LIGHT_FALLBACK));
}

TEST_F(DayNightTest, ScansAgainOnlyAfterAMoveOfFourOrAFloorChange) {
    put(map, 2, 2, 7, {GRASS, TORCH});
    world.minutes = 0;
    clock = std::make_unique<DayNight>(world);
    clock->start();
    // Later counts are relative to this one, because starting at night may already have scanned.
    const int scans = clock->scans_done();
    // The last scan was at (0, 0), and |2| + |1| = 3 stays below the limit of four.
    player->set_tile(TilePos{2, 1, 7});
    clock->apply_tint(false);
    EXPECT_EQ(clock->scans_done(), scans);
    player->set_tile(TilePos{2, 2, 7});  // |2| + |2| = 4
    clock->apply_tint(false);
    EXPECT_EQ(clock->scans_done(), scans + 1);
    // No sideways step at all: the floor change alone forces the scan.
    player->set_tile(TilePos{2, 2, 8});
    clock->apply_tint(false);
    EXPECT_EQ(clock->scans_done(), scans + 2);
    EXPECT_TRUE(near(clock->tint(), DayNight::UNDERGROUND));
}

TEST_F(DayNightTest, NightLightOffLeavesTheSurfaceUntinted) {
    world.minutes = 0;
    world.night = false;
    clock = std::make_unique<DayNight>(world);
    clock->start();
    EXPECT_TRUE(near(clock->tint(), Color{1, 1, 1}));
    EXPECT_EQ(clock->darkness(), 0.0f);
    // Below ground the night setting still matters: it selects the milder tint, with darkness
    // 0.222 instead of 0.92.
    player->set_tile(TilePos{0, 0, 9});
    clock->refresh();
    EXPECT_TRUE(near(clock->tint(), DayNight::NO_NIGHT_UNDERGROUND));
    EXPECT_NEAR(clock->darkness(), 0.222, 1e-3);
}

TEST(DayNightRules, LightTextureFallsOffFromTheCentre) {
    const Image img = DayNight::make_light_image();
    ASSERT_EQ(img.width(), 128);
    EXPECT_GT(img.get_pixel(64, 64).a, 250);
    // 29 pixels out is about 0.45 of the 64-pixel half width, where alpha should be near 140. The
    // corner lies beyond the radius and must be exactly 0.
    EXPECT_NEAR(img.get_pixel(64 + 29, 64).a, 0.55 * 255, 8);
    EXPECT_EQ(img.get_pixel(0, 0).a, 0);
    EXPECT_LT(img.get_pixel(127, 64).a, 8);
}

}  // namespace
}  // namespace quelmar
