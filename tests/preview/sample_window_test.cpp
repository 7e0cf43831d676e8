// The sample window draws the shared look: a few of its pixels are checked here; the preview
// tool writes the picture for people to look at.
#include "sample_window.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quelmar::preview {
namespace {

TEST(SampleWindow, DrawsAPolishedWindow) {
    const auto window = draw_sample_window();
    ASSERT_TRUE(window.has_value());
    const Image& shot = window->shot;

    // Outside the window: the background fill.
    EXPECT_EQ(shot.get_pixel(3, 3), (Rgba8{8, 9, 13, 255}));
    // The primary button is gold-brown, the others blue-grey.
    const Vec2 bc = window->buy_button.center();
    const Rgba8 gold = shot.get_pixel(static_cast<int>(bc.x) - 20, static_cast<int>(bc.y) + 6);
    EXPECT_GT(gold.r, gold.b + 40);
    // The title is drawn in gold somewhere in its box.
    const FRect tr = window->title;
    int gold_pixels = 0;
    for (int y = static_cast<int>(tr.y); y < static_cast<int>(tr.y + tr.h); ++y) {
        for (int x = static_cast<int>(tr.x); x < static_cast<int>(tr.x + tr.w); ++x) {
            const Rgba8 p = shot.get_pixel(x, y);
            gold_pixels += std::abs(p.r - 219) < 25 && std::abs(p.g - 176) < 25 && std::abs(p.b - 97) < 30;
        }
    }
    EXPECT_GT(gold_pixels, 40);
    // The field is dark inside, the health bar red where it is filled and dark past it.
    const FRect nr = window->name_field;
    const Rgba8 field = shot.get_pixel(static_cast<int>(nr.x + nr.w) - 12, static_cast<int>(nr.y) + 10);
    EXPECT_LT(field.r + field.g + field.b, 90);
    const FRect hr = window->health_bar;
    const Rgba8 filled = shot.get_pixel(static_cast<int>(hr.x + hr.w * 0.3f), static_cast<int>(hr.y + hr.h / 2));
    const Rgba8 empty = shot.get_pixel(static_cast<int>(hr.x + hr.w * 0.9f), static_cast<int>(hr.y + hr.h / 2));
    EXPECT_GT(filled.r, filled.g + 80);
    EXPECT_LT(empty.r, 60);
}

}  // namespace
}  // namespace quelmar::preview
