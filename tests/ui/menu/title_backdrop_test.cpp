/*
 * Builds backdrops and checks their public data and static placement functions without drawing
 * anything. The scattered stars and flies must repeat between objects and keep within their
 * ranges, and the places of trees, grass and heroes are compared with fixed numbers.
 */
#include <gtest/gtest.h>

#include "engine/files.hpp"
#include "ui/menu/title_backdrop.hpp"

namespace quelmar {
namespace {

TEST(TitleBackdrop, TheSkyIsTheSameOnEveryRun) {
    // Never loaded: the sky needs no game data.
    Things none;
    const TitleBackdrop a(none);
    const TitleBackdrop b(none);
    ASSERT_EQ(a.stars.size(), 180u);
    ASSERT_EQ(a.flies.size(), 26u);
    for (std::size_t i = 0; i < a.stars.size(); ++i) {
        EXPECT_EQ(a.stars[i].x, b.stars[i].x);
        EXPECT_EQ(a.stars[i].phase, b.stars[i].phase);
    }
    for (const auto& s : a.stars) {
        EXPECT_GE(s.y, 0.0f);
        EXPECT_LT(s.y, 0.55f);
        EXPECT_GE(s.size, 0.6f);
        EXPECT_LT(s.size, 1.8f);
    }
    for (const auto& f : a.flies) {
        EXPECT_GE(f.y, 0.66f);
        EXPECT_LT(f.y, 0.95f);
        EXPECT_GE(f.speed, 0.3f);
        EXPECT_LT(f.speed, 0.9f);
    }
}

TEST(TitleBackdrop, PlacesAtTheStartAndOnAWideScreen) {
    EXPECT_FLOAT_EQ(TitleBackdrop::tree_left(0, 0.0), 0.0f);
    EXPECT_FLOAT_EQ(TitleBackdrop::tree_left(1, 0.0), 173.0f);
    EXPECT_FLOAT_EQ(TitleBackdrop::grass_first_x(0.0), -64.0f);
    // Raising the argument from 0 to 1 moves the grass 40 to the left, from -64 to -104.
    EXPECT_FLOAT_EQ(TitleBackdrop::grass_first_x(1.0), -104.0f);
    const float expected[] = {250, 420, 710, 880};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(TitleBackdrop::hero_left(i, 1280), expected[i]) << i;
    }
}

TEST(TitleBackdrop, AMissingOutfitLeavesItsPlaceEmpty) {
    Things none;
    const TitleBackdrop empty(none);
    ASSERT_EQ(empty.bg_chars.size(), 4u);
    // Missing heroes stay as null entries, so code that walks bg_chars must check each one.
    for (const auto& hero : empty.bg_chars) {
        EXPECT_EQ(hero, nullptr);
    }
    Things things;
    ASSERT_EQ(things.load(data_dir()), "");
    const TitleBackdrop full(things);
    for (const auto& hero : full.bg_chars) {
        EXPECT_NE(hero, nullptr);
    }
}

}  // namespace
}  // namespace quelmar
