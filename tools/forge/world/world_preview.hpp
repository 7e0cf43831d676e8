#pragma once

#include <filesystem>
#include <string>

#include "map/item_flag_source.hpp"
#include "world_generator.hpp"

namespace quelmar::forge {

// Pictures of the forged world for a person to look at: the minimap of the surface as the game
// builds it, the same with towns and dungeon entrances marked, and the first dungeon floor.
class WorldPreview {
public:
    static std::string write(const ForgedWorld& world, const ItemFlagSource& flags, const std::filesystem::path& folder);
};

}  // namespace quelmar::forge
