#pragma once

#include <filesystem>
#include <string>

#include "map/things.hpp"
#include "sprite_pack.hpp"

namespace quelmar::forge {

// Draws the catalogue's effects and missiles, the effect pack's animations and the spell icons.
class EffectArt {
public:
    static void add_all(SpritePack& pack);
    static std::string write_effect_pack(const std::filesystem::path& data_folder);
    static std::string write_spell_icons(const std::filesystem::path& data_folder);
    static std::string write_preview(const Things& things, const std::filesystem::path& folder);
};

}  // namespace quelmar::forge
