#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "map/tile_pos.hpp"

namespace quelmar {

// The map's tiles (id lists, bottom first) and tile flag words.
//
// Compact: an open-addressed table maps each occupied 4 x 4-tile sector to its 16 slots of 12
// bytes, and every id list lives in one shared pool. Nothing is sized by the map's extent, so
// the store needs at most MEMORY_BOUND times what its tiles take (a slot and their ids each)
// plus a fixed part, however thinly they are spread. Worker threads
// read whole floors while the main loop replaces tiles, so reads take a shared lock and writes
// an exclusive one: a reader sees a tile's old list or its new one, never a half-changed store.
// Callbacks run under the lock and must not call back into the store.
class TileStore {
    struct Slot;

public:
    using Id = std::uint32_t;
    static constexpr int MAX_XY = MAX_TILE_XY;
    static constexpr int MAX_Z = MAX_TILE_Z;
    static constexpr std::size_t MEMORY_BOUND = 32;
    static constexpr std::size_t FIXED_BYTES = 4096;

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
        explicit Builder(TileStore& store) : store_(store), pool_size_(store.pool_.size()) {}
        static std::int64_t sector_key_(TilePos pos) { return static_cast<std::int64_t>(TileStore::sector_key_(pos)); }
        static std::size_t local_slot_(TilePos pos) {
            return static_cast<std::size_t>(((pos.y & (SECTOR_SIDE - 1)) << SECTOR_SHIFT) |
                                            (pos.x & (SECTOR_SIDE - 1)));
        }
        Slot& slot_(TilePos pos);
        Slot& new_sector_slot_(TilePos pos);
        TileStore& store_;
        const std::size_t pool_size_;
        std::size_t next_ = 0;
        std::size_t tiles_ = 0;
        std::size_t flagged_ = 0;
        // Arrays come in store order: consecutive tiles share a sector, so its slots are remembered
        // (until the next sector is allocated, which may move the slot array).
        std::int64_t last_sector_ = -1;
        Slot* sector_slots_ = nullptr;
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
        each_slot_(-1, [&](TilePos pos, const Slot& slot) {
            if (count_of_(slot) > 0) {
                f(pos, std::span<const Id>(pool_.data() + slot.offset, count_of_(slot)));
            }
        });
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
        each_slot_(-1, [&](TilePos pos, const Slot& slot) {
            if ((slot.bits & HAS_FLAGS) != 0) {
                f(pos, slot.flags);
            }
        });
    }

    void clear();
    // Gives back the spare capacity left by growth, once a bulk of writes is done.
    void shrink_to_fit();
    // Replaces the whole store: the pool is taken as it is and `fill(Builder&)` places the tiles
    // and flags; `expected_tiles` sizes the slot array ahead (a dense map's count). Unless fill
    // answers true and every id of the pool was given to a tile, the store is left empty and the
    // answer is false.
    template <typename F>
    bool load(std::vector<Id> pool, std::size_t expected_tiles, F&& fill) {
        const std::unique_lock lock(mutex_);
        clear_locked_();
        pool_ = std::move(pool);
        // A dense map's edge sectors are partly empty: a sixteenth more covers them.
        const std::size_t expected_slots = expected_tiles + expected_tiles / 16;
        slots_.reserve((expected_slots + SECTOR_SLOTS - 1) / SECTOR_SLOTS * SECTOR_SLOTS);
        Builder builder(*this);
        if (!std::forward<F>(fill)(builder) || builder.next_ != pool_.size()) {
            clear_locked_();
            return false;
        }
        tiles_ = builder.tiles_;
        flagged_ = builder.flagged_;
        return true;
    }

private:
    static constexpr int SECTOR_SHIFT = 2;
    static constexpr int SECTOR_SIDE = 1 << SECTOR_SHIFT;
    static constexpr int SECTOR_SLOTS = SECTOR_SIDE * SECTOR_SIDE;
    static constexpr int KEY_BITS = 16 - SECTOR_SHIFT;
    static constexpr std::uint32_t NONE = 0xFFFFFFFFu;
    static constexpr std::uint64_t NO_KEY = ~std::uint64_t{0};
    static constexpr std::uint32_t HAS_FLAGS = 0x80000000u;
    static constexpr std::uint32_t COUNT_MASK = 0x7FFFFFFFu;

