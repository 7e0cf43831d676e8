#pragma once

#include <cstdint>

namespace quelmar {

// A tile of the world: z = 7 is the surface, larger z lies underground.
struct TilePos {
    int x = 0;
    int y = 0;
    int z = 0;
    bool operator==(const TilePos&) const = default;
};

// The map's coordinate range. A tile from a file or a peer outside it is refused, so that
// sums and distances of tiles stay far from overflow.
inline constexpr int MAX_TILE_XY = 65535;
inline constexpr int MAX_TILE_Z = 15;

constexpr bool in_map_range(std::int64_t x, std::int64_t y, std::int64_t z) {
    return x >= 0 && x <= MAX_TILE_XY && y >= 0 && y <= MAX_TILE_XY && z >= 0 && z <= MAX_TILE_Z;
}

constexpr bool in_map_range(const TilePos& pos) { return in_map_range(pos.x, pos.y, pos.z); }

}  // namespace quelmar
