#include "engine/renderer.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "engine/camera.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/clock.hpp"
#include "engine/font.hpp"
#include "engine/point_light.hpp"
#include "engine/scene_tree.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "engine/ui/color_rect.hpp"

namespace quelmar {
namespace {

std::unique_ptr<Window> software_window(int width, int height) {
    Window::Options options;
    options.width = width;
    options.height = height;
    options.software = true;
    return Window::open(options);
}

class RendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window = software_window(160, 120); }
    static void TearDownTestSuite() { window.reset(); }
    void SetUp() override { ASSERT_NE(window, nullptr) << "no offscreen window"; }
    Renderer& r() { return window->renderer(); }
    Image frame() { return r().read_pixels(); }
    static inline std::unique_ptr<Window> window;
};

int channel(std::uint8_t v) { return static_cast<int>(v); }

// Paints onto the window (twice: a first copy may learn how SDL places pixels) and into a
// 160 x 120 target, SDL's own road; how many pixels differ in colour.
int window_and_sdl_disagree(Renderer& renderer, const std::function<void()>& paint) {
    paint();
    paint();
    const Image direct = renderer.read_pixels();
    const auto target = renderer.create_target(160, 120);
    if (!target) {
        return -1;
    }
    renderer.push_target(target);
    paint();
    const Image through_sdl = renderer.read_pixels();
    renderer.pop_target();
    int differing = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            const Rgba8 a = direct.get_pixel(x, y);
            const Rgba8 b = through_sdl.get_pixel(x, y);
            differing += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
        }
    }
    return differing;
}

