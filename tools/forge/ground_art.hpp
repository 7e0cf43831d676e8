#pragma once

#include "sprite_pack.hpp"

namespace quelmar::forge {

// Draws the grounds, ground borders, water and lava.
class GroundArt {
public:
    static void add_all(SpritePack& pack);
};

}  // namespace quelmar::forge
