/*
 * Converts colours between hex text and real components, two digits for each component. Parsing
 * divides a byte by 255; writing clamps, scales and rounds it back, so components outside 0 to 1
 * are not preserved.
 */
#include "engine/color.hpp"

#include <algorithm>
#include <cmath>

namespace quelmar {

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Clamping first keeps the result in 0..255; rounding then takes 0.5, scaled to 127.5, to 128.
int to_byte(float component) {
    return static_cast<int>(std::lround(std::clamp(component, 0.0f, 1.0f) * 255.0f));
}

void append_byte(std::string& out, int value) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    out += DIGITS[(value >> 4) & 0xF];
    out += DIGITS[value & 0xF];
}
}  // namespace

std::optional<Color> Color::parse(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    // With six or eight digits left, the pair indexing below stays within the text.
    if (text.size() != 6 && text.size() != 8) {
        return std::nullopt;
    }
    // Alpha starts at 1, so six digits give an opaque colour.
    float parts[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        const int hi = hex_digit(text[2 * i]);
        const int lo = hex_digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        // "80" gives 8 * 16 + 0 = 128, stored as about 0.502.
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color(parts[0], parts[1], parts[2], parts[3]);
}

std::string Color::to_hex() const {
    std::string out;
    for (const float c : {r, g, b, a}) {
        append_byte(out, to_byte(c));
    }
    return out;
}

std::string Color::to_html(bool with_alpha) const {
    std::string out = "#";
    for (const float c : {r, g, b}) {
        append_byte(out, to_byte(c));
    }
    if (with_alpha) {
        append_byte(out, to_byte(a));
    }
    return out;
}

}  // namespace quelmar
