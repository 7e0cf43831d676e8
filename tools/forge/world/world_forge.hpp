#pragma once

#include <filesystem>
#include <string>

#include "map/item_flag_source.hpp"

namespace quelmar {
class Things;
}

namespace quelmar::forge {

// The world step of the forge: with the sprite pack already in the data folder, forges the
// world with the pack's flags, writes "maps/", reads it back as the game does and checks it.
class WorldForge {
public:
    // "" on success, else what failed (a broken world fact fails the forge). With a preview
    // folder, the minimap pictures go there.
    static std::string run(const std::filesystem::path& data_folder, const std::filesystem::path& preview_folder = {});

    // The sprite catalogue's flag tables, copied.
    static ItemFlagTables flags_of(const Things& things);
    // Ids whose ground or block flag in the catalogue differs from what the generator assumes.
    static std::string flag_mismatches(const ItemFlagSource& catalogue);
};

}  // namespace quelmar::forge
