#include "map/mark_pictures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/window.hpp"
#include "map/creature.hpp"

namespace quelmar {
namespace {

// How many pixels of two frames differ by more than `levels` in a colour.
int pixels_apart(const Image& a, const Image& b, int levels) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const Rgba8 p = a.get_pixel(x, y);
            const Rgba8 q = b.get_pixel(x, y);
            count += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > levels ? 1 : 0;
        }
    }
    return count;
}

// An emblem of every shape, and a skull, copied from its kept picture lands as it is drawn in
// place: on whole, half and quarter pixels, at the window's scale and at twice it, over a ground.
TEST(MarkPictures, AKeptMarkLandsAsItsShapesDrawnInPlace) {
    Window::Options options;
    options.width = 48;
    options.height = 48;
    options.software = true;
    const std::unique_ptr<Window> window = Window::open(options);
    ASSERT_NE(window, nullptr) << "no offscreen window";
    Renderer& r = window->renderer();
    const auto ground = Texture::from_image(Image(48, 48, Rgba8{70, 110, 60, 255}));
    const auto skull = [](Renderer& into) {
        into.fill_circle(Vec2{}, 3.6f, Color{0, 0, 0, 1});
        into.fill_circle(Vec2{}, 2.8f, Creature::SKULL_COLORS[2]);
        into.fill_rect(FRect{-1.5f, -0.8f, 1, 1}, Color{0, 0, 0, 1});
    };
    struct Case {
        int emblem;  // -1: the skull
        Vec2 at;
        float scale;
    };
    const std::vector<Case> cases{
        {0, {12, 12}, 1},     {17, {12.5f, 12}, 1},  {34, {12.25f, 12.75f}, 1}, {51, {12, 12.5f}, 1},
        {68, {12.5f, 12.5f}, 1}, {85, {12, 12}, 1}, {51, {8.5f, 8}, 2},        {16, {8, 8.25f}, 2},
        {-1, {12.5f, 12}, 1}, {-1, {8, 8.25f}, 2},
    };
    MarkPictures marks;
    for (const Case& c : cases) {
        const std::string what = "emblem " + std::to_string(c.emblem) + " scale " + std::to_string(c.scale);
        r.set_transform(Transform2D{});
        r.draw_texture(*ground, {0, 0, 48, 48}, {0, 0, 48, 48}, {}, 0.0f, false, false, BlendMode::none);
        r.set_transform(Transform2D{{c.scale, c.scale}, {}});
        const auto draw = [&](Renderer& into) {
            if (c.emblem < 0) {
                skull(into);
            } else {
                Creature::draw_emblem(into, Vec2{}, c.emblem, 3.6f);
            }
        };
        const Transform2D plain = r.transform();
        r.set_transform(plain.translated(c.at));
        draw(r);
        r.set_transform(plain);
        const Image in_place = r.read_pixels();

        r.set_transform(Transform2D{});
        r.draw_texture(*ground, {0, 0, 48, 48}, {0, 0, 48, 48}, {}, 0.0f, false, false, BlendMode::none);
        r.set_transform(plain);
        const auto look = static_cast<std::uint64_t>(c.emblem + 1);
        marks.draw(r, look, c.at, 5.9f, draw);
        const Image kept = r.read_pixels();
        // SDL's rasteriser may break a tie on a smoothed edge the other way at another whole
        // pixel (half-pixel centres at twice the scale): a few edge pixels, never the mark.
        EXPECT_LE(pixels_apart(in_place, kept, 3), 4) << what;
        const std::size_t painted = marks.size();
        marks.draw(r, look, c.at, 5.9f, draw);
        EXPECT_EQ(marks.size(), painted) << what << ": the same mark at the same place is painted once";
        EXPECT_GT(pixels_apart(in_place, Image(48, 48, Rgba8{70, 110, 60, 255}), 40), 12) << what << " drew nothing";
    }
    r.set_transform(Transform2D{});
    EXPECT_EQ(marks.size(), cases.size());
}

}  // namespace
}  // namespace quelmar
