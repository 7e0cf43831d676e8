#include "map/tile_store.hpp"

#include <algorithm>
#include <limits>

namespace quelmar {

namespace {

// Below this much dead pool space a compaction is not worth the pass over every slot.
constexpr std::size_t MIN_GARBAGE_TO_COMPACT = 1 << 16;

}  // namespace

TileStore::TileStore() = default;

const TileStore::Slot* TileStore::find_(TilePos pos) const {
    if (!in_range(pos)) {
        return nullptr;
    }
    const Floor& floor = floors_[static_cast<std::size_t>(pos.z)];
    const int sx = (pos.x >> SECTOR_SHIFT) - floor.sx0;
    const int sy = (pos.y >> SECTOR_SHIFT) - floor.sy0;
    if (sx < 0 || sy < 0 || sx >= floor.sw || sy >= floor.sh) {
        return nullptr;
    }
    const std::uint32_t sector = floor.sectors[static_cast<std::size_t>(sy * floor.sw + sx)];
    if (sector == NO_SECTOR) {
        return nullptr;
    }
    const int local = ((pos.y & (SECTOR_SIDE - 1)) << SECTOR_SHIFT) | (pos.x & (SECTOR_SIDE - 1));
    return &slots_[static_cast<std::size_t>(sector) * SECTOR_SLOTS + static_cast<std::size_t>(local)];
}

void TileStore::grow_floor_(Floor& floor, int sx, int sy) {
    int x0 = sx;
    int y0 = sy;
    int x1 = sx + 1;
    int y1 = sy + 1;
    if (floor.sw > 0) {
        const int old_x1 = floor.sx0 + floor.sw;
        const int old_y1 = floor.sy0 + floor.sh;
        x0 = std::min(floor.sx0, sx);
        y0 = std::min(floor.sy0, sy);
        x1 = std::max(old_x1, sx + 1);
        y1 = std::max(old_y1, sy + 1);
        // Grow with slack on the side that grew, so a floor filled in order regrows rarely.
        if (x0 < floor.sx0) {
            x0 = std::max(0, x0 - floor.sw / 2);
        }
        if (x1 > old_x1) {
            x1 = std::min(SECTORS_PER_SIDE, x1 + floor.sw / 2);
        }
        if (y0 < floor.sy0) {
            y0 = std::max(0, y0 - floor.sh / 2);
        }
        if (y1 > old_y1) {
            y1 = std::min(SECTORS_PER_SIDE, y1 + floor.sh / 2);
        }
    }
    const int width = x1 - x0;
    const int height = y1 - y0;
    std::vector<std::uint32_t> sectors(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), NO_SECTOR);
    for (int y = 0; y < floor.sh; ++y) {
        for (int x = 0; x < floor.sw; ++x) {
            const std::size_t to = static_cast<std::size_t>((floor.sy0 + y - y0) * width + (floor.sx0 + x - x0));
            sectors[to] = floor.sectors[static_cast<std::size_t>(y * floor.sw + x)];
        }
    }
    floor.sx0 = x0;
    floor.sy0 = y0;
    floor.sw = width;
    floor.sh = height;
    floor.sectors = std::move(sectors);
}

TileStore::Slot& TileStore::slot_for_(TilePos pos) {
    Floor& floor = floors_[static_cast<std::size_t>(pos.z)];
    const int sector_x = pos.x >> SECTOR_SHIFT;
    const int sector_y = pos.y >> SECTOR_SHIFT;
    if (floor.sw == 0 || sector_x < floor.sx0 || sector_y < floor.sy0 || sector_x >= floor.sx0 + floor.sw ||
        sector_y >= floor.sy0 + floor.sh) {
        grow_floor_(floor, sector_x, sector_y);
    }
    std::uint32_t& sector = floor.sectors[static_cast<std::size_t>((sector_y - floor.sy0) * floor.sw + (sector_x - floor.sx0))];
    if (sector == NO_SECTOR) {
        sector = static_cast<std::uint32_t>(slots_.size() / SECTOR_SLOTS);
        slots_.resize(slots_.size() + SECTOR_SLOTS);
    }
    const int local = ((pos.y & (SECTOR_SIDE - 1)) << SECTOR_SHIFT) | (pos.x & (SECTOR_SIDE - 1));
    return slots_[static_cast<std::size_t>(sector) * SECTOR_SLOTS + static_cast<std::size_t>(local)];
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
    for (const Floor& floor : floors_) {
        bytes += floor.sectors.capacity() * sizeof(std::uint32_t);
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

void TileStore::clear_locked_() {
    for (Floor& floor : floors_) {
        floor = Floor{};
    }
    slots_.clear();
    slots_.shrink_to_fit();
    pool_.clear();
    pool_.shrink_to_fit();
    tiles_ = 0;
    flagged_ = 0;
    garbage_ = 0;
}

bool TileStore::Builder::add_tile(TilePos pos, std::uint32_t count) {
    if (!in_range(pos) || count == 0 || count > COUNT_MASK || count > store_.pool_.size() - next_) {
        return false;
    }
    Slot& slot = store_.slot_for_(pos);
    if (count_of_(slot) != 0) {
        return false;
    }
    slot.offset = static_cast<std::uint32_t>(next_);
    slot.bits = (slot.bits & HAS_FLAGS) | count;
    next_ += count;
    ++store_.tiles_;
    return true;
}

bool TileStore::Builder::add_flags(TilePos pos, std::uint32_t flags) {
    if (!in_range(pos)) {
        return false;
    }
    Slot& slot = store_.slot_for_(pos);
    if ((slot.bits & HAS_FLAGS) != 0) {
        return false;
    }
    slot.bits |= HAS_FLAGS;
    slot.flags = flags;
    ++store_.flagged_;
    return true;
}

}  // namespace quelmar
