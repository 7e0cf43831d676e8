#pragma once

#include <cstdint>

#include "engine/rng.hpp"

namespace quelmar::test {

// A generator whose next next_u32() is exactly `first` (so its next randf() is first / 2^32).
// Rng is a plain PCG32, so the script is a seed: the state that yields that output with no
// rotation, reached through seed(). Draws after the first follow the generator as usual.
inline Rng rng_drawing_first(std::uint32_t first) {
    constexpr std::uint64_t MULTIPLIER = 6364136223846793005ULL;
    constexpr std::uint64_t STREAM = 0xda3e39cb94b95bdbULL;
    constexpr std::uint64_t INCREMENT = (STREAM << 1u) | 1u;
    // Output bits 27..58 of state ^ (state >> 18), rotation bits 59..63 left at zero.
    const std::uint64_t mixed = static_cast<std::uint64_t>(first) << 27u;
    const std::uint64_t state = mixed ^ (mixed >> 18u) ^ (mixed >> 36u) ^ (mixed >> 54u);
    std::uint64_t inverse = MULTIPLIER;  // Newton's iteration for the inverse modulo 2^64
    for (int i = 0; i < 6; ++i) {
        inverse *= 2u - MULTIPLIER * inverse;
    }
    // seed(s) leaves the state at (increment + s) * multiplier + increment.
    const std::uint64_t seed = (state - INCREMENT) * inverse - INCREMENT;
    return Rng(seed, STREAM);
}

// The smallest draw whose randf() is at or above `x`.
inline std::uint32_t draw_at_or_above(double x) {
    const double scaled = x * 4294967296.0;
    auto draw = static_cast<std::uint64_t>(scaled);
    if (static_cast<double>(draw) < scaled) {
        ++draw;
    }
    return draw > 0xffffffffULL ? 0xffffffffU : static_cast<std::uint32_t>(draw);
}

}  // namespace quelmar::test
