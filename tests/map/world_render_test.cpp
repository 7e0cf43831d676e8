// Renders the forged world's first town offscreen: its temple square by day and by night, with
// figures standing and walking, a missile and an effect, and the same square from inside one of
// its houses. The pictures go to "artifacts/" for people to look at; a few pixels are checked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "data/walls.hpp"
#include "engine/files.hpp"
#include "map/fx.hpp"
#include "map/pack_paths.hpp"
#include "map/roofs.hpp"
#include "map/world_info.hpp"
#include "forged_world.hpp"
#include "render_scene.hpp"

namespace quelmar {
namespace {

using namespace test::view;

constexpr std::string_view TOWN = "Porto Alvorada";
// Forged looks and pictures: a figure, a goblin, a missile and an effect.
constexpr int HERO_LOOK = 20, GOBLIN_LOOK = 7, MISSILE = 5, EFFECT = 3;
constexpr int LAMP = 1167;  // the lamp posts on the square's corners

class WorldRender : public ::testing::Test {
protected:
    void SetUp() override {
        ForgedWorld& w = forged_world();
        if (!w.error.empty()) {
            GTEST_SKIP() << w.error;
        }
        const auto temple_at = w.map->town_temple(TOWN);
        ASSERT_TRUE(temple_at.has_value()) << "the forged map has no " << TOWN;
        temple = *temple_at;
        if (!scene.open(w.things, *w.map, HERO_LOOK)) {
            GTEST_SKIP() << "no offscreen video driver";
        }
        scene.hero->display_name = "Aline";
        scene.hero->guild_name = "Guarda Alvorada";
        scene.hero->guild_emblem = 51;
        // Beside the hero, two figures standing and two walking across the square.
        auto* guard = scene.add_creature(HERO_LOOK, "Guarda Tomé", at(-3, 0));
        guard->is_npc = true;
        auto* rival = scene.add_creature(HERO_LOOK, "Kael", at(3, 1));
        rival->is_remote = true;
        rival->skull = 2;
        rival->aura = Color{0.6f, 0.4f, 1.0f, 1.0f};
        auto* goblin = scene.add_creature(GOBLIN_LOOK, "Goblin", at(-4, 2));
        goblin->hp = 40;
        goblin->targeted = true;
        goblin->try_step(1, 0);
        auto* walker = scene.add_creature(HERO_LOOK, "Mara", at(1, -1));
        walker->is_npc = true;
        walker->try_step(0, 1);
    }

    TilePos at(int dx, int dy) const { return TilePos{temple.x + dx, temple.y + dy, temple.z}; }
    static Vec2 tile_pixel(TilePos t, float fx, float fy) { return Vec2{32.0f * t.x + fx, 32.0f * t.y + fy}; }

    void fire() {
        FX::missile(*scene.world_node, forged_world().things, at(-1, 4), at(-5, 2), MISSILE);
        FX::effect(*scene.world_node, forged_world().things, at(2, 3), EFFECT);
    }

    TilePos temple;
    RenderScene scene;
};

// The mean colour of the middle of some tiles in a picture.
Color mean_colour(const RenderScene& scene, const Image& shot, const std::vector<TilePos>& tiles) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (const TilePos& t : tiles) {
        const Vec2 s = scene.screen_of(Vec2{32.0f * t.x + 16, 32.0f * t.y + 16});
        for (int dy = -8; dy < 8; ++dy) {
            for (int dx = -8; dx < 8; ++dx) {
                const Rgba8 p = shot.get_pixel(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy);
                r += p.r / 255.0;
                g += p.g / 255.0;
                b += p.b / 255.0;
                ++n;
            }
        }
    }
    return n == 0 ? Color{} : Color{static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n)};
}

float distance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

