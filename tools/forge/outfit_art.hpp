#pragma once

#include <filesystem>
#include <string>

#include "map/things.hpp"
#include "sprite_pack.hpp"

namespace quelmar::forge {

// Draws every look: people with their colour masks and addon rows, monsters and mounts, in
// four directions with a standing and two walking frames.
class OutfitArt {
public:
    static constexpr int FRAMES = 3;
    static void add_all(SpritePack& pack);
    static std::string write_preview(Things& things, const std::filesystem::path& folder);
};

}  // namespace quelmar::forge
