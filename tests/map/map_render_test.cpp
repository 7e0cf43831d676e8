// Renders a small town square offscreen, by day, by night and from inside houses, and checks
// a few pixels. The pictures are written to "artifacts/" beside the test for people to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/files.hpp"
#include "map/fx.hpp"
#include "render_scene.hpp"

namespace quelmar {
namespace {

using namespace test::view;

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
        flags = flags_of(things);
        map.set_item_flags(&flags);
        build_town(map, ids);
        if (!scene.open(things, map, ids.hero)) {
            GTEST_SKIP() << "no offscreen video driver";
        }
        hero = scene.hero;
        hero->display_name = "Aline";
        hero->guild_name = "Guarda Alvorada";
        hero->guild_emblem = 51;
        auto* goblin = scene.add_creature(ids.goblin, "Goblin", TilePos{106, 105, 7});
        goblin->hp = 40;
        goblin->targeted = true;
        goblin->try_step(1, 0);
        auto* guard = scene.add_creature(ids.hero, "Guarda Tomé", TilePos{109, 103, 7});
        guard->is_npc = true;
        guard->colors = {Color{0.4f, 0.3f, 0.2f}, Color{0.8f, 0.2f, 0.2f}, Color{0.3f, 0.3f, 0.3f}, Color{0.2f, 0.2f, 0.2f}};
        guard->outfit = things.build_outfit(ids.hero, guard->colors);
        auto* rival = scene.add_creature(ids.hero, "Kael", TilePos{115, 106, 7});
        rival->is_remote = true;
        rival->skull = 2;
        rival->aura = Color{0.6f, 0.4f, 1.0f, 1.0f};
    }

    bool forged = false;
    TownIds ids;
    Things things;
    ItemFlagTables flags;
    MapData map;
    RenderScene scene;
    Creature* hero = nullptr;
};

TEST_P(MapRender, TownByDayByNightAndFromInside) {
    const std::string prefix = forged ? "forged_" : "";
    scene.place_hero(TilePos{110, 104, 7});
    scene.set_minutes(12 * 60);
    FX::missile(*scene.world_node, things, TilePos{110, 104, 7}, TilePos{104, 106, 7}, ids.missile);
    FX::effect(*scene.world_node, things, TilePos{114, 106, 7}, ids.effect);
    const Image noon = scene.shoot(prefix + "town_noon.png");

    // The same stone pixel one tile from a torch and far from every light.
    const Vec2 near_torch{32.0f * 104 + 8, 32.0f * 107 + 20};
    const Vec2 far_stone{32.0f * 112 + 8, 32.0f * 102 + 20};
    // The temple's roof over tile (107, 99): drawn one tile left and half a tile up.
    const Vec2 roof_spot{32.0f * 107 - 32 + 12, 32.0f * 99 - 16 + 20};
    const Rgba8 roof_by_day = scene.pixel_at_world(noon, roof_spot);
    EXPECT_GT(roof_by_day.r, roof_by_day.g + 40) << "the temple roof shows by day";

    // The roofs whole: ridge, eave, overhang and gables.
    scene.look_at(Vec2{32.0f * 111, 32.0f * 100});
    const Image roofs = scene.shoot(prefix + "town_roofs.png");
    EXPECT_GT(roofs.get_pixel(0, 0).a, 0);
    scene.look_at(Vec2{32.0f * 110 + 16, 32.0f * 104 + 16});

    scene.set_minutes(0);
    FX::missile(*scene.world_node, things, TilePos{110, 104, 7}, TilePos{104, 106, 7}, ids.missile);
    const Image midnight = scene.shoot(prefix + "town_midnight.png");
    EXPECT_LT(luminance(scene.pixel_at_world(midnight, far_stone)), 0.6f * luminance(scene.pixel_at_world(noon, far_stone)))
        << "midnight is darker";
    EXPECT_GT(luminance(scene.pixel_at_world(midnight, near_torch)), 1.4f * luminance(scene.pixel_at_world(midnight, far_stone)))
        << "a torch lights its surroundings";

    scene.town.minutes = 12 * 60;
    scene.place_hero(TilePos{108, 100, 7});  // inside the temple
    EXPECT_FALSE(scene.view->roofs_shown());
    const Image inside = scene.shoot(prefix + "temple_inside.png");
    const Rgba8 roof_inside = scene.pixel_at_world(inside, roof_spot);
    EXPECT_FALSE(roof_inside.r > roof_inside.g + 40 && roof_inside == roof_by_day) << "the roof is gone";

    for (const auto& child : scene.view->children()) {
        if (auto* c = dynamic_cast<Creature*>(child.get()); c != nullptr && c != hero) {
            c->hide();  // they stand on the floor below, which the world draws apart
        }
    }
    scene.place_hero(TilePos{116, 99, 6});  // the upper floor of the house
    EXPECT_FALSE(scene.view->roofs_shown());
    const Image upstairs = scene.shoot(prefix + "house_floor6.png");
    const Rgba8 temple_from_above = scene.pixel_at_world(upstairs, roof_spot);
    EXPECT_FALSE(temple_from_above.r > temple_from_above.g + 40) << "roof tiles of floor 6 are not drawn there";
}