TEST_F(WorldRender, TheTempleSquareByDayAndByNight) {
    const MapData& map = *forged_world().map;
    const TilePos lamp = at(-9, 9);
    ASSERT_EQ(map.get_tile(lamp).back(), LAMP) << "a lamp post on the square's south-west corner";

    // The hero on the square's southern side, so the picture holds the square and a lamp post.
    scene.place_hero(at(-1, 4));
    scene.set_minutes(12 * 60);
    fire();
    const Image noon = scene.shoot("porto_alvorada_noon.png");

    // By day the square shows its marble, with no roof over it, and the standing figures on it.
    std::vector<TilePos> marble;
    for (int dy = -1; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            if (map.get_tile(at(dx, dy)).size() == 1) {
                marble.push_back(at(dx, dy));
            }
        }
    }
    const Color marble_colour = Roofs::wall_color(forged_world().things, static_cast<int>(map.get_tile(at(0, 0)).front()));
    EXPECT_LT(distance(mean_colour(scene, noon, marble), marble_colour), 0.2f) << "the square in the open";
    for (const TilePos standing : {at(-3, 0), at(3, 1), at(-1, 4)}) {
        EXPECT_GT(distance(mean_colour(scene, noon, {standing}), marble_colour), 0.3f)
            << "a figure on " << standing.x << ", " << standing.y;
    }
    scene.set_minutes(0);
    fire();
    const Image midnight = scene.shoot("porto_alvorada_midnight.png");

    // Paving far from the lamps, the figures and the hero's own light, and paving by the lamp.
    const Vec2 open_paving = tile_pixel(at(-7, 1), 10, 10);
    const Vec2 by_the_lamp = tile_pixel(at(-8, 8), 16, 16);
    EXPECT_LT(luminance(scene.pixel_at_world(midnight, open_paving)), 0.6f * luminance(scene.pixel_at_world(noon, open_paving)))
        << "midnight is darker";
    EXPECT_GT(luminance(scene.pixel_at_world(midnight, by_the_lamp)), 1.4f * luminance(scene.pixel_at_world(midnight, open_paving)))
        << "the lamp lights the paving round it";
}

TEST_F(WorldRender, TheSquareFromInsideAHouse) {
    ForgedWorld& w = forged_world();
    const MapData& map = *w.map;
    // The town's house whose door is nearest the temple.
    const HouseRecord* house = nullptr;
    int best = 1 << 30;
    for (const HouseRecord& h : w.info.houses()) {
        const int d = std::abs(h.door[0] - temple.x) + std::abs(h.door[1] - temple.y);
        if (h.city == TOWN && !h.inside.empty() && d < best) {
            best = d;
            house = &h;
        }
    }
    ASSERT_NE(house, nullptr) << "no house in " << TOWN;
    // Bare floor inside, a place for the hero among it, and the roof and floor sprites.
    std::vector<TilePos> bare;
    for (const auto& [x, y] : house->inside) {
        const TilePos t{x, y, house->z};
        if (map.get_tile(t).size() == 1 && map.is_walkable(t)) {
            bare.push_back(t);
        }
    }
    ASSERT_GE(bare.size(), 3u) << house->id;
    const TilePos hero_at = bare.front();
    bare.erase(bare.begin());
    const auto above = map.get_tile(TilePos{hero_at.x, hero_at.y, hero_at.z - 1});
    ASSERT_FALSE(above.empty()) << house->id << " has a roof";
    const Color roof = Roofs::wall_color(w.things, static_cast<int>(above.front()));
    const Color floor = Roofs::wall_color(w.things, static_cast<int>(map.get_tile(hero_at).front()));

    scene.set_minutes(12 * 60);
    // By day from the street before its door: the roof covers the floor.
    const TilePos door{house->door[0], house->door[1], house->z};
    scene.place_hero(TilePos{door.x + (door.x < temple.x ? 1 : door.x > temple.x ? -1 : 0),
                             door.y + (door.y < temple.y ? 1 : door.y > temple.y ? -1 : 0), door.z});
    EXPECT_TRUE(scene.view->roofs_shown());
    scene.look_at(Vec2{32.0f * hero_at.x + 16, 32.0f * hero_at.y + 16});
    const Color from_the_street = mean_colour(scene, scene.shoot("porto_alvorada_house_outside.png"), bare);
    EXPECT_LT(distance(from_the_street, roof), distance(from_the_street, floor)) << house->id << " roofed from the street";

    // From inside: the roofs are gone and the floor shows.
    scene.place_hero(hero_at);
    EXPECT_FALSE(scene.view->roofs_shown());
    const Color from_inside = mean_colour(scene, scene.shoot("porto_alvorada_house_inside.png"), bare);
    EXPECT_LT(distance(from_inside, floor), distance(from_inside, roof)) << house->id << " open from inside";

    // From the floor above, the roofs are left out and floor 7 shows beneath, darkened.
    for (const auto& child : scene.view->children()) {
        if (auto* c = dynamic_cast<Creature*>(child.get()); c != nullptr && c != scene.hero) {
            c->hide();  // they stand on the floor below, which the world draws apart
        }
    }
    scene.place_hero(TilePos{hero_at.x, hero_at.y, hero_at.z - 1});
    const Color from_above = mean_colour(scene, scene.shoot("porto_alvorada_house_floor6.png"), bare);
    EXPECT_LT(distance(from_above, Color{floor.r * 0.55f, floor.g * 0.55f, floor.b * 0.6f}), distance(from_above, roof)) << house->id << " seen from floor 6";
}

