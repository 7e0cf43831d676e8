#pragma once

#include "engine/json_util.hpp"
#include "engine/tile_pos.hpp"

namespace quelmar {

// A tile as files and calls carry it: [x, y, z].
Json tile_json(const TilePos& tile);

}  // namespace quelmar
