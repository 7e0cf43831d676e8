#pragma once

#include <cstdint>
#include <map>
#include <set>

namespace quelmar {

// Fog-of-war cells seen, per floor; a cell covers 4 x 4 tiles.
using ExploredCells = std::map<int, std::set<std::int64_t>>;

}  // namespace quelmar
