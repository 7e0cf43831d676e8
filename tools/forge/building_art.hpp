#pragma once

#include "sprite_pack.hpp"

namespace quelmar::forge {

// Draws the wall pieces of every style, doors and roof tiles.
class BuildingArt {
public:
    static void add_all(SpritePack& pack);
};

}  // namespace quelmar::forge
