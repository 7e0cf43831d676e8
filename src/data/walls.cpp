/*
 * Holds the building styles as constant rows and answers lookups by scanning them in order, for a
 * style by its key or for a sprite that serves as a back wall.
 */
#include "data/walls.hpp"

namespace quelmar {

namespace {

// The trailing 0 is an unused cell. Rows using this list give a door count of 3, so door_list()
// stops before it.
constexpr std::array<int, 4> STONE_DOORS{1016, 1015, 1017, 0};
constexpr std::array<int, 4> WOOD_DOORS{1056, 1055, 1057, 0};
constexpr std::array<int, 4> SAND_DOORS{1074, 1073, 1075, 1072};

// "dark" and "clay" reuse their plain wall ids as the windowed ones, and "dark" has no doors.
constexpr WallStyle STYLE_ROWS[] = {
    {"stone", 534, 535, 536, 537, 539, 541, 167, STONE_DOORS, 3, {901, 904, 908}},
    {"stone_round", 542, 543, 544, 545, 550, 551, 167, STONE_DOORS, 3, {902, 901, 905}},
    {"wood", 603, 604, 605, 606, 611, 613, 168, WOOD_DOORS, 3, {471, 472, 476}},
    {"sand", 552, 553, 554, 555, 556, 557, 166, SAND_DOORS, 4, {907, 908, 902}},
    {"dark", 576, 577, 576, 578, 576, 577, 161, {}, 0, {913, 917, 918}},
    {"cream", 778, 779, 780, 781, 782, 784, 167, STONE_DOORS, 3, {471, 472, 476}},
    {"cream_wood", 786, 787, 788, 789, 790, 792, 168, WOOD_DOORS, 3, {471, 472, 476}},
    {"pink", 794, 795, 796, 797, 801, 802, 167, STONE_DOORS, 3, {471, 472, 476}},
    {"white", 806, 807, 808, 809, 810, 811, 167, STONE_DOORS, 3, {471, 472, 476}},
    {"clay", 812, 813, 814, 815, 812, 813, 166, SAND_DOORS, 4, {471, 472, 476}},
    {"timber", 816, 817, 818, 819, 820, 821, 168, WOOD_DOORS, 3, {471, 472, 476}},
};

}  // namespace

constinit const ConstTable<WallStyle, &WallStyle::key> Walls::STYLES{STYLE_ROWS};

const WallStyle& Walls::style(std::string_view key) {
    // Static, so the returned reference stays valid after the call.
    static constexpr WallStyle EMPTY{};
    for (const WallStyle& row : STYLES) {
        if (row.key == key) {
            return row;
        }
    }
    return EMPTY;
}

bool Walls::is_back_wall(int sprite_id) {
    for (const WallStyle& row : STYLES) {
        if (row.h == sprite_id) {
            return true;
        }
    }
    return false;
}

}  // namespace quelmar
