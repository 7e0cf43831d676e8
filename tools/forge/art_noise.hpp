#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/image.hpp"

namespace quelmar::forge {

// Smooth value noise that repeats every `period` pixels, so that ground tiles cut from it join
// without seams; the same noise unrepeated for the world's fields; and a stable hash for
// placing details.
class ArtNoise {
public:
    static std::uint32_t hash(int x, int y, std::uint32_t seed) {
        std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                          static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        h *= 0x297A2D39u;
        h ^= h >> 15;
        return h;
    }
    static double unit(int x, int y, std::uint32_t seed) { return (hash(x, y, seed) & 0xFFFFFFu) / 16777216.0; }

    // Noise in 0..1 with lattice step `cell` (which must divide `period`).
    static double value(double x, double y, int cell, int period, std::uint32_t seed) {
        const int cells = period / cell;
        const double fx = x / cell, fy = y / cell;
        const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        const double tx = smooth(fx - x0), ty = smooth(fy - y0);
        auto at = [&](int i, int j) { return unit(wrap(i, cells), wrap(j, cells), seed); };
        const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
        const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
        return a + (b - a) * ty;
    }
    // Two octaves mixed.
    static double fbm(double x, double y, int cell, int period, std::uint32_t seed) {
        return 0.65 * value(x, y, cell, period, seed) + 0.35 * value(x, y, std::max(1, cell / 2), period, seed + 7);
    }

    // Noise that never repeats within a map of a few thousand tiles, for the world's fields.
    static double open(double x, double y, int cell, std::uint32_t seed) {
        return value(x, y, cell, cell * OPEN_CELLS, seed);
    }
    // Three octaves of open noise in 0..1, mean about 0.5: coasts, biome patches, woods.
    static double terrain(int x, int y, std::uint32_t seed) {
        return 0.55 * open(x, y, 70, seed) + 0.3 * open(x, y, 23, seed + 1) + 0.15 * open(x, y, 8, seed + 2);
    }

    static int wrap(int v, int n) {
        const int m = v % n;
        return m < 0 ? m + n : m;
    }

private:
    static constexpr int OPEN_CELLS = 1 << 12;
    static double smooth(double t) { return t * t * (3 - 2 * t); }
};

// The colour cube index (0..215) nearest a colour, for minimap colours.
inline int cube_index(Rgba8 c) {
    auto q = [](std::uint8_t v) { return static_cast<int>(std::lround(v / 51.0)); };
    return q(c.r) * 36 + q(c.g) * 6 + q(c.b);
}

// The mean colour of the opaque pixels of a picture.
inline Rgba8 mean_colour(const Image& picture) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Rgba8 p = picture.get_pixel(x, y);
            if (p.a > 200) {
                r += p.r;
                g += p.g;
                b += p.b;
                ++n;
            }
        }
    }
    if (n == 0) {
        return {};
    }
    return Rgba8{static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n), static_cast<std::uint8_t>(b / n),
                 255};
}

}  // namespace quelmar::forge
