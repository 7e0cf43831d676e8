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

constexpr std::size_t local_slot(TilePos pos, int shift) {
    return static_cast<std::size_t>(((pos.y & ((1 << shift) - 1)) << shift) | (pos.x & ((1 << shift) - 1)));
}

std::size_t hash_key(std::uint64_t key) {
    key ^= key >> 33u;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33u;
    return static_cast<std::size_t>(key);
}

}  // namespace

std::uint32_t TileStore::find_sector_(std::uint64_t key) const {
    if (table_.empty()) {
        return NONE;
    }
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = hash_key(key) & mask;; i = (i + 1) & mask) {
        const SectorEntry& entry = table_[i];
        if (entry.key == key) {
            return entry.sector;
        }
        if (entry.key == NO_KEY) {
            return NONE;
        }
    }
}

void TileStore::grow_table_() {
    std::vector<SectorEntry> old = std::move(table_);
    table_.assign(std::max<std::size_t>(64, old.size() * 2), SectorEntry{});
    const std::size_t mask = table_.size() - 1;
    for (const SectorEntry& entry : old) {
        if (entry.key == NO_KEY) {
            continue;
        }
        std::size_t i = hash_key(entry.key) & mask;
        while (table_[i].key != NO_KEY) {
            i = (i + 1) & mask;
        }
        table_[i] = entry;
    }
}

std::uint32_t TileStore::add_sector_(std::uint64_t key) {
    if ((sector_keys_.size() + 1) * 2 > table_.size()) {
        grow_table_();
    }
    const std::size_t mask = table_.size() - 1;
    std::size_t i = hash_key(key) & mask;
    while (table_[i].key != NO_KEY) {
        i = (i + 1) & mask;
    }
    const auto sector = static_cast<std::uint32_t>(sector_keys_.size());
    table_[i] = SectorEntry{key, sector};
    sector_keys_.push_back(key);
    slots_.resize(slots_.size() + SECTOR_SLOTS);
    return sector;
}

std::vector<std::uint32_t> TileStore::sectors_in_order_(int z) const {
    std::vector<std::uint32_t> order;
    for (std::uint32_t sector = 0; sector < sector_keys_.size(); ++sector) {
        if (z < 0 || sector_origin_(sector_keys_[sector]).z == z) {
            order.push_back(sector);
        }
    }
    std::sort(order.begin(), order.end(),
              [this](std::uint32_t a, std::uint32_t b) { return sector_keys_[a] < sector_keys_[b]; });
    return order;
}

const TileStore::Slot* TileStore::find_(TilePos pos) const {
    if (!in_range(pos)) {
        return nullptr;
    }
    const std::uint32_t sector = find_sector_(sector_key_(pos));
    if (sector == NONE) {
        return nullptr;
    }
    return &slots_[static_cast<std::size_t>(sector) * SECTOR_SLOTS + local_slot(pos, SECTOR_SHIFT)];
}

TileStore::Slot& TileStore::slot_for_(TilePos pos) {
    const std::uint64_t key = sector_key_(pos);
    std::uint32_t sector = find_sector_(key);
    if (sector == NONE) {
        sector = add_sector_(key);
    }
    return slots_[static_cast<std::size_t>(sector) * SECTOR_SLOTS + local_slot(pos, SECTOR_SHIFT)];
}

std::span<const TileStore::Id> TileStore::ids_at_(TilePos pos) const {
    const Slot* slot = find_(pos);
    if (slot == nullptr || count_of_(*slot) == 0) {
        return {};
    }
    return {pool_.data() + slot->offset, count_of_(*slot)};
}

std::vector<TileStore::Id> TileStore::get(TilePos pos) const {
    const std::shared_lock lock(mutex_);
    const auto ids = ids_at_(pos);
    return {ids.begin(), ids.end()};
}

bool TileStore::has(TilePos pos) const {
    const std::shared_lock lock(mutex_);
    return !ids_at_(pos).empty();
}

