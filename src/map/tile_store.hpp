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
        explicit Builder(TileStore& store) : _store(store), _pool_size(store._pool.size()) {}
        static std::int64_t _sector_key(TilePos pos) { return static_cast<std::int64_t>(TileStore::_sector_key(pos)); }
        static std::size_t _local_slot(TilePos pos) {
            return static_cast<std::size_t>(((pos.y & (SECTOR_SIDE - 1)) << SECTOR_SHIFT) |
                                            (pos.x & (SECTOR_SIDE - 1)));
        }
        Slot& _slot(TilePos pos);
        Slot& _new_sector_slot(TilePos pos);
        TileStore& _store;
        const std::size_t _pool_size;
        std::size_t _next = 0;
        std::size_t _tiles = 0;
        std::size_t _flagged = 0;
        // Arrays come in store order: consecutive tiles share a sector, so its slots are remembered
        // (until the next sector is allocated, which may move the slot array).
        std::int64_t _last_sector = -1;
        Slot* _sector_slots = nullptr;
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
        const std::shared_lock lock(_mutex);
        return std::forward<F>(f)(_ids_at(pos));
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
        const std::shared_lock lock(_mutex);
        _each_slot(-1, [&](TilePos pos, const Slot& slot) {
            if (_count_of(slot) > 0) {
                f(pos, std::span<const Id>(_pool.data() + slot.offset, _count_of(slot)));
            }
        });
    }
    template <typename F>
    void for_each_tile_on_floor(int z, F&& f) const {
        if (z < 0 || z > MAX_Z) {
            return;
        }
        const std::shared_lock lock(_mutex);
        _each_slot(z, [&](TilePos pos, const Slot& slot) {
            if (_count_of(slot) > 0) {
                f(pos, std::span<const Id>(_pool.data() + slot.offset, _count_of(slot)));
            }
        });
    }
    // Every flag word as f(pos, flags), in store order.
    template <typename F>
    void for_each_flag(F&& f) const {
        const std::shared_lock lock(_mutex);
        _each_slot(-1, [&](TilePos pos, const Slot& slot) {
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
        const std::unique_lock lock(_mutex);
        _clear_locked();
        _pool = std::move(pool);
        // A dense map's edge sectors are partly empty: a sixteenth more covers them.
        const std::size_t expected_slots = expected_tiles + expected_tiles / 16;
        _slots.reserve((expected_slots + SECTOR_SLOTS - 1) / SECTOR_SLOTS * SECTOR_SLOTS);
        Builder builder(*this);
        if (!std::forward<F>(fill)(builder) || builder._next != _pool.size()) {
            _clear_locked();
            return false;
        }
        _tiles = builder._tiles;
        _flagged = builder._flagged;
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
    static std::uint64_t _sector_key(TilePos pos) {
        return (static_cast<std::uint64_t>(pos.z) << (2 * KEY_BITS)) |
               (static_cast<std::uint64_t>(pos.y >> SECTOR_SHIFT) << KEY_BITS) |
               static_cast<std::uint64_t>(pos.x >> SECTOR_SHIFT);
    }
    static TilePos _sector_origin(std::uint64_t key) {
        const auto mask = (std::uint64_t{1} << KEY_BITS) - 1;
        return {static_cast<int>((key & mask) << SECTOR_SHIFT), static_cast<int>(((key >> KEY_BITS) & mask) << SECTOR_SHIFT),
                static_cast<int>(key >> (2 * KEY_BITS))};
    }

    class WriterFirstMutex {
    public:
        void lock() {
            _writers_waiting.fetch_add(1, std::memory_order_acq_rel);
            _mutex.lock();
            _writers_waiting.fetch_sub(1, std::memory_order_acq_rel);
        }
        void unlock() { _mutex.unlock(); }
        void lock_shared() {
            while (_writers_waiting.load(std::memory_order_acquire) > 0) {
                std::this_thread::yield();
            }
            _mutex.lock_shared();
        }
        void unlock_shared() { _mutex.unlock_shared(); }

    private:
        std::shared_mutex _mutex;
        std::atomic<int> _writers_waiting{0};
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

    static std::uint32_t _count_of(const Slot& slot) { return slot.bits & COUNT_MASK; }
    const Slot* _find(TilePos pos) const;
    Slot& _slot_for(TilePos pos);
    std::span<const Id> _ids_at(TilePos pos) const;
    bool _erase_locked(TilePos pos);
    void _compact_if_wasteful();
    void _clear_locked();
    std::uint32_t _find_sector(std::uint64_t key) const;
    std::uint32_t _add_sector(std::uint64_t key);
    void _grow_table();
    // The sectors of one floor (or all, for z < 0) in key order.
    std::vector<std::uint32_t> _sectors_in_order(int z) const;

    template <typename F>
    void _each_slot(int z, F&& f) const {
        for (const std::uint32_t sector : _sectors_in_order(z)) {
            const TilePos base = _sector_origin(_sector_keys[sector]);
            const Slot* slots = _slots.data() + static_cast<std::size_t>(sector) * SECTOR_SLOTS;
            for (int i = 0; i < SECTOR_SLOTS; ++i) {
                f(TilePos{base.x + (i & (SECTOR_SIDE - 1)), base.y + (i >> SECTOR_SHIFT), base.z}, slots[i]);
            }
        }
    }

    mutable WriterFirstMutex _mutex;
    std::vector<SectorEntry> _table;
    std::vector<std::uint64_t> _sector_keys;  // sector number -> key
    std::vector<Slot> _slots;
    std::vector<Id> _pool;
    std::size_t _tiles = 0;
    std::size_t _flagged = 0;
    std::size_t _garbage = 0;
};

// The builder's per-tile path is inline: a cache fill calls it once per tile.
inline TileStore::Slot& TileStore::Builder::_slot(TilePos pos) {
    if (_sector_key(pos) != _last_sector) {
        return _new_sector_slot(pos);
    }
    return _sector_slots[_local_slot(pos)];
}

inline bool TileStore::Builder::add_tile(TilePos pos, std::uint32_t count) {
    if (!in_range(pos) || count == 0 || count > COUNT_MASK || count > _pool_size - _next) {
        return false;
    }
    Slot& slot = _slot(pos);
    if (_count_of(slot) != 0) {
        return false;
    }
    slot.offset = static_cast<std::uint32_t>(_next);
    slot.bits = (slot.bits & HAS_FLAGS) | count;
    _next += count;
    ++_tiles;
    return true;
}

inline bool TileStore::Builder::add_flags(TilePos pos, std::uint32_t flags) {
    if (!in_range(pos)) {
        return false;
    }
    Slot& slot = _slot(pos);
    if ((slot.bits & HAS_FLAGS) != 0) {
        return false;
    }
    slot.bits |= HAS_FLAGS;
    slot.flags = flags;
    ++_flagged;
    return true;
}

}  // namespace quelmar
