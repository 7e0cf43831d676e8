#pragma once

#include <array>
#include <string>

#include "engine/color.hpp"

namespace quelmar {

// How the hero is drawn: the player sprite reads it, and online it goes to the other players.
struct Appearance {
    int look = 0;
    std::array<Color, 4> colors{};  // head, body, legs, feet
    int addons = 0;                 // bit 1 first add-on layer, bit 2 the second
    Color aura{0.0f, 0.0f, 0.0f, 0.0f};
    std::string title;
    int mount = 0;  // outfit of the ridden mount, negative when drawn whitened, 0 on foot
    std::string mount_tint = "ffffffff";
    int weapon = 0;
    std::string weapon_type;
    int shield = 0;

    bool operator==(const Appearance&) const = default;
};

}  // namespace quelmar
