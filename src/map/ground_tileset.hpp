#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/image.hpp"
#include "map/things.hpp"
#include "map/tile_geometry.hpp"

namespace quelmar {

// A cell of the atlas by column and row; (-1, -1) means none.
struct AtlasCell {
    int col = -1;
    int row = -1;
    bool operator==(const AtlasCell&) const = default;
};

// One tile of the tile set: a start cell and, when animated, its frames in the cells to its right.
struct AtlasTile {
    AtlasCell cell;
    int frames = 1;
    double frame_seconds = 0.45;
};

// The tile set over the ground atlas that the renderer's tile layers use.
struct GroundTileSet {
    int tile_size = TILE_SIDE;
    Image atlas;
    std::vector<AtlasTile> tiles;
};

// One atlas of every one-tile ground and border sprite, every pattern and frame, built once and
// shared by every map renderer; maps (item id, tile) to the cell of the right pattern.
class GroundTileset {
public:
    static constexpr int T = TILE_SIDE;
    static constexpr int COLS = 64;
    static constexpr double ANIM_MS = 0.45;  // seconds, despite the name

    // Builds the atlas from the catalogue; a second call does nothing.
    void build(const Things& things);
    bool built() const { return _built; }
    // The atlas cell for the item at the tile, or (-1, -1).
    AtlasCell coords(int id, int tile_x, int tile_y) const;
    static std::uint32_t key(int id, int pattern_x, int pattern_y);

    const GroundTileSet& tileset() const { return _tileset; }

private:
    struct Pattern {
        int px = 1;
        int py = 1;
    };

    bool _built = false;
    GroundTileSet _tileset;
    std::unordered_map<std::uint32_t, AtlasCell> _lookup;
    std::unordered_map<int, Pattern> _patterns;
};

}  // namespace quelmar
