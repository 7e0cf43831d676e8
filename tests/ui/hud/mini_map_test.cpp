// Fog of war, minimap and world map on small hand-made floors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/window.hpp"
#include "ui/fog_cache.hpp"
#include "ui/hud/mini_map.hpp"
#include "ui/hud/portrait_ring.hpp"
#include "ui/windows/world_map.hpp"

namespace quelmar {
namespace {

constexpr Rgba8 GRASS{60, 140, 60, 255};

MinimapCache floor_of(int w, int h, int ox, int oy) {
    return MinimapCache::from(MinimapImage{Image(w, h, GRASS), ox, oy});
}

int open_cells(const FogCache& fog) {
    int open = 0;
    for (int y = 0; y < fog.img.height(); ++y) {
        for (int x = 0; x < fog.img.width(); ++x) {
            open += fog.img.get_pixel(x, y).a == 0 ? 1 : 0;
        }
    }
    return open;
}

TEST(FogCache, CellsKeysAndReveal) {
    EXPECT_EQ(FogCache::key_of(TilePos{1234, 567, 7}), 308 * 65536 + 141);

    const MinimapCache minimap = floor_of(200, 160, 1000, 400);
    std::set<std::int64_t> explored;
    FogCache fog = FogCache::build(minimap, explored);
    EXPECT_EQ(fog.img.width(), 51);
    EXPECT_EQ(fog.img.height(), 41);
    EXPECT_EQ(fog.origin_x, 250);
    EXPECT_EQ(open_cells(fog), 0);

    // A new hero: a disc of 37 cells, uploaded once.
    const std::uint64_t v0 = fog.tex->version();
    EXPECT_EQ(FogCache::reveal(TilePos{1100, 480, 7}, explored, &fog), 37);
    EXPECT_EQ(explored.size(), 37u);
    EXPECT_EQ(open_cells(fog), 37);
    EXPECT_EQ(fog.tex->version(), v0 + 1);
    // A step inside explored cells adds nothing and uploads nothing.
    EXPECT_EQ(FogCache::reveal(TilePos{1101, 481, 7}, explored, &fog), 0);
    EXPECT_EQ(fog.tex->version(), v0 + 1);
    // One cell further opens the new edge only.
    EXPECT_GT(FogCache::reveal(TilePos{1104, 480, 7}, explored, &fog), 0);
    EXPECT_EQ(fog.tex->version(), v0 + 2);

    // Saved cells reopen exactly when the fog is built again.
    const FogCache reloaded = FogCache::build(minimap, explored);
    EXPECT_EQ(reloaded.img.bytes(), fog.img.bytes());

    // Near the map's corner: cells with a negative coordinate are skipped.
    std::set<std::int64_t> corner;
    FogCache::reveal(TilePos{0, 0, 7}, corner, nullptr);
    EXPECT_EQ(corner.size(), 13u);  // dx, dy in 0..3 with dx² + dy² ≤ 10
    // A floor without a minimap has no fog but still keeps its cells.
    EXPECT_TRUE(FogCache::build(MinimapCache{}, corner).empty());
}

class MiniMapDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Window::Options options;
        options.width = 600;
        options.height = 560;
        options.software = true;
        window = Window::open(options);
    }
    static void TearDownTestSuite() { window.reset(); }
    void SetUp() override { ASSERT_NE(window, nullptr); }
    Image paint(MiniMap& map) {
        Renderer& r = window->renderer();
        r.clear({1, 0, 1, 1});
        map.set_size(MiniMap::SIZE);
        map.draw(r);
        return r.read_pixels();
    }
    static inline std::unique_ptr<Window> window;
};

