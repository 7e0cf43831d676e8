/*
 * Keeps a floor's minimap and its fog as images with textures made from them. build() starts all
 * dark and opens the cells in the explored set; reveal() later grows that set and clears the same
 * cells in the image, so a rebuilt fog matches.
 */
#include "ui/fog_cache.hpp"

namespace quelmar {

MinimapCache MinimapCache::from(MinimapImage minimap) {
    MinimapCache cache;
    if (minimap.empty()) {
        return cache;
    }
    cache.origin_x = minimap.origin_x;
    cache.origin_y = minimap.origin_y;
    cache.image = std::move(minimap.image);
    cache.tex = Texture::from_image(cache.image);
    return cache;
}

// Unpacks cell_key(): 327687 is x = 5 (5 * 65536) and y = 7. Cells outside the image are left
// alone and give false.
bool FogCache::_clear(std::int64_t key) {
    const int x = static_cast<int>(key >> 16) - origin_x;
    const int y = static_cast<int>(key & 65535) - origin_y;
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) {
        return false;
    }
    img.set_pixel(x, y, Rgba8{});
    return true;
}

FogCache FogCache::build(const MinimapCache& minimap, const std::set<std::int64_t>& explored) {
    FogCache fog;
    if (minimap.empty()) {
        return fog;
    }
    // Rounds up, then adds one cell because the origin may lie inside a cell: 10 tiles from tile 3
    // reach tile 12, touching cells 0 to 3, so 4 and not 3.
    const int w = (minimap.image.width() + FOG_CELL - 1) / FOG_CELL + 1;
    const int h = (minimap.image.height() + FOG_CELL - 1) / FOG_CELL + 1;
    fog.img = Image(w, h, DARK);
    fog.origin_x = minimap.origin_x / FOG_CELL;
    fog.origin_y = minimap.origin_y / FOG_CELL;
    for (const std::int64_t key : explored) {
        fog._clear(key);
    }
    fog.tex = Texture::from_image(fog.img);
    return fog;
}

int FogCache::reveal(const TilePos& tile, std::set<std::int64_t>& explored, FogCache* fog) {
    const int cx = tile.x / FOG_CELL;
    const int cy = tile.y / FOG_CELL;
    int added = 0;
    for (int dy = -FOG_RADIUS; dy <= FOG_RADIUS; ++dy) {
        for (int dx = -FOG_RADIUS; dx <= FOG_RADIUS; ++dx) {
            // The extra 1 rounds the disc: offset (3, 1) gives 10 and stays, (3, 2) gives 13 and
            // goes. Negative coordinates would spoil the packed key.
            if (dx * dx + dy * dy > FOG_RADIUS * FOG_RADIUS + 1 || cx + dx < 0 || cy + dy < 0) {
                continue;
            }
            const std::int64_t key = cell_key(cx + dx, cy + dy);
            // A cell already in the set is neither counted nor cleared again.
            if (!explored.insert(key).second) {
                continue;
            }
            ++added;
            if (fog != nullptr && !fog->empty()) {
                fog->_clear(key);
            }
        }
    }
    if (added > 0 && fog != nullptr && !fog->empty()) {
        fog->tex->set_image(fog->img);
    }
    return added;
}

}  // namespace quelmar
