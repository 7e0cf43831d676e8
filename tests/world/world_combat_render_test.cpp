// The render check of a fight: the world drawn offscreen at 1280 x 720 and zoom 2 with a
// targeted goblin, damage numbers, an arrow in flight, a ground attack and a condition. The
// picture goes to "artifacts/" beside the test for people to look at.
#include <filesystem>

#include "engine/camera.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "map/render_scene.hpp"
#include "world/combat_rules.hpp"
#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr TilePos HERO{50, 35, 7};

class CombatRenderTest : public WorldTest {
protected:
    std::unique_ptr<Window> window;
    std::unique_ptr<Viewport> viewport;

    // Returns false when no window can be opened, which the test turns into a skip. After a
    // success the tree holds a plain pointer to the viewport.
    bool open() {
        window = Window::open(Window::Options{"Quelmar", WIDTH, HEIGHT, true, false});
        if (!window) {
            return false;
        }
        viewport = std::make_unique<Viewport>(tree);
        viewport->set_size(Vec2{WIDTH, HEIGHT});
        tree.set_viewport(viewport.get());
        return true;
    }

    // The base teardown runs first, with the viewport still set. The tree then lets go of it
    // before this class's members are destroyed and the pointer would dangle.
    void TearDown() override {
        WorldTest::TearDown();
        tree.set_viewport(nullptr);
    }

    Image shoot(const std::string& name) { return test::view::shoot_artifact(*viewport, window->renderer(), name); }

    // Reads the middle of a tile, which is 32 world pixels wide: tile (50, 35) gives world point
    // (1616, 1136), which the camera turns into a screen position.
    Rgba8 pixel_of_tile(const Image& shot, TilePos t) const {
        const Vec2 s = world->camera()->world_to_screen(Vec2{32.0f * t.x + 16, 32.0f * t.y + 16}, Vec2{WIDTH, HEIGHT});
        return shot.get_pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
};

TEST_F(CombatRenderTest, AFightOnScreen) {
    if (!open()) {
        GTEST_SKIP() << "no offscreen video driver";
    }
    game.new_game("Teste", "arqueiro");
    game.seen_intro = true;
    game.pos = HERO;
    World& w = start();
    w.player->apply_appearance(Json{{"look", view::HERO_LOOK}});
    w.spawns.push_back(LiveSpawn{});
    w.spawns.back().point = SpawnPoint{TilePos{HERO.x + 2, HERO.y - 1, 7}, "Goblin", 2, 60};
    Creature* goblin = w.spawn(w.spawns.back());
    ASSERT_NE(goblin, nullptr);
    // The goblin's next thought lies far beyond the frames drawn here, so it stays where the
    // picture expects it.
    w.meta_of(*goblin)->think = 1e9;
    goblin->hp = goblin->max_hp * 2 / 5;
    w.set_target(goblin);
    const TilePos centre{HERO.x - 4, HERO.y - 2, 7};
    w.rules->show_telegraph(centre, 2, 1.4, "Chefe", -1);
    w.rules->apply("veneno", 40);
    // The manual clock and the process step move by the same 70 ms. The calls below add up to 4 +
    // 4 + 2 = 10 frames, or 0.7 s, which is half of the 1.4 s ground attack.
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            clock.advance_ms(70);
            things.process(0.07);
            frame();
        }
    };
    w.show_damage(*goblin, 17);
    frames(4);
    w.show_damage(*goblin, 0);
    frames(4);
    FX::missile(*w.view, things, TilePos{HERO.x - 6, HERO.y + 3, 7}, TilePos{HERO.x + 8, HERO.y + 3, 7},
                view::ARROW_MISSILE);
    frames(2);
    ASSERT_EQ(w.rules->telegraphs.size(), 1u);
    EXPECT_NEAR(w.rules->telegraphs[0].drawing.get()->opacity, 0.425f, 0.01f) << "half-way";

    const Image shot = shoot("combat_fight.png");
    // The attack is centred on (46, 33) with radius 2, so (47, 34) lies inside it, while the grass
    // sample at (54, 37) is eight columns from the centre.
    const Rgba8 red = pixel_of_tile(shot, TilePos{centre.x + 1, centre.y + 1, 7});
    const Rgba8 grass = pixel_of_tile(shot, TilePos{HERO.x + 4, HERO.y + 2, 7});
    EXPECT_GT(red.r, red.g + 40) << "the ground attack reddens its tiles";
    EXPECT_GT(grass.g, grass.r) << "grass elsewhere";
    EXPECT_GT(red.r, grass.r);
}

}  // namespace
}  // namespace quelmar::test::world
