// Renders a small town square offscreen, by day, by night and from inside houses, and checks
// a few pixels. The pictures are written to "artifacts/" beside the test for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/camera.hpp"
#include "engine/clock.hpp"
#include "engine/files.hpp"
#include "engine/scene_tree.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "map/creature.hpp"
#include "map/day_night.hpp"
#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "view_fixture.hpp"

namespace quelmar {
namespace {

using namespace test::view;

class TownWorld : public CreatureWorld, public DayNightWorld {
public:
    bool can_enter(TilePos, const Creature&) override { return true; }
    void move_creature(Creature&, TilePos) override {}
    void show_damage(Creature&, int) override {}
    const MapData* map() const override { return map_data; }

    double world_minutes() const override { return minutes; }
    void set_world_minutes(double m) override { minutes = m; }
    Creature* player() const override { return hero; }
    MapView* map_view() const override { return view; }
    const Things& things() const override { return *catalogue; }
    bool night_light() const override { return true; }

    const MapData* map_data = nullptr;
    double minutes = 720;
    Creature* hero = nullptr;
    MapView* view = nullptr;
    const Things* catalogue = nullptr;
};

// The ids the town is built from: the hand-drawn test catalogue's, or the forged pack's.
struct TownIds {
    int grass, stone, water, sand_edge, wood, wall_h, wall_v, wall_corner, wall_window, roof, upper_roof;
    int arch, torch, barrel, crate, tree, lamp;
    int hero, goblin, missile, effect;
    std::vector<int> sand_edge_over_grass;  // the ids of the tile north of the pond
};

const TownIds FIXTURE_IDS{GRASS, STONE, WATER, SAND_EDGE, WOOD_FLOOR, WALL, WALL, WALL, WALL, ROOF, ROOF,
                          ARCH, TORCH, BARREL, CRATE, TREE, LAMP, HERO_LOOK, GOBLIN_LOOK, ARROW_MISSILE,
                          SPARK_EFFECT, {GRASS, SAND_EDGE}};
// Forged: grass 101, flagstones 146, deep water 4600 with its coast, planks 167, the stone wall
// style, roof tiles, a lit torch, a lamp post, a fountain and trees.
const TownIds FORGED_IDS{101, 146, 4600, 4610, 167, 535, 534, 537, 541, 180, 182, 4655, 1178, 1110, 1109, 1505, 1167,
                         20, 7, 5, 3, {4600, 4612}};

// The square: a temple with a pitched roof, a two-storey house, a pond, torches, trees.
void build_town(MapData& map, const TownIds& id) {
    for (int y = 94; y <= 112; ++y) {
        for (int x = 96; x <= 124; ++x) {
            put(map, x, y, 7, {id.grass});
        }
    }
    for (int y = 102; y <= 108; ++y) {
        for (int x = 103; x <= 118; ++x) {
            put(map, x, y, 7, {id.stone});
        }
    }
    for (int y = 104; y <= 106; ++y) {
        for (int x = 98; x <= 101; ++x) {
            put(map, x, y, 7, {id.water});
        }
    }
    for (int x = 98; x <= 101; ++x) {
        put(map, x, 103, 7, id.sand_edge_over_grass);
    }
    // The temple: walls round a wooden floor, a door to the south, the roof on floor 6.
    for (int y = 98; y <= 101; ++y) {
        for (int x = 105; x <= 111; ++x) {
            const bool edge = x == 105 || x == 111 || y == 98 || y == 101;
            const bool door = x == 108 && y == 101;
            const bool side = x == 105 || x == 111;
            const bool corner = side && (y == 98 || y == 101);
            const int wall = corner ? id.wall_corner : side ? id.wall_v : (y == 101 && x == 106) ? id.wall_window : id.wall_h;
            if (edge && !door) {
                put(map, x, y, 7, {id.wood, wall});
            } else {
                put(map, x, y, 7, {id.wood});
            }
            put(map, x, y, 6, {id.roof, id.wall_h});
        }
    }
    // The two-storey house: its upper floor on 6, its roof on 5.
    for (int y = 97; y <= 100; ++y) {
        for (int x = 114; x <= 118; ++x) {
            const bool edge = x == 114 || x == 118 || y == 97 || y == 100;
            const int wall = x == 114 || x == 118 ? id.wall_v : id.wall_h;
            put(map, x, y, 7, edge && x != 116 ? std::vector<int>{id.wood, wall} : std::vector<int>{id.wood});
            put(map, x, y, 6, edge && y == 97 ? std::vector<int>{id.wood, id.wall_h} : std::vector<int>{id.wood});
            put(map, x, y, 5, {id.upper_roof});
        }
    }
    put(map, 108, 102, 7, {id.stone, id.arch});
    put(map, 103, 107, 7, {id.stone, id.torch});
    put(map, 117, 103, 7, {id.stone, id.torch});
    put(map, 113, 104, 7, {id.stone, id.barrel, id.barrel, id.crate});
    put(map, 112, 107, 7, {id.stone, id.crate});
    put(map, 101, 100, 7, {id.grass, id.tree});
    put(map, 121, 107, 7, {id.grass, id.tree});
    put(map, 123, 101, 7, {id.grass, id.tree});
    put(map, 116, 99, 6, {id.wood, id.lamp});
}

float luminance(Rgba8 p) { return 0.3f * p.r + 0.59f * p.g + 0.11f * p.b; }

// Run with the hand-drawn catalogue (false) and with the forged sprite pack (true).
class MapRender : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        forged = GetParam();
        if (forged) {
            if (!things.load(data_dir()).empty()) {
                GTEST_SKIP() << "no forged sprite pack in " << data_dir();
            }
            ids = FORGED_IDS;
        } else {
            load(things);
            ids = FIXTURE_IDS;
        }
        window = Window::open(Window::Options{"Quelmar", 1280, 720, true, false});
        if (!window) {
            GTEST_SKIP() << "no offscreen video driver";
        }
        flags = flags_of(things);
        map.set_item_flags(&flags);
        build_town(map, ids);
        viewport = std::make_unique<Viewport>(tree);
        viewport->set_size(Vec2{1280, 720});
        tree.set_viewport(viewport.get());

