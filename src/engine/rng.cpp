/*
 * Draws repeatable random numbers from a 64-bit state and hashes text apart from it. Reals and
 * ranges all draw through next_u32, which moves the state on. The order of calls therefore decides
 * the values.
 */
#include "engine/rng.hpp"

namespace quelmar {

Rng::Rng(std::uint64_t seed_value, std::uint64_t stream) { seed(seed_value, stream); }

void Rng::seed(std::uint64_t seed_value, std::uint64_t stream) {
    _state = 0;
    // The increment has to be odd for the full period; stream 3 gives 7.
    _inc = (stream << 1u) | 1u;
    next_u32();
    _state += seed_value;
    next_u32();
}

std::uint32_t Rng::next_u32() {
    const std::uint64_t old = _state;
    _state = old * 6364136223846793005ULL + _inc;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

double Rng::randf() { return static_cast<double>(next_u32()) / 4294967296.0; }

double Rng::randf_range(double lo, double hi) {
    if (hi <= lo) {
        return lo;
    }
    return lo + (hi - lo) * randf();
}

// Rejection sampling keeps the range unbiased.
std::uint32_t Rng::bounded(std::uint32_t bound) {
    // Equals 2^32 % bound, the number of low draws to reject: bound 10 gives 6, leaving a multiple
    // of 10. A zero bound would divide by zero.
    const std::uint32_t threshold = (-bound) % bound;
    for (;;) {
        const std::uint32_t r = next_u32();
        if (r >= threshold) {
            return r % bound;
        }
    }
}

std::int64_t Rng::randi_range(std::int64_t lo, std::int64_t hi) {
    if (hi <= lo) {
        return lo;
    }
    const auto span = static_cast<std::uint64_t>(hi - lo) + 1u;
    if (span > 0xffffffffULL) {
        const std::uint64_t wide = (static_cast<std::uint64_t>(next_u32()) << 32u) | next_u32();
        return lo + static_cast<std::int64_t>(wide % span);
    }
    return lo + static_cast<std::int64_t>(bounded(static_cast<std::uint32_t>(span)));
}

std::uint32_t hash32(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (const char c : text) {
        // The cast stops a negative char from sign-extending into the upper bits.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

}  // namespace quelmar
