#pragma once

#include <array>
#include <span>
#include <string_view>

#include "data/const_table.hpp"

namespace quelmar {

// The sprite ids of one building style.
struct WallStyle {
    std::string_view key{};
    int v = 0;   // wall running north-south
    int h = 0;   // wall running west-east: the plain back wall
    int p = 0;   // post where a wall begins
    int c = 0;   // corner joining h and v
    int vw = 0;  // v with a window
    int hw = 0;  // h with a window
    int floor = 0;
    std::array<int, 4> doors{};  // in order of preference; unused cells are 0
    int door_count = 0;
    std::array<int, 3> roofs{};  // three roofs of different looks for its houses, so neighbours differ

    std::span<const int> door_list() const { return {doors.data(), static_cast<std::size_t>(door_count)}; }
};

class Walls {
public:
    Walls() = delete;

    static const ConstTable<WallStyle, &WallStyle::key> STYLES;

    // The style with this key, or an empty record.
    static const WallStyle& style(std::string_view key);
    // True for the plain horizontal piece of any style.
    static bool is_back_wall(int sprite_id);
};

}  // namespace quelmar
