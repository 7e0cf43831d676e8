/*
 * Finds a tile by turning its position into a sector key, the key into a sector number through the
 * hash table, and that number into a block of slots, where the slot points at a run of ids in the
 * pool. The public methods take the lock, and the private helpers expect their caller to hold it.
 * Lists that shrink, move or go leave dead ids in the pool, counted in _garbage until a compaction
 * drops them. Flag words sit in the same slots but live independently of the ids.
 */
#include "map/tile_store.hpp"

#include <algorithm>
#include <limits>

namespace quelmar {

namespace {

// Below this much dead pool space a compaction is not worth the pass over every slot.
constexpr std::size_t MIN_GARBAGE_TO_COMPACT = 1 << 16;

}  // namespace

TileStore::TileStore() = default;

namespace {

// Row-major place inside a sector, the same numbering _each_slot undoes. With shift 2, x = 6 and y
// = 9 give (1 << 2) | 2 = 6.
constexpr std::size_t local_slot(TilePos pos, int shift) {
    return static_cast<std::size_t>(((pos.y & ((1 << shift) - 1)) << shift) | (pos.x & ((1 << shift) - 1)));
}

// Neighbouring sectors have neighbouring keys. The last fold brings the product's high bits down
// into the low ones, the only bits the table mask keeps.
std::size_t hash_key(std::uint64_t key) {
    key ^= key >> 33u;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33u;
    return static_cast<std::size_t>(key);
}

}  // namespace

// The probe ends because the table is kept at most half full, so a free entry always turns up. The
// empty check must come first: a size of 0 would make the mask all ones and index nothing.
std::uint32_t TileStore::_find_sector(std::uint64_t key) const {
    if (_table.empty()) {
        return NONE;
    }
    const std::size_t mask = _table.size() - 1;
    for (std::size_t i = hash_key(key) & mask;; i = (i + 1) & mask) {
        const SectorEntry& entry = _table[i];
        if (entry.key == key) {
            return entry.sector;
        }
        if (entry.key == NO_KEY) {
            return NONE;
        }
    }
}

void TileStore::_grow_table() {
    std::vector<SectorEntry> old = std::move(_table);
    // Sizes start at 64 and double, so they stay powers of two, which the masks rely on. Every
    // entry is placed again because its home index depends on the mask.
    _table.assign(std::max<std::size_t>(64, old.size() * 2), SectorEntry{});
    const std::size_t mask = _table.size() - 1;
    for (const SectorEntry& entry : old) {
        if (entry.key == NO_KEY) {
            continue;
        }
        std::size_t i = hash_key(entry.key) & mask;
        while (_table[i].key != NO_KEY) {
            i = (i + 1) & mask;
        }
        _table[i] = entry;
    }
}

// The key must not be in the table yet; nothing here looks for a duplicate. The new number indexes
// _sector_keys and also the block of 16 slots, so sector 3 owns slots 48 to 63.
std::uint32_t TileStore::_add_sector(std::uint64_t key) {
    // Growing comes before the mask is taken. With 64 entries, the 33rd sector gives 66 > 64 and
    // doubles the table.
    if ((_sector_keys.size() + 1) * 2 > _table.size()) {
        _grow_table();
    }
    const std::size_t mask = _table.size() - 1;
    std::size_t i = hash_key(key) & mask;
    while (_table[i].key != NO_KEY) {
        i = (i + 1) & mask;
    }
    const auto sector = static_cast<std::uint32_t>(_sector_keys.size());
    _table[i] = SectorEntry{key, sector};
    _sector_keys.push_back(key);
    // This may move the slot array, so no Slot pointer or reference taken earlier survives a new
    // sector.
    _slots.resize(_slots.size() + SECTOR_SLOTS);
    return sector;
}

// Sector numbers follow the order of first use, so a walk in store order has to sort them by key.
std::vector<std::uint32_t> TileStore::_sectors_in_order(int z) const {
    std::vector<std::uint32_t> order;
    for (std::uint32_t sector = 0; sector < _sector_keys.size(); ++sector) {
        if (z < 0 || _sector_origin(_sector_keys[sector]).z == z) {
            order.push_back(sector);
        }
    }
    std::sort(order.begin(), order.end(),
              [this](std::uint32_t a, std::uint32_t b) { return _sector_keys[a] < _sector_keys[b]; });
    return order;
}

// Null means out of range or a sector never used. A slot that is found may still hold neither ids
// nor flags.
const TileStore::Slot* TileStore::_find(TilePos pos) const {
    if (!in_range(pos)) {
        return nullptr;
    }
    const std::uint32_t sector = _find_sector(_sector_key(pos));
    if (sector == NONE) {
        return nullptr;
    }
    return &_slots[static_cast<std::size_t>(sector) * SECTOR_SLOTS + local_slot(pos, SECTOR_SHIFT)];
}

// Needs a position already checked with in_range, since the key is built without checks. It
// allocates the sector when absent, so lookups that must not grow the store use _find.
TileStore::Slot& TileStore::_slot_for(TilePos pos) {
    const std::uint64_t key = _sector_key(pos);
    std::uint32_t sector = _find_sector(key);
    if (sector == NONE) {
        sector = _add_sector(key);
    }
    return _slots[static_cast<std::size_t>(sector) * SECTOR_SLOTS + local_slot(pos, SECTOR_SHIFT)];
}

// The span points into the pool and holds only while the caller keeps the lock.
std::span<const TileStore::Id> TileStore::_ids_at(TilePos pos) const {
    const Slot* slot = _find(pos);
    if (slot == nullptr || _count_of(*slot) == 0) {
        return {};
    }
    return {_pool.data() + slot->offset, _count_of(*slot)};
}

std::vector<TileStore::Id> TileStore::get(TilePos pos) const {
    const std::shared_lock lock(_mutex);
    const auto ids = _ids_at(pos);
    return {ids.begin(), ids.end()};
}

bool TileStore::has(TilePos pos) const {
    const std::shared_lock lock(_mutex);
    return !_ids_at(pos).empty();
}

bool TileStore::set(TilePos pos, std::span<const Id> ids) {
    if (!in_range(pos) || ids.size() > COUNT_MASK) {
        return false;
    }
    const std::unique_lock lock(_mutex);
    if (ids.empty()) {
        _erase_locked(pos);
        return true;
    }
    Slot& slot = _slot_for(pos);
    const std::uint32_t old_count = _count_of(slot);
    const auto count = static_cast<std::uint32_t>(ids.size());
    // A list that fits is overwritten in place: going from 5 ids to 3 leaves 2 dead ones. A longer
    // list goes to the pool's end, and its whole old run becomes dead.
    if (count <= old_count) {
        std::copy(ids.begin(), ids.end(), _pool.begin() + slot.offset);
        _garbage += old_count - count;
    } else {
        // Offsets are 32 bits wide, so the pool may not grow past what they can address.
        if (_pool.size() + ids.size() > std::numeric_limits<std::uint32_t>::max()) {
            return false;
        }
        _garbage += old_count;
        slot.offset = static_cast<std::uint32_t>(_pool.size());
        _pool.insert(_pool.end(), ids.begin(), ids.end());
    }
    if (old_count == 0) {
        ++_tiles;
    }
    // The flag bit is carried over, and the new count must be stored before compacting, which
    // copies as many ids as each slot's count says.
    slot.bits = (slot.bits & HAS_FLAGS) | count;
    _compact_if_wasteful();
    return true;
}

bool TileStore::erase(TilePos pos) {
    const std::unique_lock lock(_mutex);
    return _erase_locked(pos);
}

bool TileStore::_erase_locked(TilePos pos) {
    // Going through _find keeps an erase from allocating a sector for a tile that was never there.
    auto* slot = const_cast<Slot*>(_find(pos));
    if (slot == nullptr || _count_of(*slot) == 0) {
        return false;
    }
    _garbage += _count_of(*slot);
    slot->bits &= HAS_FLAGS;
    slot->offset = 0;
    --_tiles;
    _compact_if_wasteful();
    return true;
}

std::optional<std::uint32_t> TileStore::flags(TilePos pos) const {
    const std::shared_lock lock(_mutex);
    const Slot* slot = _find(pos);
    // The bit, not the word, tells whether flags exist, so a stored word of 0 is still reported.
    if (slot == nullptr || (slot->bits & HAS_FLAGS) == 0) {
        return std::nullopt;
    }
    return slot->flags;
}

bool TileStore::set_flags(TilePos pos, std::uint32_t flags) {
    if (!in_range(pos)) {
        return false;
    }
    const std::unique_lock lock(_mutex);
    Slot& slot = _slot_for(pos);
    if ((slot.bits & HAS_FLAGS) == 0) {
        ++_flagged;
    }
    slot.bits |= HAS_FLAGS;
    slot.flags = flags;
    return true;
}

bool TileStore::clear_flags(TilePos pos) {
    const std::unique_lock lock(_mutex);
    auto* slot = const_cast<Slot*>(_find(pos));
    if (slot == nullptr || (slot->bits & HAS_FLAGS) == 0) {
        return false;
    }
    // Keeps the id count, so the tile's list outlives its flags.
    slot->bits &= COUNT_MASK;
    slot->flags = 0;
    --_flagged;
    return true;
}

std::size_t TileStore::tile_count() const {
    const std::shared_lock lock(_mutex);
    return _tiles;
}

std::size_t TileStore::flag_count() const {
    const std::shared_lock lock(_mutex);
    return _flagged;
}

// Counts reserved capacity rather than elements in use, so it can fall after shrink_to_fit.
std::size_t TileStore::memory_bytes() const {
    const std::shared_lock lock(_mutex);
    return sizeof(*this) + _slots.capacity() * sizeof(Slot) + _pool.capacity() * sizeof(Id) +
           _table.capacity() * sizeof(SectorEntry) + _sector_keys.capacity() * sizeof(std::uint64_t);
}

void TileStore::_compact_if_wasteful() {
    // Both conditions must hold: 70000 dead ids in a pool of 200000 are left alone, while 100000
    // trigger the pass.
    if (_garbage < MIN_GARBAGE_TO_COMPACT || _garbage * 2 < _pool.size()) {
        return;
    }
    std::vector<Id> pool;
    // Pool size less garbage is exactly the live count, so _garbage has to be kept accurate by
    // each writer.
    pool.reserve(_pool.size() - _garbage);
    for (Slot& slot : _slots) {
        const std::uint32_t count = _count_of(slot);
        if (count == 0) {
            continue;
        }
        const auto offset = static_cast<std::uint32_t>(pool.size());
        pool.insert(pool.end(), _pool.begin() + slot.offset, _pool.begin() + slot.offset + count);
        slot.offset = offset;
    }
    _pool = std::move(pool);
    _garbage = 0;
}

void TileStore::clear() {
    const std::unique_lock lock(_mutex);
    _clear_locked();
}

void TileStore::shrink_to_fit() {
    const std::unique_lock lock(_mutex);
    // Compacting first lets the pool shrink to its live ids; dead ids below the thresholds stay.
    _compact_if_wasteful();
    _slots.shrink_to_fit();
    _pool.shrink_to_fit();
    _sector_keys.shrink_to_fit();
}

// Separate from clear() because load calls it while already holding the exclusive lock, which
// cannot be taken twice.
void TileStore::_clear_locked() {
    _table.clear();
    _table.shrink_to_fit();
    _sector_keys.clear();
    _sector_keys.shrink_to_fit();
    _slots.clear();
    _slots.shrink_to_fit();
    _pool.clear();
    _pool.shrink_to_fit();
    _tiles = 0;
    _flagged = 0;
    _garbage = 0;
}

// Looking up the slot may move the array, so the remembered block start is taken from the fresh
// reference: stepping back by the local index gives the sector's first slot.
TileStore::Slot& TileStore::Builder::_new_sector_slot(TilePos pos) {
    Slot& slot = _store._slot_for(pos);
    _last_sector = _sector_key(pos);
    _sector_slots = &slot - _local_slot(pos);
    return slot;
}

}  // namespace quelmar
