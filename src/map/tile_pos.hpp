#pragma once

#include <string>

// The map's tile position is the engine's, shared with the wire codec.
#include "engine/tile_pos.hpp"

namespace quelmar {

// "(x, y, z)", for messages.
inline std::string to_text(const TilePos& pos) {
    std::string text = "(";
    text += std::to_string(pos.x);
    text += ", ";
    text += std::to_string(pos.y);
    text += ", ";
    text += std::to_string(pos.z);
    text += ')';
    return text;
}

}  // namespace quelmar
