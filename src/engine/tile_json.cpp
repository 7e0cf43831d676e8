/*
 * Builds a JSON array from a tile, without a range check.
 */
#include "engine/tile_json.hpp"

namespace quelmar {

Json tile_json(const TilePos& tile) { return Json::array({tile.x, tile.y, tile.z}); }

}  // namespace quelmar
