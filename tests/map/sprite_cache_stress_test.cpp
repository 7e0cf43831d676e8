/*
 * Runs the picture caches of one Things catalogue from two threads at once: a worker builds icons,
 * outfits, missiles and wall colours while the main thread draws many of the same ones through the
 * shared SpriteTextures. All drawing stays on the main thread, and the worker reports back through
 * two atomics. A second test uses no threads and checks that catalogues do not share pictures and
 * that a reload drops the old ones.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/window.hpp"
#include "map/creature.hpp"
#include "map/fx.hpp"
#include "map/roofs.hpp"
#include "map/sprite_cache.hpp"
#include "map/things_item_images.hpp"
#include "view_fixture.hpp"

namespace quelmar {
namespace {

using namespace test::view;

constexpr int ROUNDS = 60;

// The shade repeats every 7 rounds and the callers' last build_outfit argument every 4, so 28
// combinations come up before the first returns. Over 60 rounds the worker thus asks both for new
// outfits and for ones it has requested before.
std::vector<Color> colours_of_round(int round) {
    const float shade = static_cast<float>(round % 7) / 7.0f;
    return {Color{shade, 0.2f, 0.3f}, Color{0.4f, shade, 0.1f}, Color{}, Color{0.9f, 0.9f, shade}};
}

// The world loads on a worker: it builds item icons and outfit frames (and the effect and roof
// pictures) while the main loop draws the same ones. Run under ThreadSanitizer as well.
TEST(SpriteCacheStress, AWorkerBuildsIconsAndOutfitsWhileTheMainLoopDraws) {
    Things things;
    load(things);
    const auto window = Window::open(Window::Options{"Quelmar", 320, 240, true, false});
    if (!window) {
        GTEST_SKIP() << "no offscreen video driver";
    }
    Renderer& renderer = window->renderer();
    SpriteTextures& textures = things.sprite_cache().textures;
    const ThingsItemImages item_images(things);
    const std::vector<int> icon_ids{GRASS, STONE, WALL, BARREL, CRATE, TORCH, TREE, LAMP, ROOF};

    std::atomic<bool> done{false};
    // Failures are only counted on the worker and checked once after the join, so one broken
    // picture does not print a message every round.
    std::atomic<int> missing{0};
    std::thread worker([&] {
        for (int round = 0; round < ROUNDS; ++round) {
            for (const int id : icon_ids) {
                const auto icon = item_images.item_sprite(id);
                const SpriteView view = things.item_texture(id);
                if (!icon || !textures.of(view.image)) {
                    missing.fetch_add(1);
                }
            }
            if (things.build_outfit(HERO_LOOK, colours_of_round(round), round % 4)->empty() ||
                Creature::whitened_outfit(things, GOBLIN_LOOK) == nullptr) {
                missing.fetch_add(1);
            }
            // The result is dropped, as building it alongside the drawing is the point. The two
            // indices step through all nine pairs in nine rounds.
            FX::missile_texture(things, ARROW_MISSILE, round % 3, (round / 3) % 3);
            Roofs::wall_color(things, WALL);
        }
        done.store(true);
    });

    int frames = 0;
    // Draws for as long as the worker runs, and at least three frames even if it finishes before
    // the loop starts.
    while (!done.load() || frames < 3) {
        renderer.clear(Color{0, 0, 0, 1});
        float x = 0;
        for (const int id : icon_ids) {
            textures.draw_at(renderer, things.item_texture(id), Vec2{x, 0});
            x += 32;
        }
        const auto hero = things.build_outfit(HERO_LOOK, colours_of_round(frames), frames % 4);
        for (const auto& direction : hero->dirs) {
            for (const SpriteView& frame : direction) {
                textures.draw_at(renderer, frame, Vec2{x, 40});
            }
        }
        // Both checks come before front(), which is undefined on an empty container.
        if (const auto ghost = Creature::whitened_outfit(things, GOBLIN_LOOK); ghost && !ghost->empty()) {
            textures.draw_at(renderer, ghost->dirs.front().front(), Vec2{0, 80});
        }
        textures.draw_at(renderer, FX::missile_texture(things, ARROW_MISSILE, frames % 3, 1), Vec2{40, 80});
        renderer.present();
        ++frames;
    }
    // The worker uses this function's locals by reference, so it must end before they go, and the
    // count is final only after this.
    worker.join();
    EXPECT_EQ(missing.load(), 0);
    EXPECT_EQ(Creature::whitened_outfit(things, GOBLIN_LOOK), Creature::whitened_outfit(things, GOBLIN_LOOK))
        << "made once and held";
}

// Each catalogue keeps its own pictures: a second one side by side shares nothing.
TEST(SpriteCacheStress, TwoCataloguesSideBySideKeepTheirOwnPictures) {
    Things first;
    Things second;
    load(first);
    load(second);
    const auto a = Creature::whitened_outfit(first, GOBLIN_LOOK);
    const auto b = Creature::whitened_outfit(second, GOBLIN_LOOK);
    ASSERT_TRUE(a && b);
    // Compares the handles, not the pixels: both catalogues were loaded the same way, so the
    // pictures may look alike and still have to be separate objects.
    EXPECT_NE(a, b);
    EXPECT_NE(FX::missile_texture(first, ARROW_MISSILE, 2, 1).image, FX::missile_texture(second, ARROW_MISSILE, 2, 1).image);
    // Asking the second catalogue in between must not have replaced what the first one holds.
    EXPECT_EQ(a, Creature::whitened_outfit(first, GOBLIN_LOOK));
    load(first);  // a reload empties what was made from the old sheets
    EXPECT_NE(a, Creature::whitened_outfit(first, GOBLIN_LOOK));
}

}  // namespace
}  // namespace quelmar
