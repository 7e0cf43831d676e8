#pragma once

#include <array>
#include <cstdint>

#include "engine/image.hpp"

namespace quelmar::forge {

// The shared palette: ramps of five tones from the darkest (the material's outline) to the
// highlight, hue-shifted so shadows run cool and saturated and highlights warm.
enum class Ramp : std::uint8_t {
    NONE = 0,
    SKIN,
    LEATHER,
    WOOD,
    IRON,
    STEEL,
    GOLD,
    STONE,
    GRASS,
    LEAF,
    SAND,
    SNOW,
    WATER,
    LAVA,
    RED,
    BLUE,
    GREEN,
    PURPLE,
    BLACK_IRON,
    ROSE,
    CRYSTAL,
    BONE,
    GREY,  // neutral greys, luminance 0.3 .. 0.85, for regions the game colours
    DIRT,
    ASH,
    PAPER,
    HAIR,
    ORANGE,
    // The four regions the game colours, drawn in the same neutral greys.
    MASK_HEAD,
    MASK_BODY,
    MASK_LEGS,
    MASK_FEET,
    COUNT
};

inline constexpr int TONES = 5;

class Palette {
public:
    static Rgba8 colour(Ramp ramp, int tone);
    static Rgba8 with_alpha(Rgba8 c, int alpha) { return Rgba8{c.r, c.g, c.b, static_cast<std::uint8_t>(alpha)}; }
    // A linear mix of two colours by t in 0..1.
    static Rgba8 mix(Rgba8 a, Rgba8 b, double t);
};

}  // namespace quelmar::forge
