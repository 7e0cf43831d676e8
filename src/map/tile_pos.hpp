#pragma once

#include <string>

namespace quelmar {

// A tile of the world: z = 7 is the surface, larger z lies underground.
struct TilePos {
    int x = 0;
    int y = 0;
    int z = 0;
    bool operator==(const TilePos&) const = default;
};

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