        world_node = tree.root().add<CanvasItem>("World");
        below = world_node->add<MapView>(things, tileset);
        below->set_map(&map);
        below->set_floor(7);
        below->set_roofs_enabled(false);
        below->set_modulate(Color{0.55f, 0.55f, 0.6f});
        below->hide();
        view = world_node->add<MapView>(things, tileset);
        view->set_map(&map);
        town.map_data = &map;
        town.view = view;
        town.catalogue = &things;

        hero = view->add<Creature>(things, &town, ids.hero);
        hero->is_player = true;
        hero->display_name = "Aline";
        hero->guild_name = "Guarda Alvorada";
        hero->guild_emblem = 51;
        town.hero = hero;
        auto* goblin = view->add<Creature>(things, &town, ids.goblin);
        goblin->display_name = "Goblin";
        goblin->hp = 40;
        goblin->targeted = true;
        goblin->set_tile(TilePos{106, 105, 7});
        goblin->try_step(1, 0);
        walker = goblin;
        auto* guard = view->add<Creature>(things, &town, ids.hero);
        guard->display_name = "Guarda Tomé";
        guard->is_npc = true;
        guard->colors = {Color{0.4f, 0.3f, 0.2f}, Color{0.8f, 0.2f, 0.2f}, Color{0.3f, 0.3f, 0.3f}, Color{0.2f, 0.2f, 0.2f}};
        guard->outfit = things.build_outfit(ids.hero, guard->colors);
        guard->set_tile(TilePos{109, 103, 7});
        auto* rival = view->add<Creature>(things, &town, ids.hero);
        rival->display_name = "Kael";
        rival->is_remote = true;
        rival->skull = 2;
        rival->aura = Color{0.6f, 0.4f, 1.0f, 1.0f};
        rival->set_tile(TilePos{115, 106, 7});

