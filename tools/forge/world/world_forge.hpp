#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "map/item_flag_source.hpp"
#include "world_generator.hpp"

namespace quelmar {
class MapData;
class Things;
}

namespace quelmar::forge {

// The world step of the forge: with the sprite pack already in the data folder, forges the
// world with the pack's flags, writes "maps/", reads it back as the game does and checks it.
class WorldForge {
public:
    // What else is made from the checked map (the site's pictures): "" or what failed.
    using MapStep = std::function<std::string(const MapData& map)>;

    // "" on success, else what failed (a broken world fact fails the forge). With a preview
    // folder, the minimap pictures go there.
    static std::string run(const std::filesystem::path& data_folder, const std::filesystem::path& preview_folder = {},
                           const MapStep& with_map = {});

    // The sprite catalogue's flag tables, copied: the world lays its pieces by the flags of the
    // pack that draws them.
    static ItemFlagTables flags_of(const Things& things);
    // The stand-ins for the pieces a pack may lack: a stone seal for the vault door, loose
    // stones for the pressure plate.
    static WorldChoices choices_for(const Things& things);
};

}  // namespace quelmar::forge