bool near(Rgba8 a, Rgba8 b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST_F(MiniMapDraw, BackgroundFogMarkersAndEdges) {
    MiniMap map;
    // A floor without tiles: background and the player dot only.
    MiniMapView bare;
    bare.player = TilePos{50, 50, 9};
    bare.monsters = {TilePos{55, 50, 8}};
    map.redraw(bare);
    Image shot = paint(map);
    EXPECT_TRUE(near(shot.get_pixel(10, 10), Rgba8{5, 5, 8, 255}, 2));
    EXPECT_TRUE(near(shot.get_pixel(88, 75), Rgba8{51, 230, 76, 255}, 20));
    EXPECT_TRUE(near(shot.get_pixel(98, 75), Rgba8{5, 5, 8, 255}, 2));

    // The map's west edge is 20 tiles left of the player: the picture stops there and the
    // background shows beyond, so markers keep their places.
    Image floor_image(100, 100, GRASS);
    floor_image.fill_rect({10, 50, 1, 1}, Rgba8{250, 20, 20, 255});
    const MinimapCache minimap = MinimapCache::from(MinimapImage{floor_image, 1000, 1000});
    std::set<std::int64_t> explored;
    FogCache fog = FogCache::build(minimap, explored);
    FogCache::reveal(TilePos{1020, 1050, 7}, explored, &fog);
    MiniMapView view;
    view.player = TilePos{1020, 1050, 7};
    view.minimap = &minimap;
    view.fog = &fog;
    view.dungeons = {{TilePos{1030, 1050, 7}, false}};
    view.towns = {TilePos{1020, 1040, 7}};
    map.redraw(view);
    shot = paint(map);
    // The red tile 10 tiles west of the player shows 20 px left of the centre (half a
    // pixel may round either way), not stretched toward the edge; grass beside it.
    const auto red_near = [&](int cx, int cy) {
        for (int y = cy - 2; y <= cy + 2; ++y) {
            for (int x = cx - 2; x <= cx + 2; ++x) {
                if (near(shot.get_pixel(x, y), Rgba8{250, 20, 20, 255})) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(red_near(88 - 20, 75));
    EXPECT_TRUE(near(shot.get_pixel(88 - 14, 75), GRASS));
    EXPECT_TRUE(near(shot.get_pixel(88 + 60, 75 + 30), Rgba8{5, 5, 8, 255}, 2));  // fogged
    EXPECT_TRUE(near(shot.get_pixel(88 + 20, 75), Rgba8{255, 89, 76, 255}, 20));  // dungeon dot
    EXPECT_TRUE(near(shot.get_pixel(88, 75 - 20), Rgba8{255, 217, 102, 255}, 20));  // town dot

    // Dungeon dots only on the surface.
    view.player.z = 8;
    view.minimap = nullptr;
    view.fog = nullptr;
    view.towns.clear();
    map.redraw(view);
    shot = paint(map);
    EXPECT_TRUE(near(shot.get_pixel(88 + 20, 75), Rgba8{5, 5, 8, 255}, 2));
}

TEST_F(MiniMapDraw, FarGuideTargetGivesAnEdgeArrow) {
    for (const Vec2 d : {Vec2{1, 0}, Vec2{0, -1}, Vec2{0.6f, 0.8f}, Vec2{-1, 0}}) {
        const Vec2 tip = MiniMap::arrow_tip(MiniMap::SIZE, d);
        const float inside = std::min({tip.x, tip.y, MiniMap::SIZE.x - tip.x, MiniMap::SIZE.y - tip.y});
        EXPECT_NEAR(inside, 8.0f, 0.01f) << d.x << "," << d.y;
    }
    MiniMap map;
    MiniMapView view;
    view.player = TilePos{500, 500, 7};
    view.route = {{500, 500}, {520, 500}, {540, 500}, {900, 500}};
    map.redraw(view);
    const Image shot = paint(map);
    const Vec2 tip = MiniMap::arrow_tip(MiniMap::SIZE, {1, 0});
    // Just inside the tip the arrow is gold.
    EXPECT_TRUE(near(shot.get_pixel(static_cast<int>(tip.x) - 1, static_cast<int>(tip.y)), Rgba8{255, 219, 64, 255}, 30));
    // The route's dots: index 2 at 40 tiles right, 80 px.
    EXPECT_TRUE(near(shot.get_pixel(88 + 80, 75), Rgba8{255, 219, 64, 255}, 40));
}

TEST_F(MiniMapDraw, RedrawsOnlyWhenAsked) {
    MiniMap map;
    map.redraw(MiniMapView{});
    paint(map);
    paint(map);
    EXPECT_EQ(map.redraws(), 1);
    map.redraw(MiniMapView{});
    paint(map);
    EXPECT_EQ(map.redraws(), 2);
}

// The portrait paints itself again only when what it shows changes, and looks the same copied.
TEST_F(MiniMapDraw, PortraitRepaintsOnChangeOnly) {
    PortraitRing ring;
    ring.set_size({70, 70});
    Renderer& r = window->renderer();
    r.clear({0.2f, 0.2f, 0.2f, 1});
    ring.draw(r);
    const Image first = r.read_pixels();
    ring.draw(r);
    EXPECT_EQ(ring.paints(), 1);
    // The badge's rim at 0.74 r right and below the centre is in the ring colour.
    const float radius = 35 - 4;
    const Rgba8 rim = first.get_pixel(static_cast<int>(35 + 0.74f * radius + 10.5f), static_cast<int>(35 + 0.74f * radius));
    EXPECT_TRUE(near(rim, Rgba8{219, 176, 97, 255}, 30));
    // The soft shadow reaches below the control's box.
    EXPECT_LT(first.get_pixel(35, 71).r, 45);
    ring.set_level(100);
    ring.draw(r);
    EXPECT_EQ(ring.paints(), 2);
    EXPECT_EQ(PortraitRing::badge_type_size(ring.level()), 9);
    EXPECT_EQ(PortraitRing::badge_type_size(99), 11);
}

TEST_F(MiniMapDraw, WorldMapNamesFoundDungeonsAndEveryTown) {
    const MinimapCache surface = floor_of(270, 250, 0, 0);
    std::set<std::int64_t> explored;
    FogCache fog = FogCache::build(surface, explored);
    FogCache::reveal(TilePos{60, 60, 7}, explored, &fog);
    FogCache::reveal(TilePos{200, 60, 7}, explored, &fog);
    WorldMap map;
    map.set_size(WorldMap::SIZE);
    WorldMapView view;
    view.surface = &surface;
    view.fog = &fog;
    const auto found = [&](const TilePos& t) { return explored.contains(FogCache::key_of(t)); };
    view.dungeons = {{TilePos{60, 64, 7}, "Cripta", 12, false, found(TilePos{60, 64, 7})},
                     {TilePos{200, 200, 7}, "Fosso", 30, true, found(TilePos{200, 200, 7})}};
    view.towns = {{TilePos{200, 60, 7}, "Porto Alvorada"}, {TilePos{60, 200, 7}, "Vila Distante"}};
    view.player = TilePos{62, 62, 7};
    map.set_view(view);
    Renderer& r = window->renderer();
    r.clear({0.05f, 0.05f, 0.07f, 1});
    map.draw_tree(r, {}, Color{1, 1, 1, 1});
    const Image shot = r.read_pixels();
    const char* dir = std::getenv("QUELMAR_ARTIFACTS");
    const std::filesystem::path out = std::filesystem::path(dir != nullptr ? dir : "artifacts") / "world_map_parts.png";
    std::filesystem::create_directories(out.parent_path());
    ASSERT_EQ(shot.save_png(out), "");

    const WorldMap::Fit fit = WorldMap::fit(WorldMap::SIZE, 270, 250);
    EXPECT_FLOAT_EQ(fit.scale, 2.0f);
    const auto at = [&](int x, int y) {
        return shot.get_pixel(static_cast<int>(fit.corner.x + (x + 0.5f) * 2), static_cast<int>(fit.corner.y + (y + 0.5f) * 2));
    };
    EXPECT_TRUE(near(at(60, 64), Rgba8{255, 89, 76, 255}, 20));     // found dungeon
    EXPECT_TRUE(near(at(200, 200), Rgba8{5, 5, 8, 255}, 3));         // unfound: fog only
    EXPECT_TRUE(near(at(60, 200), Rgba8{255, 217, 102, 255}, 20));  // a town under fog still shows
    EXPECT_TRUE(near(at(62, 62), Rgba8{51, 230, 76, 255}, 20));     // the player
}

}  // namespace
}  // namespace quelmar
