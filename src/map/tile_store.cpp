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

constexpr int local_slot(TilePos pos, int shift) {
    return ((pos.y & ((1 << shift) - 1)) << shift) | (pos.x & ((1 << shift) - 1));
}

}  // namespace

const TileStore::Slot* TileStore::find_(TilePos pos) const {
    if (!in_range(pos)) {
        return nullptr;
    }
    const Floor& floor = floors_[static_cast<std::size_t>(pos.z)];
    if (floor.regions.empty()) {
        return nullptr;
    }
    const std::uint32_t region =
        floor.regions[static_cast<std::size_t>(((pos.y >> REGION_SHIFT) * REGIONS_PER_SIDE) + (pos.x >> REGION_SHIFT))];
    if (region == NONE) {
        return nullptr;
    }
    const std::uint32_t sector = region_blocks_[region][static_cast<std::size_t>(
        local_slot({pos.x >> SECTOR_SHIFT, pos.y >> SECTOR_SHIFT, 0}, REGION_SHIFT - SECTOR_SHIFT))];
    if (sector == NONE) {
        return nullptr;
    }
    return &slots_[static_cast<std::size_t>(sector) * SECTOR_SLOTS +
                   static_cast<std::size_t>(local_slot(pos, SECTOR_SHIFT))];
}

TileStore::Slot& TileStore::slot_for_(TilePos pos) {
    Floor& floor = floors_[static_cast<std::size_t>(pos.z)];
    if (floor.regions.empty()) {
        floor.regions.assign(static_cast<std::size_t>(REGIONS_PER_SIDE) * REGIONS_PER_SIDE, NONE);
    }
    std::uint32_t& region =
        floor.regions[static_cast<std::size_t>(((pos.y >> REGION_SHIFT) * REGIONS_PER_SIDE) + (pos.x >> REGION_SHIFT))];
    if (region == NONE) {
        region = static_cast<std::uint32_t>(region_blocks_.size());
        region_blocks_.emplace_back();
        region_blocks_.back().fill(NONE);
    }
    std::uint32_t& sector = region_blocks_[region][static_cast<std::size_t>(
        local_slot({pos.x >> SECTOR_SHIFT, pos.y >> SECTOR_SHIFT, 0}, REGION_SHIFT - SECTOR_SHIFT))];
    if (sector == NONE) {
        sector = static_cast<std::uint32_t>(slots_.size() / SECTOR_SLOTS);
        slots_.resize(slots_.size() + SECTOR_SLOTS);
    }
    return slots_[static_cast<std::size_t>(sector) * SECTOR_SLOTS +
                  static_cast<std::size_t>(local_slot(pos, SECTOR_SHIFT))];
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
    std::size_t bytes = sizeof(*this) + slots_.capacity() * sizeof(Slot) + pool_.capacity() * sizeof(Id);
    bytes += region_blocks_.capacity() * sizeof(RegionBlock);
    for (const Floor& floor : floors_) {
        bytes += floor.regions.capacity() * sizeof(std::uint32_t);
    }
    return bytes;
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
    region_blocks_.shrink_to_fit();
}

void TileStore::clear_locked_() {
    for (Floor& floor : floors_) {
        floor = Floor{};
    }
    region_blocks_.clear();
    region_blocks_.shrink_to_fit();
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
