#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/tile_pos.hpp"

namespace quelmar {

// Monster ids by floor in squares of 16 x 16 tiles, so that "who stands within r tiles" scans
// a few squares instead of every monster.
class MobBuckets {
public:
    static constexpr int SHIFT = 4;

    void add(int id, const TilePos& pos) { _buckets[key(pos.x >> SHIFT, pos.y >> SHIFT, pos.z)].push_back(id); }
    void remove(int id, const TilePos& pos) {
        const auto it = _buckets.find(key(pos.x >> SHIFT, pos.y >> SHIFT, pos.z));
        if (it == _buckets.end()) {
            return;
        }
        std::vector<int>& ids = it->second;
        const auto at = std::find(ids.begin(), ids.end(), id);
        if (at != ids.end()) {
            *at = ids.back();
            ids.pop_back();
        }
    }
    void move(int id, const TilePos& from, const TilePos& to) {
        if ((from.x >> SHIFT) != (to.x >> SHIFT) || (from.y >> SHIFT) != (to.y >> SHIFT) || from.z != to.z) {
            remove(id, from);
            add(id, to);
        }
    }
    void clear() { _buckets.clear(); }

    // f(id) for every id in the squares that hold some tile within r of the centre on its floor;
    // the caller checks the exact distance.
    template <typename F>
    void each_near(const TilePos& center, int r, F&& f) const {
        const int x0 = std::max(0, center.x - r) >> SHIFT;
        const int x1 = std::max(0, center.x + r) >> SHIFT;
        const int y0 = std::max(0, center.y - r) >> SHIFT;
        const int y1 = std::max(0, center.y + r) >> SHIFT;
        for (int by = y0; by <= y1; ++by) {
            for (int bx = x0; bx <= x1; ++bx) {
                const auto it = _buckets.find(key(bx, by, center.z));
                if (it == _buckets.end()) {
                    continue;
                }
                for (const int id : it->second) {
                    f(id);
                }
            }
        }
    }

private:
    static std::uint64_t key(int bx, int by, int z) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(z)) << 40) |
               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(by)) << 20) |
               static_cast<std::uint64_t>(static_cast<std::uint32_t>(bx));
    }

    std::unordered_map<std::uint64_t, std::vector<int>> _buckets;
};

}  // namespace quelmar
