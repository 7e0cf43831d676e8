#pragma once

#include <filesystem>
#include <string>

#include "sprite_pack.hpp"

namespace quelmar::forge {

// Draws the whole sprite pack once and writes it with the effect and icon packs.
class Forge {
public:
    Forge();

    const SpritePack& pack() const { return _pack; }
    // "" on success, else what failed.
    std::string write_data(const std::filesystem::path& data_folder) const;
    std::string write_preview(const std::filesystem::path& folder) const;

private:
    SpritePack _pack;
};

}  // namespace quelmar::forge
