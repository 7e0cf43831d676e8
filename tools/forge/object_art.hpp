#pragma once

#include "sprite_pack.hpp"

namespace quelmar::forge {

// Draws the furniture, map objects, trees, herbs, rocks and corpses.
class ObjectArt {
public:
    static void add_all(SpritePack& pack);
};

}  // namespace quelmar::forge
