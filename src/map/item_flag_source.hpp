#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quelmar {

// What the map's queries need of the sprite catalogue: its flat per-id tables, indexed by
// catalogue id. An id at or beyond a table's length has no entry there. The tables must not
// change once the map is queried (worker threads read them).
class ItemFlagSource {
public:
    virtual ~ItemFlagSource() = default;
    virtual std::span<const std::uint8_t> block_flags() const = 0;
    virtual std::span<const std::uint8_t> ground_flags() const = 0;
    virtual std::span<const std::uint8_t> missile_block_flags() const = 0;
    // 0 means the default ground speed.
    virtual std::span<const std::int32_t> ground_speeds() const = 0;
    // -1 means no minimap colour; otherwise an index into the 216-colour cube.
    virtual std::span<const std::int32_t> minimap_colors() const = 0;
};

// Tables held by value: a catalogue's tables copied out, or a fixture's.
struct ItemFlagTables final : ItemFlagSource {
    std::vector<std::uint8_t> block;
    std::vector<std::uint8_t> ground;
    std::vector<std::uint8_t> missile_block;
    std::vector<std::int32_t> speed;
    std::vector<std::int32_t> minimap;

    // Every table `size` long and empty: no flags, no speed, no colour.
    explicit ItemFlagTables(std::size_t size = 0)
        : block(size, 0), ground(size, 0), missile_block(size, 0), speed(size, 0), minimap(size, -1) {}

    std::span<const std::uint8_t> block_flags() const override { return block; }
    std::span<const std::uint8_t> ground_flags() const override { return ground; }
    std::span<const std::uint8_t> missile_block_flags() const override { return missile_block; }
    std::span<const std::int32_t> ground_speeds() const override { return speed; }
    std::span<const std::int32_t> minimap_colors() const override { return minimap; }
};

}  // namespace quelmar