TEST_F(RendererTest, TextureBytesCountWhatIsUploadedUntilItIsFreed) {
    const std::int64_t before = Renderer::texture_bytes();
    const std::int64_t textures = Texture::live_count();
    auto picture = Texture::from_image(Image(8, 4, Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(Texture::live_count(), textures + 1);
    EXPECT_EQ(Renderer::texture_bytes(), before) << "nothing is uploaded before the first draw";
    r().draw_texture(*picture, Vec2{0, 0});
    EXPECT_EQ(Renderer::texture_bytes(), before + 8 * 4 * 4);
    picture->set_image(Image(16, 16, Rgba8{0, 255, 0, 255}));
    r().draw_texture(*picture, Vec2{0, 0});
    EXPECT_EQ(Renderer::texture_bytes(), before + 16 * 16 * 4) << "a new size replaces the old upload";
    auto target = r().create_target(10, 10);
    EXPECT_EQ(Renderer::texture_bytes(), before + 16 * 16 * 4 + 10 * 10 * 4);
    picture.reset();
    target.reset();
    EXPECT_EQ(Renderer::texture_bytes(), before);
    EXPECT_EQ(Texture::live_count(), textures);
}

TEST_F(RendererTest, FillsReadBackAsRealPixels) {
    EXPECT_EQ(window->pixel_size(), (Vec2{160, 120}));
    r().clear({0, 0, 0, 1});
    r().fill_rect({10, 10, 20, 20}, {1, 0, 0, 1});
    r().fill_rect({10, 10, 20, 20}, {0, 0, 1, 0.5f});
    const Image img = frame();
    EXPECT_EQ(img.get_pixel(5, 5), (Rgba8{0, 0, 0, 255}));
    const Rgba8 mixed = img.get_pixel(15, 15);
    EXPECT_NEAR(channel(mixed.r), 127, 2);
    EXPECT_NEAR(channel(mixed.b), 128, 2);
}

// The software frame follows the window to a new size: render targets keep their pixels and
// pictures made from images draw again, on a renderer made anew for the new frame.
TEST_F(RendererTest, TheFrameFollowsTheWindowAndKeepsWhatTargetsHold) {
    const auto own = software_window(64, 48);
    ASSERT_NE(own, nullptr);
    Renderer& renderer = own->renderer();
    EXPECT_TRUE(renderer.is_software());
    const auto kept = renderer.create_target(8, 8);
    ASSERT_NE(kept, nullptr);
    renderer.push_target(kept);
    renderer.clear({1, 0, 0, 1});
    renderer.pop_target();
    const auto green = Texture::from_image(Image(4, 4, Rgba8{0, 255, 0, 255}));
    renderer.draw_texture(*green, Vec2{0, 0});
    SDL_SetWindowSize(own->handle(), 100, 70);
    own->poll_events();
    EXPECT_EQ(own->pixel_size(), (Vec2{100, 70}));
    renderer.clear({0, 0, 0, 1});
    renderer.draw_texture(*kept, Vec2{90, 60});
    renderer.draw_texture(*green, Vec2{0, 0});
    const Image img = renderer.read_pixels();
    EXPECT_EQ(img.width(), 100);
    EXPECT_EQ(img.get_pixel(95, 65), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(img.get_pixel(1, 1), (Rgba8{0, 255, 0, 255}));
    renderer.present();
}

// A picture of translucent drawings, copied premultiplied onto the frame, lands within a level
// or two of the same drawings made straight onto it; a plain alpha copy of it is darker.
TEST_F(RendererTest, APremultipliedPictureLandsAsItsDrawingsWould) {
    const auto ground = Texture::from_image(Image(160, 120, Rgba8{120, 160, 200, 255}));
    const auto drawings = [&](Vec2 at) {
        r().fill_rect({at.x + 4, at.y + 4, 60, 40}, {0.1f, 0.1f, 0.15f, 0.8f});
        r().fill_rect({at.x + 20, at.y + 10, 50, 30}, {1, 0.8f, 0.2f, 0.5f});
        r().fill_circle(at + Vec2{40, 30}, 12, {0.2f, 1, 0.3f, 0.35f});
        r().draw_text(*Font::sans(), "Olá", at + Vec2{8, 8}, TextStyle{.size = 13, .color = {1, 1, 1, 1}});
    };
    const auto base = [&] {
        r().draw_texture(*ground, {0, 0, 160, 120}, {0, 0, 160, 120}, {}, 0.0f, false, false, BlendMode::none);
    };
    base();
    drawings({10, 10});
    const Image straight = frame();
    const auto picture = r().create_target(90, 70);
    ASSERT_NE(picture, nullptr);
    r().push_target(picture);
    r().clear({0, 0, 0, 0});
    drawings({0, 0});
    r().pop_target();
    const auto largest_difference = [&](BlendMode blend) {
        base();
        r().draw_texture(*picture, {0, 0, 90, 70}, {10, 10, 90, 70}, {}, 0.0f, false, false, blend);
        const Image kept = frame();
        int largest = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                const Rgba8 a = straight.get_pixel(x, y);
                const Rgba8 b = kept.get_pixel(x, y);
                largest = std::max({largest, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            }
        }
        return largest;
    };
    EXPECT_LE(largest_difference(BlendMode::premultiplied), 2);
    EXPECT_GT(largest_difference(BlendMode::alpha), 20);
}

// The fog changes single pixels of a drawn picture: the next draw shows them, also when the
// picture changes size.
TEST_F(RendererTest, ReplacedPixelsShowOnTheNextDraw) {
    const auto tex = Texture::from_image(Image(2, 2, Rgba8{255, 0, 0, 255}));
    const FRect src{0, 0, 2, 2};
    const FRect dst{0, 0, 20, 20};
    r().clear({0, 0, 0, 1});
    r().draw_texture(*tex, src, dst);
    EXPECT_EQ(frame().get_pixel(5, 5), (Rgba8{255, 0, 0, 255}));

    Image changed = tex->image();
    changed.set_pixel(0, 0, Rgba8{0, 0, 255, 255});
    const std::uint64_t before = tex->version();
    tex->set_image(std::move(changed));
    EXPECT_EQ(tex->version(), before + 1);
    r().draw_texture(*tex, src, dst);
    Image img = frame();
    EXPECT_EQ(img.get_pixel(5, 5), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(img.get_pixel(15, 15), (Rgba8{255, 0, 0, 255}));

    tex->set_image(Image(4, 4, Rgba8{0, 255, 0, 255}));
    r().draw_texture(*tex, FRect{0, 0, 4, 4}, dst);
    EXPECT_EQ(frame().get_pixel(5, 5), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(tex->width(), 4);
}

TEST_F(RendererTest, ModulateAboveOneBrightens) {
    Image grey(4, 4, Rgba8{100, 100, 100, 255});
    const auto tex = Texture::from_image(grey);
    r().clear({0, 0, 0, 1});
    r().draw_texture(*tex, {0, 0, 4, 4}, {0, 0, 4, 4}, {1, 1, 1, 1});
    r().draw_texture(*tex, {0, 0, 4, 4}, {10, 0, 4, 4}, {2, 1.5f, 0.5f, 1});
    const Image img = frame();
    EXPECT_NEAR(channel(img.get_pixel(1, 1).r), 100, 1);
    EXPECT_NEAR(channel(img.get_pixel(11, 1).r), 200, 2);
    EXPECT_NEAR(channel(img.get_pixel(11, 1).g), 150, 2);
    EXPECT_NEAR(channel(img.get_pixel(11, 1).b), 50, 2);
}

TEST_F(RendererTest, FractionalSourceAndClipAndTargets) {
    Image two(2, 1);
    two.set_pixel(0, 0, Rgba8{255, 0, 0, 255});
    two.set_pixel(1, 0, Rgba8{0, 255, 0, 255});
    const auto tex = Texture::from_image(two);
    r().clear({0, 0, 0, 1});
    // The right half of the picture only: green stretched over the box.
    r().draw_texture(*tex, {1.0f, 0, 1.0f, 1}, {0, 0, 8, 8});
    r().draw_texture(*tex, {1.25f, 0, 0.5f, 1}, {20, 0, 8, 8});
    r().push_clip({40, 0, 4, 4});
    r().fill_rect({30, 0, 30, 30}, {1, 1, 1, 1});
    r().pop_clip();
    const auto target = r().create_target(8, 8);
    ASSERT_NE(target, nullptr);
    r().push_target(target);
    r().clear({0, 0, 1, 1});
    r().pop_target();
    r().draw_texture(*target, {0, 0, 8, 8}, {60, 0, 8, 8});
    const Image img = frame();
    EXPECT_EQ(img.get_pixel(4, 4), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(img.get_pixel(24, 4).g, 255);
    EXPECT_EQ(img.get_pixel(41, 1), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(img.get_pixel(41, 6), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(img.get_pixel(35, 1), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(img.get_pixel(63, 3), (Rgba8{0, 0, 255, 255}));
}

// Plain alpha copies onto the window are mixed by the renderer itself: every alpha, under a
// clip, at an odd width, faded and from a render target, gives the pixels SDL's own blitter
// gives into a render target; a target painted again shows its new pixels.
TEST_F(RendererTest, BlendedCopiesOntoTheWindowMatchSdlsBlitter) {
    Image ground(160, 120);
    Image picture(151, 100);
    std::uint32_t seed = 7;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    for (int y = 0; y < ground.height(); ++y) {
        for (int x = 0; x < ground.width(); ++x) {
            ground.set_pixel(x, y, Rgba8{next(), next(), next(), 255});
        }
    }
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const auto alpha = static_cast<std::uint8_t>((x + y * picture.width()) % 256);
            picture.set_pixel(x, y, Rgba8{next(), next(), next(), alpha});
        }
    }
    const auto ground_tex = Texture::from_image(ground);
    const auto picture_tex = Texture::from_image(picture);
    const auto layer = r().create_target(70, 50);
    ASSERT_NE(layer, nullptr);
    const auto paint_layer = [&](Color under) {
        r().push_target(layer);
        r().clear(under);
        r().draw_texture(*picture_tex, {40, 30, 70, 50}, {0, 0, 70, 50});
        r().pop_target();
    };
    paint_layer(Color{0, 0, 0, 0});
    const auto paint = [&] {
        r().draw_texture(*ground_tex, {0, 0, 160, 120}, {0, 0, 160, 120}, {}, 0.0f, false, false, BlendMode::none);
        r().draw_texture(*picture_tex, {0, 0, 151, 100}, {3, 5, 151, 100});
        r().push_clip({20, 90, 50, 25});
        r().draw_texture(*picture_tex, {10, 0, 60, 40}, {15, 85, 60, 40});
        r().pop_clip();
        r().draw_texture(*layer, {0, 0, 70, 50}, {85, 65, 70, 50});
        // Faded, as stars twinkle.
        r().draw_texture(*picture_tex, {0, 0, 60, 50}, {95, 5, 60, 50}, Color{1, 1, 1, 0.6f});
        r().draw_texture(*layer, {0, 0, 70, 50}, {5, 60, 70, 50}, Color{1, 1, 1, 0.3f});
    };
    EXPECT_EQ(window_and_sdl_disagree(r(), paint), 0);
    paint();
    const Image before = frame();
    EXPECT_NE(before.get_pixel(1, 1), before.get_pixel(50, 50));
    paint_layer(Color{1, 0, 1, 1});
    EXPECT_EQ(window_and_sdl_disagree(r(), paint), 0);
    paint();
    EXPECT_NE(frame().get_pixel(86, 66), before.get_pixel(86, 66));
}

// Opaque copies of a render target onto the window (the world picture) are placed by the
// renderer itself: scaled twice past the edges, fitted at an uneven scale, plain and under a
// clip, and at sixty sizes, places and clips drawn by lot (shrunk too), each pixel shows what SDL
// shows when it copies into a render target.
TEST_F(RendererTest, ScaledPicturesOntoTheWindowMatchSdlsCopy) {
    std::uint32_t seed = 11;
    const auto noise = [&seed](int w, int h) {
        Image image(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                seed = seed * 1664525u + 1013904223u;
                image.set_pixel(x, y, Rgba8{static_cast<std::uint8_t>(seed >> 24), static_cast<std::uint8_t>(seed >> 16),
                                            static_cast<std::uint8_t>(seed >> 8), 255});
            }
        }
        return Texture::from_image(std::move(image));
    };
    const auto ground = noise(160, 120);
    const auto world = r().create_target(81, 61);
    ASSERT_NE(world, nullptr);
    r().push_target(world);
    r().draw_texture(*noise(81, 61), {0, 0, 81, 61}, {0, 0, 81, 61}, {}, 0.0f, false, false, BlendMode::none);
    r().pop_target();
    struct Case {
        FRect dest;
        std::optional<FRect> clip;
    };
    std::vector<Case> cases{{{-1, -1, 162, 122}, {}},
                            {{0, 0, 160, 120}, {}},
                            {{3, 4, 162, 122}, FRect{10, 10, 50, 40}},
                            {{5, 5, 81, 61}, {}},
                            {{-30, 20, 243, 183}, {}}};
    const auto pick = [&seed](int lo, int hi) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(lo + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(hi - lo + 1)));
    };
    for (int i = 0; i < 60; ++i) {
        const FRect dest{pick(-40, 60), pick(-40, 50), pick(30, 260), pick(25, 200)};
        const std::optional<FRect> clip =
            i % 2 == 0 ? std::nullopt : std::optional<FRect>(FRect{pick(0, 60), pick(0, 50), pick(7, 110), pick(5, 80)});
        cases.push_back({dest, clip});
    }
    for (const auto& c : cases) {
        const auto paint = [&] {
            r().draw_texture(*ground, {0, 0, 160, 120}, {0, 0, 160, 120}, {}, 0.0f, false, false, BlendMode::none);
            if (c.clip) {
                r().push_clip(*c.clip);
            }
            r().draw_texture(*world, {0, 0, 81, 61}, c.dest, {}, 0.0f, false, false, BlendMode::none);
            if (c.clip) {
                r().pop_clip();
            }
        };
        EXPECT_EQ(window_and_sdl_disagree(r(), paint), 0) << c.dest.x << "," << c.dest.y << " " << c.dest.w << "x" << c.dest.h;
    }
}

// A waiting clear leaves what opaque whole-pixel copies covered and clears the rest before
// the first draw that could show it; a blended copy covers nothing.
TEST_F(RendererTest, AWaitingClearSparesOnlyWhatOpaqueCopiesCovered) {
    const auto blue = Texture::from_image(Image(4, 4, Rgba8{0, 0, 255, 255}));
    const auto green = Texture::from_image(Image(4, 4, Rgba8{0, 255, 0, 255}));
    const auto target = r().create_target(12, 8);
    ASSERT_NE(target, nullptr);
    r().push_target(target);
    r().clear({1, 1, 1, 1});
    r().clear_beneath({1, 0, 0, 1});
    r().draw_texture(*blue, {0, 0, 4, 4}, {0, 0, 4, 4}, {}, 0.0f, false, false, BlendMode::none);
    r().draw_texture(*blue, {0, 0, 4, 4}, {6, 2, 8, 4}, {}, 0.0f, false, false, BlendMode::none);
    r().draw_texture(*green, {0, 0, 4, 4}, {0, 4, 4, 4}, {}, 0.0f, false, false, BlendMode::alpha);
    const Image img = r().read_pixels();
    r().pop_target();
    EXPECT_EQ(img.get_pixel(1, 1), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(img.get_pixel(11, 5), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(img.get_pixel(5, 1), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(img.get_pixel(8, 7), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(img.get_pixel(1, 5), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(img.get_pixel(5, 5), (Rgba8{255, 0, 0, 255}));
}

TEST_F(RendererTest, CirclesRingsAndPolygonsCoverWhatTheyShould) {
    r().clear({0, 0, 0, 1});
    r().fill_circle({20, 20}, 10, {1, 1, 1, 1});
    r().draw_ring({60, 20}, 10, 2.5f, {1, 1, 1, 1});
    const Vec2 ell[6] = {{90, 10}, {110, 10}, {110, 15}, {95, 15}, {95, 30}, {90, 30}};
    r().fill_polygon(ell, {1, 1, 1, 1});
    r().draw_gradient_quad({120, 0, 40, 10}, {1, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 1, 1});
    const Image img = frame();
    if (const char* dump = std::getenv("QUELMAR_DUMP")) {
        EXPECT_EQ(img.save_png(std::string(dump) + "/shapes.png"), "");
    }
    EXPECT_EQ(img.get_pixel(20, 20).r, 255);
    EXPECT_EQ(img.get_pixel(20, 32).r, 0);
    // Anti-aliased rim: some pixels only partly covered, symmetric left and right.
    int partial = 0;
    for (int x = 5; x < 36; ++x) {
        const int v = img.get_pixel(x, 20).r;
        partial += v > 20 && v < 235;
        EXPECT_NEAR(v, img.get_pixel(39 - x, 20).r, 40) << x;
    }
    EXPECT_GE(partial, 2);
    EXPECT_GT(img.get_pixel(70, 20).r, 200);
    EXPECT_EQ(img.get_pixel(60, 20).r, 0);
    EXPECT_EQ(img.get_pixel(92, 25).r, 255);
    EXPECT_EQ(img.get_pixel(105, 25).r, 0);
    EXPECT_GT(img.get_pixel(140, 1).r, img.get_pixel(140, 8).r);
}

// A name with an edge is one copy of one picture, within four levels of the five copies it
// replaces (four dark ones a pixel off each way, then the name), at scale 1 and 2.
TEST_F(RendererTest, AnEdgedNameIsOneCopyOfItsFiveCopies) {
    const auto font = Font::sans();
    ASSERT_TRUE(font && font->ok());
    const Color gold{1, 0.85f, 0.4f, 1};
    for (const float scale : {1.0f, 2.0f}) {
        const auto shot = [&](bool one_copy) {
            r().clear({0.3f, 0.5f, 0.3f, 1});
            r().set_transform(Transform2D{{scale, scale}, {3, 4}});
            const Vec2 at{6, 9};
            if (one_copy) {
                r().draw_text(*font, "Guarda Ágata", at, TextStyle{.size = 10, .color = gold, .edge_color = {0, 0, 0, 1}});
            } else {
                for (const Vec2 d : {Vec2{-1, 0}, Vec2{1, 0}, Vec2{0, -1}, Vec2{0, 1}}) {
                    r().draw_text(*font, "Guarda Ágata", at + d, TextStyle{.size = 10, .color = {0, 0, 0, 1}});
                }
                r().draw_text(*font, "Guarda Ágata", at, TextStyle{.size = 10, .color = gold});
            }
            r().set_transform({});
            return frame();
        };
        const Image five = shot(false);
        const Image one = shot(true);
        const Rgba8 ground = five.get_pixel(0, 0);
        int largest = 0;
        int inked = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                const Rgba8 a = five.get_pixel(x, y);
                const Rgba8 b = one.get_pixel(x, y);
                largest = std::max({largest, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                inked += b == ground ? 0 : 1;
            }
        }
        EXPECT_LE(largest, 4) << "scale " << scale;
        EXPECT_GT(inked, 100) << "the name and its edge at scale " << scale;
    }
}

// A box rounded to a circle repeats the point where two corners meet: its middle fills all
// the same (the touch buttons are such boxes).
TEST_F(RendererTest, ABoxRoundedToACircleFillsItsMiddle) {
    r().clear({0, 0, 0, 1});
    StyleBoxFlat round;
    round.bg_color = Color{1, 1, 1, 1};
    round.border_color = Color{1, 0, 0, 1};
    round.set_border_width_all(2);
    round.set_corner_radius_all(20);
    round.anti_aliasing = true;
    round.draw(r(), {10, 10, 40, 40});
    const Image img = frame();
    EXPECT_EQ(img.get_pixel(30, 30), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(img.get_pixel(22, 38), (Rgba8{255, 255, 255, 255}));
    EXPECT_GT(img.get_pixel(30, 11).r, 200);  // the rim
    EXPECT_EQ(img.get_pixel(12, 12).r, 0);    // outside the circle
}

// A box seen often enough is kept as a picture by the renderer that drew it; another
// renderer paints its own, and what one keeps the other never sees.
TEST_F(RendererTest, EachRendererKeepsItsOwnPicturesOfBoxes) {
    const auto own = software_window(64, 64);
    ASSERT_NE(own, nullptr);
    StyleBoxFlat box;
    box.bg_color = Color{0, 0, 1, 1};
    box.border_color = Color{1, 1, 0, 1};
    box.set_border_width_all(2);
    box.set_corner_radius_all(6);
    for (Renderer* renderer : {&own->renderer(), &r()}) {
        for (int drawn = 0; drawn < 3; ++drawn) {
            renderer->clear({0, 0, 0, 1});
            box.draw(*renderer, {8, 8, 40, 30});
        }
        const Image img = renderer->read_pixels();
        EXPECT_EQ(img.get_pixel(28, 23), (Rgba8{0, 0, 255, 255}));
        EXPECT_GT(img.get_pixel(28, 9).r, 200);  // the border
        EXPECT_EQ(img.get_pixel(4, 4), (Rgba8{0, 0, 0, 255}));
    }
    own->renderer().kept<int>() = 7;
    EXPECT_EQ(r().kept<int>(), 0);
}

TEST_F(RendererTest, TextDrawsWithFallbackGlyphs) {
    const auto font = Font::sans();
    ASSERT_TRUE(font->ok());
    for (const char* symbols : {"☀", "☾", "✕", "☠", "◈", "◆", "✔", "★", "☆", "•", "⇧", "⚔", "♥", "✦", "●", "◉", "➤",
                                "⚠", "—", "–", "…", "ç", "ã", "é", "Ô"}) {
        std::size_t i = 0;
        const std::string_view s(symbols);
        EXPECT_TRUE(font->has_glyph(utf8_next(s, i))) << symbols;
        EXPECT_GT(font->text_width(s, 14), 0) << symbols;
    }
    EXPECT_EQ(Font::clamp_size(3), 7);
    EXPECT_EQ(Font::clamp_size(200), 92);
    EXPECT_GT(font->text_width("Olá mundo", 20), font->text_width("Olá mundo", 10));
    r().clear({0, 0, 0, 1});
    TextStyle style;
    style.size = 20;
    style.outline_size = 4;
    style.outline_color = {1, 0, 0, 1};
    r().draw_text(*font, "⚔ Olá", {4, 4}, style);
    const Image img = frame();
    int white = 0;
    int red = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 100; ++x) {
            const Rgba8 p = img.get_pixel(x, y);
            white += p.r > 200 && p.g > 200;
            red += p.r > 200 && p.g < 60;
        }
    }
    EXPECT_GT(white, 30);
    EXPECT_GT(red, 30);
}

TEST_F(RendererTest, TintDarkensTheWorldOnlyAndLightsAddBack) {
    ManualClock clock;
    SceneTree tree(clock);
    Viewport viewport(tree);
    viewport.set_size({160, 120});
    auto* ground = tree.root().add<CanvasItem>("ground");
    ground->set_draw_callback([](Renderer& rr) { rr.fill_rect({-1000, -1000, 2000, 2000}, {0.8f, 0.8f, 0.8f, 1}); });
    auto* camera = tree.root().add<Camera>();
    camera->set_position({100, 100});
    camera->set_zoom({2, 2});
    camera->make_current();
    auto* marker = tree.root().add<CanvasItem>("marker");
    marker->set_position({100, 100});
    marker->set_draw_callback([](Renderer& rr) { rr.fill_rect({0, 0, 2, 2}, {1, 0, 0, 1}); });
    auto* light = tree.root().add<PointLight>();
    light->set_position({130, 100});
    light->set_radius(10);
    light->set_color({1, 1, 1, 1});
    auto* hud = tree.root().add<CanvasLayer>(1);
    hud->add<ColorRect>(Color{0.8f, 0.8f, 0.8f, 1})->set_rect({0, 100, 20, 20});
    viewport.set_world_tint({0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(camera->world_to_screen({100, 100}, viewport.size()), (Vec2{80, 60}));
    EXPECT_EQ(camera->screen_to_world({0, 0}, viewport.size()), (Vec2{60, 70}));
    viewport.draw(r());
    const Image img = frame();
    if (const char* dump = std::getenv("QUELMAR_DUMP")) {
        EXPECT_EQ(img.save_png(std::string(dump) + "/tint.png"), "");
    }
    EXPECT_EQ(img.get_pixel(81, 61).g, 0);           // the marker, at the screen centre, zoomed
    EXPECT_NEAR(channel(img.get_pixel(81, 61).r), 128, 2);
    EXPECT_NEAR(channel(img.get_pixel(10, 10).r), 102, 2);  // tinted world
    EXPECT_NEAR(channel(img.get_pixel(10, 110).r), 204, 2); // the interface is not tinted
    EXPECT_GT(img.get_pixel(140, 60).r, 160);          // the light's centre adds back
}

// A light map multiplies a target's pixels; what is drawn on it after the multiply, and the
// target painted again on the next frame, still show in its copies.
TEST_F(RendererTest, AMultipliedTargetKeepsWhatIsDrawnAfterIt) {
    const auto target = r().create_target(40, 30);
    ASSERT_NE(target, nullptr);
    const std::vector<std::uint32_t> half(40 * 30, 0xff808080u);
    for (const Color ground : {Color{0.8f, 0.8f, 0.8f, 1}, Color{0.4f, 0.4f, 0.4f, 1}}) {
        r().push_target(target);
        r().fill_rect({0, 0, 40, 30}, ground);
        r().multiply_target(half, 40, 30);
        r().fill_rect({0, 0, 4, 4}, {1, 0, 0, 1});  // a mark over the multiplied picture
        r().pop_target();
        r().clear({0, 0, 0, 1});
        r().draw_texture(*target, {0, 0, 40, 30}, {0, 0, 80, 60}, Color{1, 1, 1, 1}, 0.0f, false, false,
                         BlendMode::none);
        const Image img = frame();
        SCOPED_TRACE(ground.r);
        EXPECT_EQ(img.get_pixel(2, 2), (Rgba8{255, 0, 0, 255}));
        EXPECT_NEAR(channel(img.get_pixel(40, 40).g), std::lround(ground.g * 255 * 128 / 255), 2);
    }
}

TEST_F(RendererTest, ContentScaleAndTypewriterText) {
    ManualClock clock;
    SceneTree tree(clock);
    Viewport viewport(tree);
    viewport.set_size({80, 60});
    viewport.set_content_scale(2.0f);
    auto* hud = tree.root().add<CanvasLayer>(1);
    hud->add<ColorRect>(Color{1, 0, 0, 1})->set_rect({0, 0, 10, 10});
    auto* text = hud->add<RichTextLabel>("[color=#ffffff]MMMM MMMM[/color]");
    text->set_rect({0, 20, 80, 40});  // both lines whole: a line cut by the edge is left out
    const auto lit = [&](const Image& img) {
        int n = 0;
        for (int y = 40; y < 100; ++y) {
            for (int x = 0; x < 160; ++x) {
                n += img.get_pixel(x, y).g > 128;
            }
        }
        return n;
    };
    text->set_visible_ratio(0);
    viewport.draw(r());
    Image img = frame();
    EXPECT_EQ(img.get_pixel(19, 19).r, 255);
    EXPECT_EQ(img.get_pixel(21, 21).r, 0);
    EXPECT_EQ(lit(img), 0);
    text->set_visible_ratio(0.5f);
    viewport.draw(r());
    const int half = lit(frame());
    text->set_visible_ratio(1);
    viewport.draw(r());
    const int all = lit(frame());
    EXPECT_GT(half, 0);
    EXPECT_GT(all, half);
    // The pointer in interface coordinates finds the rectangle at half the pixel position.
    EXPECT_NE(viewport.control_at({9, 9}), nullptr);
}

// A log that follows its newest line shows only whole lines: the oldest one, cut by the top,
// is left out rather than drawn on the frame above the text.
TEST_F(RendererTest, FollowingTextLeavesOutTheLineCutAtItsTop) {
    ManualClock clock;
    SceneTree tree(clock);
    Viewport viewport(tree);
    viewport.set_size({160, 120});
    auto* hud = tree.root().add<CanvasLayer>(1);
    auto* text = hud->add<RichTextLabel>("[color=#ffffff]MMMM\nMMMM\nMMMM\nMMMM\nMMMM[/color]");
    text->add_theme_font_size_override("normal_font_size", 12);
    text->set_scroll_following(true);
    const float line = static_cast<float>(Font::sans()->line_height(12));
    text->set_rect({0, 20, 160, std::floor(line * 2.5f)});
    viewport.draw(r());
    const Image img = frame();
    const auto lit_rows = [&](int from, int to) {
        int n = 0;
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < 160; ++x) {
                n += img.get_pixel(x, y).g > 128;
            }
        }
        return n;
    };
    const int top = 20;
    const int bottom = top + static_cast<int>(std::floor(line * 2.5f));
    // The half line at the top stays empty; the two newest lines fill the rest.
    EXPECT_EQ(lit_rows(top, top + static_cast<int>(line / 2) - 1), 0);
    EXPECT_GT(lit_rows(top + static_cast<int>(line / 2), bottom), 0);
}

}  // namespace
}  // namespace quelmar
