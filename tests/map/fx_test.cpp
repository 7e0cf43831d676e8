/*
 * Checks missiles and effects: first the pure rules for flight time, direction pattern and pack
 * frame ranges, then nodes living in a scene tree under a manual clock. Each call in the second
 * group adds a node to a parent, and the tests step frames and count the children that remain. The
 * central promise is that a missile's callback runs exactly once, whether it lands, cannot be
 * drawn or loses its parent.
 */
#include "map/fx.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas_item.hpp"
#include "engine/clock.hpp"
#include "engine/scene_tree.hpp"
#include "view_fixture.hpp"

namespace quelmar {
namespace {

using namespace test::view;

TEST(FxRules, MissileDurations) {
    struct Case {
        TilePos from, to;
        double missile, pack;
    };
    // Time grows with straight-line distance between a floor and a ceiling. Zero tiles still take
    // 0.08 or 0.12 s; ten tiles would take 0.45 or 0.6 s but are capped at 0.3 and 0.4; (3, 4) is
    // five tiles and falls between.
    const Case cases[] = {
        {{3, 3, 7}, {3, 3, 7}, 0.08, 0.12},
        {{0, 0, 7}, {10, 0, 7}, 0.3, 0.4},
        {{0, 0, 7}, {3, 4, 7}, 5 * 0.045, 5 * 0.06},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(FX::missile_duration(c.from, c.to), c.missile, 1e-9);
        EXPECT_NEAR(FX::pack_missile_duration(c.from, c.to), c.pack, 1e-9);
    }
}

TEST(FxRules, MissileDirectionPattern) {
    struct Case {
        int dx, dy, px, py;
    };
    // Pattern (1, 1) is the unused centre; (2, 0) north-east, (2, 1) east.
    const Case cases[] = {{4, -2, 2, 0}, {5, -2, 2, 1}, {0, -3, 1, 0}, {-1, 3, 1, 2},
                          {-2, -2, 0, 0}, {0, 0, 1, 1}, {-8, 3, 0, 1}, {-7, 3, 0, 2}, {2, 5, 1, 2}, {2, 4, 2, 2}};
    // y grows southwards, so dy -3 gives row 0. The close pairs pin the edge between straight and
    // diagonal: a side ratio of 2/5 = 0.4 still flies straight, while 3/7 = 0.43 is already
    // diagonal.
    for (const Case& c : cases) {
        const auto [px, py] = FX::missile_pattern(TilePos{10, 10, 7}, TilePos{10 + c.dx, 10 + c.dy, 7}, 3, 3);
        EXPECT_EQ(px, c.px) << c.dx << "," << c.dy;
        EXPECT_EQ(py, c.py) << c.dx << "," << c.dy;
    }
    // A one-pattern missile always takes pattern 0.
    EXPECT_EQ(FX::missile_pattern(TilePos{0, 0, 7}, TilePos{5, 5, 7}, 1, 1), (std::pair{0, 0}));
}

TEST(FxRules, PackTableRanges) {
    const PackFxDef* fire = FX::pack_def("fireball");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->folder, "Fire_Ball");
    // Ranges include both ends: frames 0 to 4 fly and 5 to 9 burst. A def without a flight range,
    // such as the explosion, has only its impact.
    EXPECT_EQ(fire->flight, (std::pair{0, 4}));
    EXPECT_EQ(fire->impact, (std::pair{5, 9}));
    EXPECT_FALSE(FX::pack_def("explosion")->flight.has_value());
    EXPECT_EQ(FX::pack_def("nothing"), nullptr);
    EXPECT_TRUE(FX::pack_frames(Things{}, "nothing").empty());
}

class FxTree : public ::testing::Test {
protected:
    void SetUp() override {
        load(things);
        tree.root().add_child(std::make_unique<CanvasItem>("World"));
        // The tree owns this node; the raw pointer is good only as long as the tree is.
        world = tree.root().children().back().get();
    }
    // One frame of `seconds`.
    void frame(double seconds) {
        // Rounding matters because a product such as 0.07 * 1000 need not be exactly 70, and a
        // plain cast could lose a millisecond.
        clock.advance_ms(static_cast<std::int64_t>(std::llround(seconds * 1000.0)));
        tree.frame();
    }
    // Nodes queued for deletion may still be in the child list, so they are counted as gone.
    std::size_t live_children() const {
        std::size_t n = 0;
        for (const auto& c : world->children()) {
            n += c->is_queued_for_deletion() ? 0 : 1;
        }
        return n;
    }

