#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <utility>
#include <vector>

#include "map/tile_pos.hpp"

namespace quelmar {

// The map's tiles (id lists, bottom first) and tile flag words.
//
// Compact: each floor keeps a directory of 16 x 16 sectors, each occupied sector 12 bytes per
// position, and every id list lives in one shared pool. Worker threads read whole floors while
// the main loop replaces tiles, so reads take a shared lock and writes an exclusive one: a
// reader sees a tile's old list or its new one, never a half-changed store. Callbacks run under
// the lock and must not call back into the store.
class TileStore {
public:
    using Id = std::uint32_t;
    static constexpr int MAX_XY = 65535;
    static constexpr int MAX_Z = 255;

    // Filled by `load` from ready-made arrays: tiles take the pool's ids in order.
    class Builder {
    public:
        // The next `count` ids of the pool become the tile's list. False for a position out of
        // range or already given, an empty list, or a count that runs past the pool.
        bool add_tile(TilePos pos, std::uint32_t count);
        // False for a position out of range or already given.
        bool add_flags(TilePos pos, std::uint32_t flags);

    private:
        friend class TileStore;
        explicit Builder(TileStore& store) : store_(store) {}
        TileStore& store_;
        std::size_t next_ = 0;
    };

    TileStore();

    static bool in_range(TilePos pos) {
        return pos.x >= 0 && pos.x <= MAX_XY && pos.y >= 0 && pos.y <= MAX_XY && pos.z >= 0 && pos.z <= MAX_Z;
    }

    // A copy of the tile's ids; empty for a position without any.
    std::vector<Id> get(TilePos pos) const;
    bool has(TilePos pos) const;
    // Calls f with the tile's ids (an empty span when none) under the shared lock; no allocation.
    template <typename F>
    decltype(auto) visit(TilePos pos, F&& f) const {
        const std::shared_lock lock(mutex_);
        return std::forward<F>(f)(ids_at_(pos));
    }
    // Replaces the tile's whole list; an empty list erases it. False for a position out of range.
    bool set(TilePos pos, std::span<const Id> ids);
    bool erase(TilePos pos);

    std::optional<std::uint32_t> flags(TilePos pos) const;
    bool set_flags(TilePos pos, std::uint32_t flags);
    bool clear_flags(TilePos pos);

    std::size_t tile_count() const;
    std::size_t flag_count() const;
    // Bytes held by the store's own arrays.
    std::size_t memory_bytes() const;

    // Every tile as f(pos, ids), in store order (floor, then sector rows, then rows of a sector).
    template <typename F>
    void for_each_tile(F&& f) const {
        const std::shared_lock lock(mutex_);
        for (int z = 0; z <= MAX_Z; ++z) {
            each_slot_(z, [&](TilePos pos, const Slot& slot) {
                if (count_of_(slot) > 0) {
                    f(pos, std::span<const Id>(pool_.data() + slot.offset, count_of_(slot)));
                }
            });
        }
    }
    template <typename F>
    void for_each_tile_on_floor(int z, F&& f) const {
        if (z < 0 || z > MAX_Z) {
            return;
        }
        const std::shared_lock lock(mutex_);
        each_slot_(z, [&](TilePos pos, const Slot& slot) {
            if (count_of_(slot) > 0) {
                f(pos, std::span<const Id>(pool_.data() + slot.offset, count_of_(slot)));
            }
        });
    }
    // Every flag word as f(pos, flags), in store order.
    template <typename F>
    void for_each_flag(F&& f) const {
        const std::shared_lock lock(mutex_);
        for (int z = 0; z <= MAX_Z; ++z) {
            each_slot_(z, [&](TilePos pos, const Slot& slot) {
                if ((slot.bits & HAS_FLAGS) != 0) {
                    f(pos, slot.flags);
                }
            });
        }
    }

    void clear();
    // Replaces the whole store: the pool is taken as it is and `fill(Builder&)` places the tiles
    // and flags. Unless fill answers true and every id of the pool was given to a tile, the
    // store is left empty and the answer is false.
    template <typename F>
    bool load(std::vector<Id> pool, F&& fill) {
        const std::unique_lock lock(mutex_);
        clear_locked_();
        pool_ = std::move(pool);
        Builder builder(*this);
        if (!std::forward<F>(fill)(builder) || builder.next_ != pool_.size()) {
            clear_locked_();
            return false;
        }
        return true;
    }

private:
    static constexpr int SECTOR_SHIFT = 4;
    static constexpr int SECTOR_SIDE = 1 << SECTOR_SHIFT;
    static constexpr int SECTOR_SLOTS = SECTOR_SIDE * SECTOR_SIDE;
    static constexpr int SECTORS_PER_SIDE = (MAX_XY + 1) / SECTOR_SIDE;
    static constexpr std::uint32_t NO_SECTOR = 0xFFFFFFFFu;
    static constexpr std::uint32_t HAS_FLAGS = 0x80000000u;
    static constexpr std::uint32_t COUNT_MASK = 0x7FFFFFFFu;

    struct Slot {
        std::uint32_t offset = 0;
        std::uint32_t bits = 0;  // id count, and HAS_FLAGS when the tile has a flag word
        std::uint32_t flags = 0;
    };
    // The floor's sectors from (sx0, sy0), sw x sh of them; NO_SECTOR where none is allocated.
    struct Floor {
        int sx0 = 0;
        int sy0 = 0;
        int sw = 0;
        int sh = 0;
        std::vector<std::uint32_t> sectors;
    };

    static std::uint32_t count_of_(const Slot& slot) { return slot.bits & COUNT_MASK; }
    const Slot* find_(TilePos pos) const;
    Slot& slot_for_(TilePos pos);
    void grow_floor_(Floor& floor, int sx, int sy);
    std::span<const Id> ids_at_(TilePos pos) const;
    bool erase_locked_(TilePos pos);
    void compact_if_wasteful_();
    void clear_locked_();

    template <typename F>
    void each_slot_(int z, F&& f) const {
        const Floor& floor = floors_[static_cast<std::size_t>(z)];
        for (int sy = 0; sy < floor.sh; ++sy) {
            for (int sx = 0; sx < floor.sw; ++sx) {
                const std::uint32_t sector = floor.sectors[static_cast<std::size_t>(sy * floor.sw + sx)];
                if (sector == NO_SECTOR) {
                    continue;
                }
                const Slot* slots = slots_.data() + static_cast<std::size_t>(sector) * SECTOR_SLOTS;
                const int base_x = (floor.sx0 + sx) << SECTOR_SHIFT;
                const int base_y = (floor.sy0 + sy) << SECTOR_SHIFT;
                for (int i = 0; i < SECTOR_SLOTS; ++i) {
                    f(TilePos{base_x + (i & (SECTOR_SIDE - 1)), base_y + (i >> SECTOR_SHIFT), z}, slots[i]);
                }
            }
        }
    }

    mutable std::shared_mutex mutex_;
    std::array<Floor, MAX_Z + 1> floors_;
    std::vector<Slot> slots_;
    std::vector<Id> pool_;
    std::size_t tiles_ = 0;
    std::size_t flagged_ = 0;
    std::size_t garbage_ = 0;
};

}  // namespace quelmar
