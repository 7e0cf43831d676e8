#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "engine/image.hpp"
#include "engine/texture.hpp"
#include "engine/tile_pos.hpp"
#include "map/map_data.hpp"

namespace quelmar {

// One floor's minimap, one pixel per tile; empty for a floor without tiles.
struct MinimapCache {
    std::shared_ptr<Texture> tex;
    int origin_x = 0;  // the map tile at the image's top-left pixel
    int origin_y = 0;
    Image image;

    bool empty() const { return !tex; }
    static MinimapCache from(MinimapImage minimap);
};

// One floor's fog of war, one pixel per fog cell: dark where unexplored, clear where seen.
// Empty for a floor without a minimap.
struct FogCache {
    static constexpr int FOG_CELL = 4;
    static constexpr int FOG_RADIUS = 3;
    static constexpr Rgba8 DARK{5, 5, 8, 255};

    Image img;
    std::shared_ptr<Texture> tex;
    int origin_x = 0;  // the cell at the image's top-left pixel
    int origin_y = 0;

    bool empty() const { return !tex; }

    static std::int64_t cell_key(int cx, int cy) { return (static_cast<std::int64_t>(cx) << 16) | cy; }
    static std::int64_t key_of(const TilePos& tile) { return cell_key(tile.x / FOG_CELL, tile.y / FOG_CELL); }

    // The fog over a minimap with the explored cells already open.
    static FogCache build(const MinimapCache& minimap, const std::set<std::int64_t>& explored);
    // Marks the cells round the tile explored and clears them in the fog (which may be null);
    // the texture takes the new pixels once, and only when a cell was added. Cells with a
    // negative coordinate are skipped. The number of cells added.
    static int reveal(const TilePos& tile, std::set<std::int64_t>& explored, FogCache* fog);

private:
    bool _clear(std::int64_t key);
};

}  // namespace quelmar
