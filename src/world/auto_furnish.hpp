#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/furniture.hpp"
#include "data/houses.hpp"
#include "data/sprite_flags.hpp"

namespace quelmar {

// A house furnished by itself, for the developer's look at a furnished house and for the
// benchmarks: two of the map's own pieces put away, then a fixed list of pieces each on the
// first tile the rules accept, the pieces against the wall on tiles with the wall to the north.
struct AutoFurnish {
    HouseDecor decor;
    // "key@x,y vN" per placed piece, "key: NAO" per piece without a tile, in list order.
    std::vector<std::string> notes;
    // Each refusal text of the rules with how often it was given.
    std::map<std::string, int> failures;
    // Index in `decor.furn` of the last bed placed, or -1.
    int last_bed = -1;

    // The wall layout tries wall pieces only: six on the north wall, then six on the west wall.
    static AutoFurnish furnish(const SpriteFlags& flags, const BaseTiles& base, const HouseDef& house,
                               bool wall_layout);
    // The inside tiles by row, then column.
    static std::vector<GridPoint> sorted_inside(const HouseDef& house);
};

}  // namespace quelmar
