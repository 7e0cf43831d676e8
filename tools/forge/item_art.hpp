#pragma once

#include "engine/image.hpp"
#include "sprite_pack.hpp"

namespace quelmar::forge {

// The pictures of carried things: weapons, armour, jewellery, potions, food, materials, runes,
// tokens, quest fragments and the menu icons, each centred on its tile with a margin.
class ItemArt {
public:
    static void add_all(SpritePack& pack);
    // The picture of one item id, or an empty image for an id it does not know.
    static Image draw(int id);
    // The item-icon pack's pictures of the black-iron set (sword, axe, 9, staff, ...), 32 x 32.
    static Image draw_black_iron(const char* piece);
};

}  // namespace quelmar::forge