// The world is drawn at its own size and copied scaled to the screen in one go: a marker tile
// must land where the camera puts it, to the pixel at zoom 2 and within the copy's rounding at a
// fractional zoom, with the camera between pixels.
TEST(MapRenderPlacement, AMarkerTileLandsWhereTheCameraSaysAtZoom2And1_5) {
    Things things;
    load(things);
    ItemFlagTables flags = flags_of(things);
    MapData map;
    map.set_item_flags(&flags);
    for (int y = 88; y <= 120; ++y) {
        for (int x = 86; x <= 134; ++x) {
            put(map, x, y, 7, {GRASS});
        }
    }
    put(map, 110, 104, 7, {WATER});
    RenderScene scene;
    if (!scene.open(things, map, HERO_LOOK)) {
        GTEST_SKIP() << "no offscreen video driver";
    }
    scene.place_hero(TilePos{100, 96, 7});  // well away from the marker
    scene.set_minutes(12 * 60);
    const auto is_marker = [](Rgba8 p) { return p.b > p.r + 60 && p.b > p.g + 30; };
    struct Case {
        float zoom;
        int margin;  // pixels kept from the tile's edges
        const char* picture;
    };
    for (const Case& c : {Case{2.0f, 0, "marker_zoom2.png"}, Case{1.5f, 2, "marker_zoom1_5.png"}}) {
        SCOPED_TRACE(c.picture);
        scene.camera->set_zoom(Vec2{c.zoom, c.zoom});
        scene.look_at(Vec2{32.0f * 110 + 7.4f, 32.0f * 104 + 21.7f});
        const Image shot = scene.shoot(c.picture);
        const Vec2 top_left = scene.screen_of(Vec2{32.0f * 110, 32.0f * 104});
        const Vec2 bottom_right = scene.screen_of(Vec2{32.0f * 111, 32.0f * 105});
        const int left = static_cast<int>(std::ceil(top_left.x));
        const int top = static_cast<int>(std::ceil(top_left.y));
        const int right = static_cast<int>(std::ceil(bottom_right.x)) - 1;
        const int bottom = static_cast<int>(std::ceil(bottom_right.y)) - 1;
        const int m = c.margin;
        for (const int x : {left + m, (left + right) / 2, right - m}) {
            for (const int y : {top + m, (top + bottom) / 2, bottom - m}) {
                EXPECT_TRUE(is_marker(shot.get_pixel(x, y))) << "inside the marker at " << x << ", " << y;
            }
        }
        for (const auto& [x, y] : {std::pair{left - 1 - m, (top + bottom) / 2}, std::pair{right + 1 + m, (top + bottom) / 2},
                                   std::pair{(left + right) / 2, top - 1 - m}, std::pair{(left + right) / 2, bottom + 1 + m}}) {
            EXPECT_FALSE(is_marker(shot.get_pixel(x, y))) << "grass beside the marker at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogues, MapRender, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Forged" : "HandDrawn"; });

}  // namespace
}  // namespace quelmar
