/*
 * Builds a fixed scene of W by H tiles and paints it into one picture. Each tile holds a stack of
 * item ids whose first entry is its ground; the edge pieces, the house and the loose items are
 * pushed on top, and that order is also the drawing order within the tile. Painting then takes
 * three passes: grounds and borders, the remaining items and figures row by row, and last the roof
 * if one is asked for. Since everything is set by constants, two runs with the same sprites give
 * the same picture.
 */
#include "scene_preview.hpp"

#include <map>
#include <vector>

#include "forge_ids.hpp"

namespace quelmar::forge {

namespace {
constexpr int W = 22;
constexpr int H = 15;

// x and y are tile coordinates. dir indexes the outfit's list of directions directly, without a
// check, so it has to be one that the look provides.
struct Figure {
    int x, y, look, dir;
    std::vector<Color> colours;
    int addons;
};
}  // namespace

Image ScenePreview::draw(Things& things, int roof_id) {
    using namespace forge_ids;
    // The ground must be the first id pushed on a tile: the edge pass and the house both read or
    // replace front().
    std::map<std::pair<int, int>, std::vector<int>> tiles;
    auto put = [&tiles](int x, int y, int id) { tiles[{x, y}].push_back(id); };
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const bool water = x + y > 27 || (x > 17 && y > 8);
            const bool sand = !water && x + y > 24;
            put(x, y, water ? WATER : sand ? SAND : GRASS_PLAINS);
            // Replaces the ground instead of stacking on it. The road runs over x + y of at most
            // 20, so it touches neither sand nor water.
            if (y == 7 && x < 14) tiles[{x, y}].back() = ROAD;
        }
    }
    // Edges: sand over the water beside it, grass over the sand; sides first, then the corners
    // that no side covers.
    auto edge_over = [&](int lower, int upper, int first) {
        auto upper_at = [&](int xx, int yy) {
            // Uses find() because the index operator would create an empty tile outside the scene,
            // and front() on an empty stack is undefined.
            const auto it = tiles.find({xx, yy});
            return it != tiles.end() && it->second.front() == upper;
        };
        std::vector<std::tuple<int, int, int>> edges;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (tiles[{x, y}].front() != lower) continue;
                const bool n = upper_at(x, y - 1), e = upper_at(x + 1, y), so = upper_at(x, y + 1), w = upper_at(x - 1, y);
                // Pieces: N, E, S, W, outer NE, NW, SE, SW, inner NE, NW, SE, SW.
                int piece = -1;
                // Two adjoining sides are tested before single sides, or an inner corner would get
                // a straight edge. Sand at 13, 12 has grass to the north and west, so it takes
                // piece 9.
                if (n && e) piece = 8;
                else if (n && w) piece = 9;
                else if (so && e) piece = 10;
                else if (so && w) piece = 11;
                else if (n) piece = 0;
                else if (e) piece = 1;
                else if (so) piece = 2;
                else if (w) piece = 3;
                else if (upper_at(x + 1, y - 1)) piece = 4;
                else if (upper_at(x - 1, y - 1)) piece = 5;
                else if (upper_at(x + 1, y + 1)) piece = 6;
                else if (upper_at(x - 1, y + 1)) piece = 7;
                if (piece >= 0) edges.emplace_back(x, y, first + piece);
            }
        }
        for (const auto& [x, y, id] : edges) put(x, y, id);
    };
    // The border pieces are pushed behind the ground, so the second call still finds sand in
    // front() on the tiles it compares.
    edge_over(WATER, SAND, COAST_N);
    edge_over(SAND, GRASS_PLAINS, GRASS_EDGE_N);
    // A stone house: posts and walls hug the south and east edges of their tiles.
    const int hx = 2, hy = 1, hw = 7, hh = 5;
    for (int y = hy; y <= hy + hh; ++y) {
        for (int x = hx; x <= hx + hw; ++x) {
            const bool north = y == hy, south = y == hy + hh, west = x == hx, east = x == hx + hw;
            // West and north walls stand on the outside ground, east and south walls on the floor.
            if (!west && !north) {
                // Swaps the ground and keeps what is stacked above it. The floor covers x 3 to 9
                // and y 2 to 6, one row and one column less than the walls.
                tiles[{x, y}].front() = STONE_FLOOR;
            }
            if (!(north || south || west || east)) {
                continue;
            }
            // The corners with an id of their own are the north-west and the south-east. The other
            // two fall through to the wall of their row, 535. Id 541 stands in both the north and
            // the south wall, 1016 in the south wall alone.
            if (north && west) put(x, y, 536);
            else if (south && east) put(x, y, 537);
            else if (north || south) put(x, y, south && x == hx + 3 ? 1016 : (x == hx + 5 ? 541 : 535));
            else put(x, y, y == hy + 2 ? 539 : 534);
        }
    }
    put(hx + 2, hy, TAPESTRY);  // a tapestry on the back wall
    put(hx + 4, hy, WALL_LANTERN);
    // The inside of the house is x 3 to 8 and y 2 to 5, so offsets from hx run 1 to 6 and from hy
    // 1 to 4. Things hung on the back wall use hy itself and come after the wall in its stack.
    put(hx + 2, hy + 2, TABLE);
    put(hx + 1, hy + 2, 1093);
    put(hx + 3, hy + 2, 1090);
    put(hx + 6, hy + 1, BED_TOP);
    put(hx + 6, hy + 2, BED_BOTTOM);
    put(hx + 1, hy + 1, BOOKCASE);
    put(hx + 5, hy + 4, CHEST);
    put(hx + 1, hy + 4, TORCH_STAND);
    put(hx + 4, hy + 3, BARREL);
    // Outside.
    for (const auto& [x, y, id] : std::vector<std::tuple<int, int, int>>{
             {12, 2, OAK}, {15, 1, PINE}, {18, 3, BIRCH}, {20, 1, SNOWY_FIR}, {13, 5, FRUIT_TREE}, {1, 10, TREES[8]},
             {4, 12, WILLOW}, {16, 6, DEAD_TREE}, {11, 1, BUSH}, {10, 4, BUSH_BERRY}, {6, 9, 1400}, {7, 10, 1337},
             {8, 9, 1386}, {2, 8, FLOWERS_RED}, {3, 9, FLOWERS_YELLOW}, {12, 9, 1624}, {13, 10, 1628},
             {10, 12, FOUNTAIN}, {9, 8, LAMP}, {14, 8, 1630}, {5, 13, BOULDER}, {16, 10, 2227}, {17, 4, BENCH},
             {0, 6, TALL_GRASS}, {18, 12, LADDER}, {11, 6, HOLE}}) {
        put(x, y, id);
    }
    const std::vector<Figure> figures = {
        {6, 8, 44, 2, {Color(0.55f, 0.45f, 0.35f), Color(0.55f, 0.55f, 0.6f), Color(0.4f, 0.4f, 0.45f), Color(0.35f, 0.28f, 0.2f)}, 1},
        {8, 7, 35, 1, {}, 0},
        {4, 7, 20, 2, {}, 0},
        {12, 7, 7, 3, {}, 0},
        {14, 11, 12, 3, {}, 0},
        {11, 10, 14, 2, {}, 0},
        {19, 6, 25, 3, {}, 0},
        {5, 3, 15, 2, {}, 0},
        {15, 12, 46, 1, {}, 0},
    };

    Image canvas(W * 32, H * 32, Rgba8{0, 0, 0, 255});
    // Grounds and borders first, as the tile layers do.
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            for (const int id : tiles[{x, y}]) {
                const ThingEntry& e = things.item(id);
                // Grounds of the whole scene go down before anything else; otherwise the ground of
                // a later tile would cover sprites that reach beyond their own tile.
                if (e.ground || e.border) things.draw_item(canvas, id, x * 32, y * 32, x, y);
            }
        }
    }
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            int elevation = 0;
            for (const int id : tiles[{x, y}]) {
                const ThingEntry& e = things.item(id);
                if (e.ground || e.border) continue;
                things.draw_item(canvas, id, x * 32, y * 32, x, y, elevation);
                // Each item lifts the next one on the same tile, up to 24 pixels. Three items of
                // elevation 10 followed by a fourth are drawn at 0, 10, 20 and 24. The count
                // starts again on the next tile.
                elevation = std::min(24, elevation + e.elev);
            }
        }
        for (const Figure& f : figures) {
            // Figures come after the items of their own row and before those of the next, so
            // things further south cover them.
            if (f.y != y) continue;
            const auto frames = things.build_outfit(f.look, f.colours, f.addons);
            if (frames->empty()) continue;
            const SpriteView& v = frames->dirs[static_cast<std::size_t>(f.dir)][0];
            // Lines up the sprite's bottom right corner with the tile's, then shifts it by the
            // outfit's offset. A sprite 64 wide on tile 6 starts at 160, one tile to the left of
            // 192, before that shift.
            const int left = f.x * 32 + 32 - v.width() - static_cast<int>(frames->offset_x);
            const int top = f.y * 32 + 32 - v.height() - static_cast<int>(frames->offset_y);
            // The shadow under the feet.
            const double fx = left + frames->feet_x, fy = top + frames->feet_y - 2;
            for (int yy = -4; yy <= 4; ++yy) {
                for (int xx = -16; xx <= 16; ++xx) {
                    // foot_w is the half width of the ellipse and 0.4 of it the half height. The
                    // loops cut the shadow off at 16 pixels sideways and 4 up or down, however
                    // large foot_w is.
                    const double d = (xx * xx) / (frames->foot_w * frames->foot_w) + (yy * yy) / (frames->foot_w * 0.4 * frames->foot_w * 0.4);
                    if (d < 1.0) canvas.blend_pixel(static_cast<int>(fx) + xx, static_cast<int>(fy) + yy, Rgba8{0, 0, 0, 60});
                }
            }
            canvas.blend(*v.image, v.region, left, top);
        }
    }
    if (roof_id > 0) {
        // The roof covers the house one tile left and half a tile up, lit north of the ridge and
        // shaded south of it, with an eave over the southern wall.
        const int n = hh + 1;
        // For the six rows of this house the ridge is 3: rows 0 to 2 slope north and rows 3 to 5
        // south.
        const double ridge = n * 0.5;
        for (int y = hy; y <= hy + hh; ++y) {
            for (int x = hx; x <= hx + hw; ++x) {
                const int px = x * 32 - 32, py = y * 32 - 16;
                const int row = y - hy;
                const int eave = y == hy + hh ? 20 : 0;
                // The same tile is drawn 20 pixels lower first, so the regular one covers its
                // upper part and the rest hangs out as the eave. The roof then ends 4 pixels below
                // the south wall's tile, since it starts 16 higher.
                if (eave > 0) things.draw_item(canvas, roof_id, px, py + eave, x, y);
                things.draw_item(canvas, roof_id, px, py, x, y);
                const bool north = row + 1 <= ridge;
                // The light on the north slope weakens towards the ridge, from alpha 35 in row 0
                // to 22 in row 2. The shade on the south slope deepens away from it, from 55 in
                // row 3 to 92 in row 5.
                const Rgba8 shade = north ? Rgba8{255, 247, 230, static_cast<std::uint8_t>(255 * (0.14 - 0.08 * row / ridge))}
                                          : Rgba8{0, 0, 8, static_cast<std::uint8_t>(255 * (0.18 + 0.22 * (row + 0.5 - ridge) / (n - ridge)))};
                for (int yy = 0; yy < 32 + eave; ++yy) {
                    for (int xx = 0; xx < 32; ++xx) canvas.blend_pixel(px + xx, py + yy, shade);
                }
                if (row < ridge && ridge <= row + 1) {
                    const int ry = py + static_cast<int>((ridge - row) * 32);
                    for (int xx = 0; xx < 32; ++xx) {
                        canvas.blend_pixel(px + xx, ry - 2, Rgba8{255, 255, 240, 90});
                        canvas.blend_pixel(px + xx, ry, Rgba8{0, 0, 0, 115});
                    }
                }
                if (eave > 0) {
                    // Darkens the lowest 7 pixels of the eave, on top of the slope's own shade.
                    for (int yy = 32 + eave - 7; yy < 32 + eave; ++yy) {
                        for (int xx = 0; xx < 32; ++xx) canvas.blend_pixel(px + xx, py + yy, Rgba8{0, 0, 0, 80});
                    }
                }
            }
        }
    }
    return canvas;
}

}  // namespace quelmar::forge
