#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/camera.hpp"
#include "engine/clock.hpp"
#include "engine/scene_tree.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "map/creature.hpp"
#include "map/day_night.hpp"
#include "map/map_view.hpp"
#include "view_fixture.hpp"

// An offscreen window at 1280 x 720 with the world as the game sets it up: a renderer of the
// player's floor, a darkened one of floor 7 beneath it for upper floors, the player, a camera
// at zoom 2 and the world clock. The render tests take pictures of it and read their pixels;
// the pictures go to "artifacts/" beside the test for people to look at.
namespace quelmar::test::view {

inline float luminance(Rgba8 p) { return 0.3f * p.r + 0.59f * p.g + 0.11f * p.b; }

// Draws the viewport and keeps the picture as "artifacts/<name>" beside the test.
inline Image shoot_artifact(Viewport& viewport, Renderer& renderer, const std::string& name) {
    viewport.draw(renderer);
    Image shot = renderer.read_pixels();
    const auto folder = std::filesystem::current_path() / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(shot.save_png(folder / name), "");
    return shot;
}

class RenderScene {
public:
    static constexpr int WIDTH = 1280;
    static constexpr int HEIGHT = 720;

    // False when there is no offscreen video driver. The catalogue and the map outlive the scene.
    bool open(Things& catalogue, const MapData& map, int hero_look) {
        things = &catalogue;
        window = Window::open(Window::Options{"Quelmar", WIDTH, HEIGHT, true, false});
        if (!window) {
            return false;
        }
        viewport = std::make_unique<Viewport>(tree);
        viewport->set_size(Vec2{WIDTH, HEIGHT});
        tree.set_viewport(viewport.get());

        world_node = tree.root().add<CanvasItem>("World");
        below = world_node->add<MapView>(catalogue, tileset);
        below->set_map(&map);
        below->set_floor(7);
        below->set_roofs_enabled(false);
        below->set_modulate(Color{0.55f, 0.55f, 0.6f});
        below->hide();
        view = world_node->add<MapView>(catalogue, tileset);
        view->set_map(&map);
        town.map_data = &map;
        town.view = view;
        town.catalogue = &catalogue;

        hero = view->add<Creature>(catalogue, &town, hero_look);
        hero->is_player = true;
        town.hero = hero;

        camera = world_node->add<Camera>();
        camera->set_zoom(Vec2{2, 2});
        camera->make_current();
        day_night = world_node->add<DayNight>(town);
        return true;
    }

    Creature* add_creature(int look, const std::string& name, TilePos at) {
        auto* c = view->add<Creature>(*things, &town, look);
        c->display_name = name;
        c->set_tile(at);
        return c;
    }

    // The player on a tile, the renderers and the camera following as the world does it.
    void place_hero(TilePos at) {
        hero->set_tile(at);
        const bool upper = at.z < 7;
        view->set_floor(at.z);
        view->update_view(at.x, at.y);
        view->update_roof(at);
        below->set_visible(upper);
        if (upper) {
            below->update_view(at.x, at.y);
        }
        look_at(Vec2{32.0f * at.x + 16, 32.0f * at.y + 16});
        day_night->refresh();
    }
    void look_at(Vec2 world) { camera->set_position(world); }
    void set_minutes(double minutes) {
        town.minutes = minutes;
        day_night->refresh();
    }

    // A few frames so every queued chunk loads and the slides are under way, then the picture.
    Image shoot(const std::string& name) {
        for (int i = 0; i < 12; ++i) {
            time.advance_ms(16);
            things->process(0.016);
            tree.frame();
        }
        return shoot_artifact(*viewport, window->renderer(), name);
    }

    Vec2 screen_of(Vec2 world) const { return camera->world_to_screen(world, Vec2{WIDTH, HEIGHT}); }
    Rgba8 pixel_at_world(const Image& shot, Vec2 world) const {
        const Vec2 s = screen_of(world);
        return shot.get_pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    std::unique_ptr<Window> window;
    ManualClock time;
    GroundTileset tileset;
    TownWorld town;
    SceneTree tree{time};
    std::unique_ptr<Viewport> viewport;
    Things* things = nullptr;
    CanvasItem* world_node = nullptr;
    MapView* below = nullptr;
    MapView* view = nullptr;
    Creature* hero = nullptr;
    Camera* camera = nullptr;
    DayNight* day_night = nullptr;
};

}  // namespace quelmar::test::view
