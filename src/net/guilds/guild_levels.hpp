#pragma once

#include <algorithm>
#include <cstdint>

namespace quelmar {

inline constexpr int GUILD_LEVEL_MAX = 10;
inline constexpr std::int64_t GUILD_XP_STEP = 4000;

// The whole part of the square root of n (0 for n below 1).
constexpr std::int64_t isqrt(std::int64_t n) {
    if (n < 1) {
        return 0;
    }
    std::int64_t r = 0;
    for (std::int64_t bit = std::int64_t{1} << 31; bit > 0; bit >>= 1) {
        const std::int64_t next = r + bit;
        if (next <= n / next) {
            r = next;
        }
    }
    return r;
}

// A guild's level from its experience; negative experience counts as none.
constexpr int guild_level_of(std::int64_t xp) {
    const std::int64_t level = 1 + isqrt(std::max<std::int64_t>(0, xp) / GUILD_XP_STEP);
    return static_cast<int>(std::clamp<std::int64_t>(level, 1, GUILD_LEVEL_MAX));
}

// The experience a level starts from.
constexpr std::int64_t guild_xp_for(int level) {
    const std::int64_t steps = std::max(level, 1) - 1;
    return steps * steps * GUILD_XP_STEP;
}

// Members a guild of that level may hold.
constexpr int guild_slots(int level) { return 20 + (std::clamp(level, 1, GUILD_LEVEL_MAX) - 1) * 80 / 9; }

}  // namespace quelmar
