// The render check of house furnishing: a forged house of Aurora furnished offline, the hero
// inside and the bed's placement preview, drawn offscreen at 1280 x 720 and zoom 2. The picture
// goes to "artifacts/" beside the test for people to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/camera.hpp"
#include "engine/files.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "game/game.hpp"
#include "map/render_scene.hpp"
#include "support/temp_dir.hpp"
#include "world/dev/world_dev_seam.hpp"
#include "world/house_deco.hpp"
#include "world/world.hpp"
#include "world/world_loader.hpp"
#include "world_rig.hpp"

namespace quelmar::test {
namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

// A machine without a video driver, sprite pack or map skips the test instead of failing it. The
// steps run in order of need: window, sprites, map, viewport and then the world.
class DecoRender : public ::testing::Test {
protected:
    void SetUp() override {
        window = Window::open(Window::Options{"Quelmar", WIDTH, HEIGHT, true, false});
        if (!window) {
            GTEST_SKIP() << "no offscreen video driver";
        }
        if (const std::string e = rig.things.load(data_dir()); !e.empty()) {
            GTEST_SKIP() << "no forged sprite pack: " << e;
        }
        auto bundle = WorldLoader::load_now(WorldLoader::default_map_path(), &rig.things);
        if (!bundle->map) {
            GTEST_SKIP() << "no forged map";
        }
        viewport = std::make_unique<Viewport>(rig.tree);
        viewport->set_size(Vec2{WIDTH, HEIGHT});
        rig.tree.set_viewport(viewport.get());
        rig.game.new_game("Teste", "guerreiro");
        // With the intro unseen, the prologue would open when the world starts.
        rig.game.seen_intro = true;
        world = rig.enter(std::move(bundle));
        ASSERT_TRUE(world->started());
    }
    void TearDown() override {
        // TearDown also runs after a skip, and then no world was entered.
        if (world != nullptr) {
            rig.leave(world);
        }
        // The tree holds a plain pointer to the viewport, which is destroyed before the rig, so
        // the pointer is cleared first.
        rig.tree.set_viewport(nullptr);
    }
    Image shoot(const std::string& name) { return test::view::shoot_artifact(*viewport, window->renderer(), name); }
    Rgba8 pixel_of_tile(const Image& shot, GridPoint t, int dx, int dy) const {
        // Tiles are 32 world units wide. Tile (10, 5) with an offset of (3, 16) is the world point
        // (323, 176), which the camera then maps to a screen pixel.
        const Vec2 s = world->camera()->world_to_screen(Vec2{32.0f * t.x + dx, 32.0f * t.y + dy}, Vec2{WIDTH, HEIGHT});
        return shot.get_pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    TempDir dir;
    WorldRig rig{dir.path()};
    std::unique_ptr<Window> window;
    std::unique_ptr<Viewport> viewport;
    World* world = nullptr;
};

TEST_F(DecoRender, AFurnishedHouseWithTheBedsPreview) {
    World& w = *world;
    testing::internal::CaptureStdout();
    WorldDevSeam::deco_test(w, "Aurora,4");
    testing::internal::GetCapturedStdout();
    HouseDeco& deco = *w.deco;
    ASSERT_TRUE(deco.active);
    ASSERT_FALSE(deco.offline_data.begin()->second.furn.empty()) << "furniture in the house";
    const HouseDeco::Preview preview = deco.preview();
    // The bed covers two tiles. The second one is sampled below.
    ASSERT_EQ(preview.ghost.size(), 2u);
    EXPECT_TRUE(preview.fits);
    // 40 steps of a twentieth of a second let two seconds of world time pass before the first
    // picture.
    for (int i = 0; i < 40; ++i) {
        rig.advance(1.0 / 20.0);
    }
    const GridPoint foot = preview.ghost[1].tile;
    // Switching the mode off takes the preview out of the picture. The rig does not advance
    // between the two shots, so the scene behind them stays the same.
    deco.active = false;
    const Image bare = shoot("furnished_house_no_preview.png");
    deco.active = true;
    const Image shot = shoot("furnished_house_preview.png");
    // The ghost tints the floor it covers green.
    const Rgba8 before = pixel_of_tile(bare, foot, 3, 16);
    const Rgba8 after = pixel_of_tile(shot, foot, 3, 16);
    // Green minus red is compared with the same pixel of the bare floor, so the floor's own colour
    // does not matter. The channels widen to int, so a negative difference is fine.
    EXPECT_GT(after.g - after.r, before.g - before.r) << "a green ghost";
}

}  // namespace
}  // namespace quelmar
