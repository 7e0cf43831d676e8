/*
 * Reads numbers, health and tiles from server records and bounds them before they become plain
 * ints. The health reader builds on the integer one, and the list form of a tile goes through the
 * record form, so each rule is kept in one place.
 */
#include "world/wire_read.hpp"

#include <algorithm>
#include <limits>

namespace quelmar {

int wire_int(const Json& record, std::string_view key, int fallback, int lo, int hi) {
    const std::int64_t value = json_int(record, key, fallback);
    // The fallback is clamped as well, so the result is in range even when the field is absent.
    return static_cast<int>(std::clamp<std::int64_t>(value, lo, hi));
}

WireHealth wire_health(const Json& record, std::string_view hp_key, std::string_view max_key, int max_fallback) {
    constexpr int TOP = std::numeric_limits<int>::max();
    WireHealth out;
    // The maximum comes first because it bounds the health: 150 of 100 reads as 100 of 100.
    out.max_hp = wire_int(record, max_key, std::max(max_fallback, 1), 1, TOP);
    out.hp = wire_int(record, hp_key, out.max_hp, 0, out.max_hp);
    return out;
}

std::optional<TilePos> wire_tile_of(const Json& record) {
    // A 64-bit marker that no map coordinate can equal, so 0 and -1 still count as sent values.
    constexpr std::int64_t ABSENT = std::numeric_limits<std::int64_t>::min();
    const std::int64_t x = json_int(record, "x", ABSENT);
    const std::int64_t y = json_int(record, "y", ABSENT);
    const std::int64_t z = json_int(record, "z", ABSENT);
    if (x == ABSENT || y == ABSENT || z == ABSENT || !in_map_range(x, y, z)) {
        return std::nullopt;
    }
    return TilePos{static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)};
}

std::optional<TilePos> wire_tile_list(const Json& value) {
    if (!value.is_array() || value.size() != 3) {
        return std::nullopt;
    }
    Json record{{"x", value[0]}, {"y", value[1]}, {"z", value[2]}};
    return wire_tile_of(record);
}

}  // namespace quelmar