    // Floor, then sector row, then sector column: sorted keys walk a floor row by row.
    static std::uint64_t sector_key_(TilePos pos) {
        return (static_cast<std::uint64_t>(pos.z) << (2 * KEY_BITS)) |
               (static_cast<std::uint64_t>(pos.y >> SECTOR_SHIFT) << KEY_BITS) |
               static_cast<std::uint64_t>(pos.x >> SECTOR_SHIFT);
    }
    static TilePos sector_origin_(std::uint64_t key) {
        const auto mask = (std::uint64_t{1} << KEY_BITS) - 1;
        return {static_cast<int>((key & mask) << SECTOR_SHIFT), static_cast<int>(((key >> KEY_BITS) & mask) << SECTOR_SHIFT),
                static_cast<int>(key >> (2 * KEY_BITS))};
    }

    class WriterFirstMutex {
    public:
        void lock() {
            writers_waiting_.fetch_add(1, std::memory_order_acq_rel);
            mutex_.lock();
            writers_waiting_.fetch_sub(1, std::memory_order_acq_rel);
        }
        void unlock() { mutex_.unlock(); }
        void lock_shared() {
            while (writers_waiting_.load(std::memory_order_acquire) > 0) {
                std::this_thread::yield();
            }
            mutex_.lock_shared();
        }
        void unlock_shared() { mutex_.unlock_shared(); }

    private:
        std::shared_mutex mutex_;
        std::atomic<int> writers_waiting_{0};
    };

    struct Slot {
        std::uint32_t offset = 0;
        std::uint32_t bits = 0;  // id count, and HAS_FLAGS when the tile has a flag word
        std::uint32_t flags = 0;
    };
    // A floor, once used, maps each 256 x 256 region to a block of its 16 x 16 sector indices.
    // Sector key -> sector number; linear probing, at most half full.
    struct SectorEntry {
        std::uint64_t key = NO_KEY;
        std::uint32_t sector = NONE;
    };

    static std::uint32_t count_of_(const Slot& slot) { return slot.bits & COUNT_MASK; }
    const Slot* find_(TilePos pos) const;
    Slot& slot_for_(TilePos pos);
    std::span<const Id> ids_at_(TilePos pos) const;
    bool erase_locked_(TilePos pos);
    void compact_if_wasteful_();
    void clear_locked_();
    std::uint32_t find_sector_(std::uint64_t key) const;
    std::uint32_t add_sector_(std::uint64_t key);
    void grow_table_();
    // The sectors of one floor (or all, for z < 0) in key order.
    std::vector<std::uint32_t> sectors_in_order_(int z) const;

    template <typename F>
    void each_slot_(int z, F&& f) const {
        for (const std::uint32_t sector : sectors_in_order_(z)) {
            const TilePos base = sector_origin_(sector_keys_[sector]);
            const Slot* slots = slots_.data() + static_cast<std::size_t>(sector) * SECTOR_SLOTS;
            for (int i = 0; i < SECTOR_SLOTS; ++i) {
                f(TilePos{base.x + (i & (SECTOR_SIDE - 1)), base.y + (i >> SECTOR_SHIFT), base.z}, slots[i]);
            }
        }
    }

    mutable WriterFirstMutex mutex_;
    std::vector<SectorEntry> table_;
    std::vector<std::uint64_t> sector_keys_;  // sector number -> key
    std::vector<Slot> slots_;
    std::vector<Id> pool_;
    std::size_t tiles_ = 0;
    std::size_t flagged_ = 0;
    std::size_t garbage_ = 0;
};

// The builder's per-tile path is inline: a cache fill calls it once per tile.
inline TileStore::Slot& TileStore::Builder::slot_(TilePos pos) {
    if (sector_key_(pos) != last_sector_) {
        return new_sector_slot_(pos);
    }
    return sector_slots_[local_slot_(pos)];
}

inline bool TileStore::Builder::add_tile(TilePos pos, std::uint32_t count) {
    if (!in_range(pos) || count == 0 || count > COUNT_MASK || count > pool_size_ - next_) {
        return false;
    }
    Slot& slot = slot_(pos);
    if (count_of_(slot) != 0) {
        return false;
    }
    slot.offset = static_cast<std::uint32_t>(next_);
    slot.bits = (slot.bits & HAS_FLAGS) | count;
    next_ += count;
    ++tiles_;
    return true;
}

inline bool TileStore::Builder::add_flags(TilePos pos, std::uint32_t flags) {
    if (!in_range(pos)) {
        return false;
    }
    Slot& slot = slot_(pos);
    if ((slot.bits & HAS_FLAGS) != 0) {
        return false;
    }
    slot.bits |= HAS_FLAGS;
    slot.flags = flags;
    ++flagged_;
    return true;
}

}  // namespace quelmar