// What the roofs hide: each house's wall closed all round. A piece stands on its tile's south
// edge (h) or east edge (v), so the outline runs along the south edges of the north and south
// rows and the east edges of the west and east columns; the west column's tiles lie outside it.
std::string wall_fault(const MapData& map, const HouseRecord& house) {
    const int x0 = house.rect[0], y0 = house.rect[1];
    const int x1 = x0 + house.rect[2] - 1, y1 = y0 + house.rect[3] - 1;
    const auto top_at = [&](int x, int y) {
        const auto ids = map.get_tile(TilePos{x, y, house.z});
        return ids.empty() ? 0 : static_cast<int>(ids.back());
    };
    const WallStyle* style = nullptr;
    for (const WallStyle& w : Walls::STYLES) {
        if (w.p == top_at(x0, y0)) {
            style = &w;
        }
    }
    if (style == nullptr) {
        return "no post on the north-west corner";
    }
    const auto on_south_edge = [&](int id) { return id == style->h || id == style->hw || id == style->c; };
    const auto on_east_edge = [&](int id) { return id == style->v || id == style->vw || id == style->c; };
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const bool edge = x == x0 || x == x1 || y == y0 || y == y1;
            if (!edge || (x == house.door[0] && y == house.door[1]) || (x == x0 && y == y0)) {
                continue;
            }
            const int id = top_at(x, y);
            const bool south_line = (y == y0 || y == y1) && x > x0;
            const bool east_line = (x == x0 || x == x1) && y > y0;
            const std::string where = " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            if (on_south_edge(id) != south_line || on_east_edge(id) != east_line) {
                return "piece " + std::to_string(id) + where + " leaves the outline";
            }
            if (x == x0 && static_cast<int>(map.get_tile(TilePos{x, y, house.z}).front()) == style->floor) {
                return "the floor reaches outside the west wall" + where;
            }
        }
    }
    return "";
}

TEST_F(WorldRender, EveryHouseIsWalledAllRound) {
    const ForgedWorld& w = forged_world();
    ASSERT_FALSE(w.info.houses().empty());
    int faults = 0;
    for (const HouseRecord& house : w.info.houses()) {
        const std::string fault = wall_fault(*w.map, house);
        EXPECT_EQ(fault, "") << house.id;
        if (!fault.empty() && ++faults == 3) {
            break;
        }
    }
}

}  // namespace
}  // namespace quelmar
