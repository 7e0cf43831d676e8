#pragma once

#include <string>
#include <vector>

namespace quelmar::forge {

// Every sprite id that the game's catalogues name, by family, so the forge can check that it
// drew them all and the data test can check the forged pack.
struct CatalogueIds {
    static std::vector<int> item_sprites();   // item icons of the item table
    static std::vector<int> furniture();      // every variant part of every furniture piece
    static std::vector<int> corpses();
    static std::vector<int> menu_icons();
    static std::vector<int> map_objects();    // holes, ladders, chests, torches, trees, ...
    static std::vector<int> herbs();
    static std::vector<int> rocks();          // ore rocks
    static std::vector<int> walls();          // every piece of every wall style
    static std::vector<int> doors();          // doors people walk through
    static std::vector<int> closed_doors();   // doors that block until a puzzle removes them
    static std::vector<int> grounds();
    static std::vector<int> roofs();
    static std::vector<int> looks();
    static std::vector<int> effects();
    static std::vector<int> missiles();
    // The pieces that give light.
    static std::vector<int> lights();

    static bool is_wall_id(int id);
    static bool is_door_id(int id);
    static bool is_roof_id(int id);
};

}  // namespace quelmar::forge
