#pragma once

#include <array>
#include <span>
#include <string_view>

// Layout facts of the world that no game catalogue holds: the rivers' courses, the roads that
// no travel route gives, how big a town of each size is and what its houses rent for. The
// regions, cities, dungeons and wall styles carry the rest as columns of their catalogues.
namespace quelmar::forge::world_layout {

struct RiverCourse {
    std::string_view name;  // names the river's random stream
    std::span<const std::array<int, 2>> points;  // tiles from the spring to the sea
};

inline constexpr std::array<int, 2> RIVER_VERDEMAR[] = {{505, 190}, {420, 235}, {330, 290}, {250, 330}, {180, 345}};
inline constexpr std::array<int, 2> RIVER_SAHRIM[] = {{655, 425}, {595, 520}, {600, 640}, {615, 760}, {625, 960}};
inline constexpr std::array<int, 2> RIVER_NIVALIS[] = {{610, 120}, {700, 170}, {790, 230}, {880, 300}};
inline constexpr RiverCourse RIVERS[] = {
    {"Verdemar", RIVER_VERDEMAR},
    {"Sahrim", RIVER_SAHRIM},
    {"Nivalis", RIVER_NIVALIS},
};

// Roads the carriage and carpet routes leave out: the fortress of the north is reached by
// boat, yet a road still climbs to it.
struct RoadLink {
    std::string_view from;
    std::string_view to;
};
inline constexpr RoadLink EXTRA_ROADS[] = {
    {"Lunaria", "Fortaleza Invernal"},
    {"Khazmor", "Fortaleza Invernal"},
};

// Half the side of a town's square of land, by the city's size.
struct TownSize {
    std::string_view size;
    int radius;
};
inline constexpr TownSize TOWN_SIZES[] = {{"big", 28}, {"medium", 24}, {"small", 20}};

// A house rents for a base and a price per floor tile inside it.
inline constexpr int RENT_BASE = 40;
inline constexpr int RENT_PER_TILE = 8;

}  // namespace quelmar::forge::world_layout