bool TileStore::set(TilePos pos, std::span<const Id> ids) {
    if (!in_range(pos) || ids.size() > COUNT_MASK) {
        return false;
    }
    const std::unique_lock lock(mutex_);
    if (ids.empty()) {
        erase_locked_(pos);
        return true;
    }
    Slot& slot = slot_for_(pos);
    const std::uint32_t old_count = count_of_(slot);
    const auto count = static_cast<std::uint32_t>(ids.size());
    if (count <= old_count) {
        std::copy(ids.begin(), ids.end(), pool_.begin() + slot.offset);
        garbage_ += old_count - count;
    } else {
        if (pool_.size() + ids.size() > std::numeric_limits<std::uint32_t>::max()) {
            return false;
        }
        garbage_ += old_count;
        slot.offset = static_cast<std::uint32_t>(pool_.size());
        pool_.insert(pool_.end(), ids.begin(), ids.end());
    }
    if (old_count == 0) {
        ++tiles_;
    }
    slot.bits = (slot.bits & HAS_FLAGS) | count;
    compact_if_wasteful_();
    return true;
}

bool TileStore::erase(TilePos pos) {
    const std::unique_lock lock(mutex_);
    return erase_locked_(pos);
}

bool TileStore::erase_locked_(TilePos pos) {
    auto* slot = const_cast<Slot*>(find_(pos));
    if (slot == nullptr || count_of_(*slot) == 0) {
        return false;
    }
    garbage_ += count_of_(*slot);
    slot->bits &= HAS_FLAGS;
    slot->offset = 0;
    --tiles_;
    compact_if_wasteful_();
    return true;
}

std::optional<std::uint32_t> TileStore::flags(TilePos pos) const {
    const std::shared_lock lock(mutex_);
    const Slot* slot = find_(pos);
    if (slot == nullptr || (slot->bits & HAS_FLAGS) == 0) {
        return std::nullopt;
    }
    return slot->flags;
}

bool TileStore::set_flags(TilePos pos, std::uint32_t flags) {
    if (!in_range(pos)) {
        return false;
    }
    const std::unique_lock lock(mutex_);
    Slot& slot = slot_for_(pos);
    if ((slot.bits & HAS_FLAGS) == 0) {
        ++flagged_;
    }
    slot.bits |= HAS_FLAGS;
    slot.flags = flags;
    return true;
}

bool TileStore::clear_flags(TilePos pos) {
    const std::unique_lock lock(mutex_);
    auto* slot = const_cast<Slot*>(find_(pos));
    if (slot == nullptr || (slot->bits & HAS_FLAGS) == 0) {
        return false;
    }
    slot->bits &= COUNT_MASK;
    slot->flags = 0;
    --flagged_;
    return true;
}

std::size_t TileStore::tile_count() const {
    const std::shared_lock lock(mutex_);
    return tiles_;
}

std::size_t TileStore::flag_count() const {
    const std::shared_lock lock(mutex_);
    return flagged_;
}

std::size_t TileStore::memory_bytes() const {
    const std::shared_lock lock(mutex_);
    return sizeof(*this) + slots_.capacity() * sizeof(Slot) + pool_.capacity() * sizeof(Id) +
           table_.capacity() * sizeof(SectorEntry) + sector_keys_.capacity() * sizeof(std::uint64_t);
}

void TileStore::compact_if_wasteful_() {
    if (garbage_ < MIN_GARBAGE_TO_COMPACT || garbage_ * 2 < pool_.size()) {
        return;
    }
    std::vector<Id> pool;
    pool.reserve(pool_.size() - garbage_);
    for (Slot& slot : slots_) {
        const std::uint32_t count = count_of_(slot);
        if (count == 0) {
            continue;
        }
        const auto offset = static_cast<std::uint32_t>(pool.size());
        pool.insert(pool.end(), pool_.begin() + slot.offset, pool_.begin() + slot.offset + count);
        slot.offset = offset;
    }
    pool_ = std::move(pool);
    garbage_ = 0;
}

void TileStore::clear() {
    const std::unique_lock lock(mutex_);
    clear_locked_();
}

void TileStore::shrink_to_fit() {
    const std::unique_lock lock(mutex_);
    compact_if_wasteful_();
    slots_.shrink_to_fit();
    pool_.shrink_to_fit();
    sector_keys_.shrink_to_fit();
}

void TileStore::clear_locked_() {
    table_.clear();
    table_.shrink_to_fit();
    sector_keys_.clear();
    sector_keys_.shrink_to_fit();
    slots_.clear();
    slots_.shrink_to_fit();
    pool_.clear();
    pool_.shrink_to_fit();
    tiles_ = 0;
    flagged_ = 0;
    garbage_ = 0;
}

TileStore::Slot& TileStore::Builder::new_sector_slot_(TilePos pos) {
    Slot& slot = store_.slot_for_(pos);
    last_sector_ = sector_key_(pos);
    sector_slots_ = &slot - local_slot_(pos);
    return slot;
}

}  // namespace quelmar
