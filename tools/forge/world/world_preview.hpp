#pragma once

#include <filesystem>
#include <string>

#include "map/item_flag_source.hpp"
#include "world_generator.hpp"

namespace quelmar {
class Things;
}

namespace quelmar::forge {

// Pictures of the forged world for a person to look at: the minimap of the surface as the game
// builds it, the same with towns and dungeon entrances marked, and the first dungeon floor.
class WorldPreview {
public:
    static std::string write(const ForgedWorld& world, const ItemFlagSource& flags, const std::filesystem::path& folder);
    // Views of a few places drawn with the sprite pack itself, as the surface looks in play
    // (roofs left off, so the houses' insides show) and with the roofs on.
    static std::string write_views(const ForgedWorld& world, const Things& things, const std::filesystem::path& folder);
};

}  // namespace quelmar::forge
