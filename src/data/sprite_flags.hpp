#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quelmar {

// The sprite catalogue's per-id flags as flat tables indexed by catalogue id: the map's queries
// read the tables, the house rules ask id by id. An id at or beyond a table's length has no
// entry there (neither ground, border nor blocking). The tables must not change once the map
// is queried (worker threads read them).
class SpriteFlags {
public:
    virtual ~SpriteFlags() = default;
    virtual std::span<const std::uint8_t> block_flags() const = 0;
    virtual std::span<const std::uint8_t> ground_flags() const = 0;
    virtual std::span<const std::uint8_t> border_flags() const = 0;
    virtual std::span<const std::uint8_t> missile_block_flags() const = 0;
    // 0 means the default ground speed.
    virtual std::span<const std::int32_t> ground_speeds() const = 0;
    // -1 means no minimap colour; otherwise an index into the 216-colour cube.
    virtual std::span<const std::int32_t> minimap_colors() const = 0;

    bool is_ground(int id) const { return _has(ground_flags(), id); }
    bool is_border(int id) const { return _has(border_flags(), id); }
    bool blocks(int id) const { return _has(block_flags(), id); }

private:
    static bool _has(std::span<const std::uint8_t> table, int id) {
        return id >= 0 && static_cast<std::size_t>(id) < table.size() && table[static_cast<std::size_t>(id)] != 0;
    }
};

// Tables held by value: a catalogue's tables copied out, or a fixture's.
struct ItemFlagTables final : SpriteFlags {
    std::vector<std::uint8_t> block;
    std::vector<std::uint8_t> ground;
    std::vector<std::uint8_t> border;
    std::vector<std::uint8_t> missile_block;
    std::vector<std::int32_t> speed;
    std::vector<std::int32_t> minimap;

    // Every table `size` long and empty: no flags, no speed, no colour.
    explicit ItemFlagTables(std::size_t size = 0)
        : block(size, 0), ground(size, 0), border(size, 0), missile_block(size, 0), speed(size, 0),
          minimap(size, -1) {}

    std::span<const std::uint8_t> block_flags() const override { return block; }
    std::span<const std::uint8_t> ground_flags() const override { return ground; }
    std::span<const std::uint8_t> border_flags() const override { return border; }
    std::span<const std::uint8_t> missile_block_flags() const override { return missile_block; }
    std::span<const std::int32_t> ground_speeds() const override { return speed; }
    std::span<const std::int32_t> minimap_colors() const override { return minimap; }
};

}  // namespace quelmar