        camera = world_node->add<Camera>();
        camera->set_zoom(Vec2{2, 2});
        camera->make_current();
        day_night = world_node->add<DayNight>(town);
    }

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
        camera->set_position(Vec2{32.0f * at.x + 16, 32.0f * at.y + 16});
        day_night->refresh();
    }

    // A few frames so every queued chunk loads and the slide is under way, then the picture.
    Image shoot(const std::string& name) {
        for (int i = 0; i < 12; ++i) {
            time.advance_ms(16);
            things.process(0.016);
            tree.frame();
        }
        viewport->draw(window->renderer());
        Image shot = window->renderer().read_pixels();
        const auto folder = std::filesystem::current_path() / "artifacts";
        std::filesystem::create_directories(folder);
        EXPECT_EQ(shot.save_png(folder / name), "");
        return shot;
    }

    Vec2 screen_of(Vec2 world) const { return camera->world_to_screen(world, Vec2{1280, 720}); }
    Rgba8 pixel_at_world(const Image& shot, Vec2 world) const {
        const Vec2 s = screen_of(world);
        return shot.get_pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    bool forged = false;
    TownIds ids;
    std::unique_ptr<Window> window;
    ManualClock time;
    SceneTree tree{time};
    std::unique_ptr<Viewport> viewport;
    Things things;
    GroundTileset tileset;
    ItemFlagTables flags;
    MapData map;
    TownWorld town;
    CanvasItem* world_node = nullptr;
    MapView* below = nullptr;
    MapView* view = nullptr;
    Creature* hero = nullptr;
    Creature* walker = nullptr;
    Camera* camera = nullptr;
    DayNight* day_night = nullptr;
};

TEST_P(MapRender, TownByDayByNightAndFromInside) {
    const std::string prefix = forged ? "forged_" : "";
    place_hero(TilePos{110, 104, 7});
    town.minutes = 12 * 60;
    day_night->refresh();
    FX::missile(*world_node, things, TilePos{110, 104, 7}, TilePos{104, 106, 7}, ids.missile);
    FX::effect(*world_node, things, TilePos{114, 106, 7}, ids.effect);
    const Image noon = shoot(prefix + "town_noon.png");

    // The same stone pixel one tile from a torch and far from every light.
    const Vec2 near_torch{32.0f * 104 + 8, 32.0f * 107 + 20};
    const Vec2 far_stone{32.0f * 112 + 8, 32.0f * 102 + 20};
    // The temple's roof over tile (107, 99): drawn one tile left and half a tile up.
    const Vec2 roof_spot{32.0f * 107 - 32 + 12, 32.0f * 99 - 16 + 20};
    const Rgba8 roof_by_day = pixel_at_world(noon, roof_spot);
    EXPECT_GT(roof_by_day.r, roof_by_day.g + 40) << "the temple roof shows by day";

    // The roofs whole: ridge, eave, overhang and gables.
    camera->set_position(Vec2{32.0f * 111, 32.0f * 100});
    const Image roofs = shoot(prefix + "town_roofs.png");
    EXPECT_GT(roofs.get_pixel(0, 0).a, 0);
    camera->set_position(Vec2{32.0f * 110 + 16, 32.0f * 104 + 16});

    town.minutes = 0;
    day_night->refresh();
    FX::missile(*world_node, things, TilePos{110, 104, 7}, TilePos{104, 106, 7}, ids.missile);
    const Image midnight = shoot(prefix + "town_midnight.png");
    EXPECT_LT(luminance(pixel_at_world(midnight, far_stone)), 0.6f * luminance(pixel_at_world(noon, far_stone)))
        << "midnight is darker";
    EXPECT_GT(luminance(pixel_at_world(midnight, near_torch)), 1.4f * luminance(pixel_at_world(midnight, far_stone)))
        << "a torch lights its surroundings";

    town.minutes = 12 * 60;
    place_hero(TilePos{108, 100, 7});  // inside the temple
    EXPECT_FALSE(view->roofs_shown());
    const Image inside = shoot(prefix + "temple_inside.png");
    const Rgba8 roof_inside = pixel_at_world(inside, roof_spot);
    EXPECT_FALSE(roof_inside.r > roof_inside.g + 40 && roof_inside == roof_by_day) << "the roof is gone";

    for (const auto& child : view->children()) {
        if (auto* c = dynamic_cast<Creature*>(child.get()); c != nullptr && c != hero) {
            c->hide();  // they stand on the floor below, which the world draws apart
        }
    }
    place_hero(TilePos{116, 99, 6});  // the upper floor of the house
    EXPECT_FALSE(view->roofs_shown());
    const Image upstairs = shoot(prefix + "house_floor6.png");
    const Rgba8 temple_from_above = pixel_at_world(upstairs, roof_spot);
    EXPECT_FALSE(temple_from_above.r > temple_from_above.g + 40) << "roof tiles of floor 6 are not drawn there";
}

INSTANTIATE_TEST_SUITE_P(Catalogues, MapRender, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Forged" : "HandDrawn"; });

}  // namespace
}  // namespace quelmar
