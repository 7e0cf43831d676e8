/*
 * Packs the one-tile ground and border pictures into a single atlas and answers which cell shows
 * an item at a tile. build() lays the cells out row by row and records the start cell of each
 * pattern in _lookup and the pattern counts in _patterns. coords() reads both tables, so before
 * build() it finds nothing and returns (-1, -1).
 */
#include "map/ground_tileset.hpp"

#include <chrono>
#include <cstdio>
#include <map>
#include <set>

namespace quelmar {

namespace {
// C++ keeps the sign of the dividend in %, so a negative remainder is lifted by count: -1 with 4
// gives 3. count must be above zero.
int positive_mod(int value, int count) {
    const int m = value % count;
    return m < 0 ? m + count : m;
}
}  // namespace

// Six bits hold each pattern number and the id sits above them: id 100, x 3, y 2 gives 409600 +
// 128 + 3 = 409731.
std::uint32_t GroundTileset::key(int id, int pattern_x, int pattern_y) {
    return (static_cast<std::uint32_t>(id) << 12) | (static_cast<std::uint32_t>(pattern_y & 63) << 6) |
           static_cast<std::uint32_t>(pattern_x & 63);
}

void GroundTileset::build(const Things& things) {
    if (_built) {
        return;
    }
    _built = true;
    const auto started = std::chrono::steady_clock::now();

    std::vector<std::pair<int, const ThingEntry*>> entries;
    long cells = 0;
    for (const auto& [id, e] : things.items()) {  // the map walks ids in ascending order
        // The limit of 64 patterns per axis matches the six bits in key(); a larger pattern would
        // share a key with another one.
        if ((e.ground || e.border) && e.w == 1 && e.h == 1 && e.px <= 64 && e.py <= 64) {
            entries.emplace_back(id, &e);
            cells += static_cast<long>(e.px) * e.py * e.frames;
        }
    }
    // A first estimate with spare rows for row ends left empty: 100 cells give 227 / 64 = 3, plus
    // 1, so 4 rows.
    int rows = static_cast<int>((cells + COLS + COLS - 1) / COLS) + 1;
    Image atlas(COLS * T, rows * T);

    std::map<std::pair<int, int>, int> animated;  // start cell -> frame count
    int col = 0;
    int row = 0;
    for (const auto& [id, e] : entries) {
        _patterns[id] = Pattern{e->px, e->py};
        for (int y = 0; y < e->py; ++y) {
            for (int x = 0; x < e->px; ++x) {
                // The frames of an animation must lie side by side in one row. Four frames at
                // column 62 would end past 64, so they start on the next row.
                if (col + e->frames > COLS) {
                    col = 0;
                    ++row;
                }
                if (row >= rows) {
                    // Long animations lost more row ends than the sizing allowed for: grow.
                    const int grown_rows = rows * 2;
                    Image bigger(COLS * T, grown_rows * T);
                    bigger.blit(atlas, IntRect{0, 0, atlas.width(), atlas.height()}, 0, 0);
                    atlas = std::move(bigger);
                    rows = grown_rows;
                }
                const AtlasCell start{col, row};
                for (int f = 0; f < e->frames; ++f) {
                    const SpriteRect sr = e->rect(Things::rect_index(*e, f, x, y));
                    const SpriteView view = things.region_view(sr);
                    if (!view.empty()) {
                        atlas.blit(*view.image,
                                   IntRect{view.region.x, view.region.y, std::min(view.region.w, T),
                                           std::min(view.region.h, T)},
                                   col * T, row * T);
                    }
                    // The column moves on even for an empty picture, so later frames keep their
                    // place.
                    ++col;
                }
                _lookup[key(id, x, y)] = start;
                if (e->frames > 1) {
                    animated[{start.col, start.row}] = e->frames;
                }
            }
        }
    }

    _tileset.tile_size = T;
    _tileset.atlas = std::move(atlas);
    std::set<std::pair<int, int>> made;
    for (const auto& [k, cell] : _lookup) {
        (void)k;
        // Row comes first here, so the tiles are listed in reading order; `animated` is keyed by
        // column first.
        made.insert({cell.row, cell.col});
    }
    for (const auto& [r, c] : made) {
        const auto a = animated.find({c, r});
        _tileset.tiles.push_back(AtlasTile{AtlasCell{c, r}, a == animated.end() ? 1 : a->second, ANIM_MS});
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    std::printf("TileSet do chão: %d peças, %d células, %d ms\n", static_cast<int>(entries.size()),
                static_cast<int>(_lookup.size()), static_cast<int>(ms));
}

AtlasCell GroundTileset::coords(int id, int tile_x, int tile_y) const {
    const auto p = _patterns.find(id);
    if (p == _patterns.end()) {
        return {};
    }
    const auto it = _lookup.find(key(id, positive_mod(tile_x, p->second.px), positive_mod(tile_y, p->second.py)));
    return it == _lookup.end() ? AtlasCell{} : it->second;
}

}  // namespace quelmar
