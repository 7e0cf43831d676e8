#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace quelmar {

// PCG32 (XSH-RR, 64-bit state): the same sequence on every compiler and platform, which the
// standard distributions do not promise. Callers pass one in; nothing draws from a global.
class Rng {
public:
    explicit Rng(std::uint64_t seed = 0x853c49e6748fea9bULL, std::uint64_t stream = 0xda3e39cb94b95bdbULL);

    void seed(std::uint64_t seed, std::uint64_t stream = 0xda3e39cb94b95bdbULL);
    std::uint32_t next_u32();
    // Uniform in [0, 1).
    double randf();
    // Uniform in [lo, hi); hi <= lo gives lo.
    double randf_range(double lo, double hi);
    // Uniform whole number in [lo, hi], both ends included; hi < lo gives lo.
    std::int64_t randi_range(std::int64_t lo, std::int64_t hi);
    // True with probability p.
    bool chance(double p) { return randf() < p; }

    template <typename T>
    void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            const auto j = static_cast<std::size_t>(randi_range(0, static_cast<std::int64_t>(i) - 1));
            std::swap(items[i - 1], items[j]);
        }
    }

    std::uint64_t state() const { return _state; }

private:
    std::uint32_t bounded(std::uint32_t bound);
    std::uint64_t _state = 0;
    std::uint64_t _inc = 1;
};

// FNV-1a over the bytes of the text: a stable 32-bit hash for seeds and buckets.
std::uint32_t hash32(std::string_view text);

}  // namespace quelmar
