#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quelmar {

// A colour with real components. Components may exceed 1: as a modulation they brighten.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // "rrggbbaa", "rrggbb", "#rrggbb" or "#rrggbbaa"; nothing for anything else.
    static std::optional<Color> parse(std::string_view text);
    // "rrggbbaa", components clamped to [0, 1].
    std::string to_hex() const;
    // "#rrggbb", or "#rrggbbaa" when with_alpha.
    std::string to_html(bool with_alpha = false) const;

    bool operator==(const Color&) const = default;
};

}  // namespace quelmar