    Things things;
    // Must stay above `tree`, whose initialiser takes it.
    ManualClock clock;
    SceneTree tree{clock};
    Node* world = nullptr;
};

TEST_F(FxTree, UnknownMissileAndFlightlessPackCallBackAtOnce) {
    int calls = 0;
    // No frame is run here: with nothing to fly, the callback has to fire inside the call itself,
    // or a caller waiting for it would hang.
    FX::missile(*world, things, TilePos{0, 0, 7}, TilePos{4, 0, 7}, 999, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    FX::pack_missile(*world, things, TilePos{0, 0, 7}, TilePos{4, 0, 7}, "explosion", [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(live_children(), 0u);
}

TEST_F(FxTree, MissileCallsBackOnArrivalOnce) {
    int calls = 0;
    FX::missile(*world, things, TilePos{0, 0, 7}, TilePos{10, 0, 7}, ARROW_MISSILE, [&] { ++calls; });
    EXPECT_EQ(live_children(), 1u);
    // Ten tiles fly for 0.3 s: 0.1 s is too early, 0.35 s is past arrival, and the two further
    // frames show that the callback does not repeat.
    frame(0.1);
    EXPECT_EQ(calls, 0);
    frame(0.25);
    EXPECT_EQ(calls, 1);
    frame(0.1);
    frame(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(live_children(), 0u);
}

TEST_F(FxTree, MissileWhoseParentGoesAwayStillCallsBackOnce) {
    // `calls` is declared before the parent because the callback writes to it while the parent is
    // being destroyed.
    int calls = 0;
    auto parent = std::make_unique<CanvasItem>("Doomed");
    FX::missile(*parent, things, TilePos{0, 0, 7}, TilePos{10, 0, 7}, ARROW_MISSILE, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    parent.reset();
    EXPECT_EQ(calls, 1);
}

TEST_F(FxTree, MissileFlightIsDirected) {
    const SpriteView east = FX::missile_texture(things, ARROW_MISSILE, 2, 1);
    const SpriteView north_east = FX::missile_texture(things, ARROW_MISSILE, 2, 0);
    ASSERT_FALSE(east.empty());
    EXPECT_NE(east.region, north_east.region);
    EXPECT_TRUE(FX::missile_texture(things, 999, 0, 0).empty());
}

TEST_F(FxTree, EffectLivesItsFrames) {
    FX::effect(*world, things, TilePos{1, 1, 7}, SPARK_EFFECT);  // 4 frames: 0.36 s
    // 0.2 + 0.1 = 0.3 s is short of the 0.36 s life; another 0.07 s passes it.
    frame(0.2);
    frame(0.1);
    EXPECT_EQ(live_children(), 1u);
    frame(0.07);
    EXPECT_EQ(live_children(), 0u);
    FX::effect(*world, things, TilePos{1, 1, 7}, 999);  // no frames: gone at once
    frame(0.0);
    EXPECT_EQ(live_children(), 0u);
}

TEST_F(FxTree, PackEffectsKeepTheirDelayAndRange) {
    // The range 5 to 9 used below needs at least ten fireball frames.
    if (FX::pack_frames(things, "portal").empty() || FX::pack_frames(things, "fireball").size() < 10) {
        GTEST_SKIP() << "no forged effect pack";
    }
    FX::pack_effect(*world, things, TilePos{2, 2, 7}, "portal", std::nullopt, 1.0f, 0.3);  // 0.3 + 10 x 0.07 s
    for (int i = 0; i < 19; ++i) {
        frame(0.05);
    }
    EXPECT_EQ(live_children(), 1u) << "still playing at 0.95 s";
    // The effect ends at 1.0 s. Two steps reach 1.05 s, so the check does not hang on an exact sum
    // of the steps.
    frame(0.05);
    frame(0.05);
    EXPECT_EQ(live_children(), 0u);

    FX::pack_effect(*world, things, TilePos{2, 2, 7}, "fireball", std::pair{5, 9});  // five frames: 0.35 s
    for (int i = 0; i < 6; ++i) {
        frame(0.05);
    }
    EXPECT_EQ(live_children(), 1u);
    frame(0.05);
    frame(0.05);
    EXPECT_EQ(live_children(), 0u);
}

TEST_F(FxTree, PackMissileLandsWithItsImpactAndOneCallback) {
    if (FX::pack_frames(things, "fireball").size() < 10) {
        GTEST_SKIP() << "no forged effect pack";
    }
    int calls = 0;
    FX::pack_missile(*world, things, TilePos{0, 0, 7}, TilePos{10, 0, 7}, "fireball", [&] { ++calls; });  // 0.4 s
    // Seven steps make 0.35 s, before the landing at 0.4 s; two more make 0.45 s.
    for (int i = 0; i < 7; ++i) {
        frame(0.05);
    }
    EXPECT_EQ(calls, 0);
    frame(0.05);
    frame(0.05);
    EXPECT_EQ(calls, 1);
    // One child means the missile has already gone and only its impact is left, under the same
    // parent. Its five frames last 0.35 s, well within the ten steps that follow.
    ASSERT_EQ(live_children(), 1u);  // the impact
    EXPECT_EQ(world->children().back()->name(), "PackEffect");
    for (int i = 0; i < 10; ++i) {
        frame(0.05);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(live_children(), 0u);
}

}  // namespace
}  // namespace quelmar
