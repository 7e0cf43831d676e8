#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "map/item_flag_source.hpp"
#include "map/map_data.hpp"
#include "map/otbm_writer.hpp"

namespace quelmar::test {

// Fixture ids of a tiny catalogue.
inline constexpr MapData::Id GRASS = 100;     // ground, default speed
inline constexpr MapData::Id ROAD = 101;      // ground, speed 200
inline constexpr MapData::Id WATER = 102;     // ground that blocks
inline constexpr MapData::Id TREE = 200;      // blocks walking and missiles
inline constexpr MapData::Id FLOWER = 201;    // neither ground nor blocking
inline constexpr MapData::Id GLASS = 202;     // blocks missiles only
inline constexpr MapData::Id UNLISTED = 500;  // beyond the tables

inline ItemFlagTables fixture_flags() {
    ItemFlagTables tables(300);
    for (const MapData::Id ground : {GRASS, ROAD, WATER}) {
        tables.ground[ground] = 1;
    }
    tables.block[WATER] = 1;
    tables.block[TREE] = 1;
    tables.missile_block[TREE] = 1;
    tables.missile_block[GLASS] = 1;
    tables.speed[ROAD] = 200;
    tables.minimap[GRASS] = 24;
    tables.minimap[ROAD] = 86;
    tables.minimap[WATER] = 40;
    tables.minimap[TREE] = 12;
    return tables;
}

// Everything a store holds, for comparing two of them.
struct MapSnapshot {
    std::map<std::tuple<int, int, int>, std::vector<MapData::Id>> tiles;
    std::map<std::tuple<int, int, int>, std::uint32_t> flags;
    std::vector<MapData::Town> towns;
    std::string spawn_file;
    int width = 0;
    int height = 0;
    IntRect bounds;
    bool operator==(const MapSnapshot&) const = default;
};

inline MapSnapshot snapshot(const MapData& map) {
    MapSnapshot shot;
    map.store().for_each_tile([&](TilePos pos, std::span<const MapData::Id> ids) {
        shot.tiles[{pos.x, pos.y, pos.z}] = {ids.begin(), ids.end()};
    });
    map.store().for_each_flag([&](TilePos pos, std::uint32_t flags) { shot.flags[{pos.x, pos.y, pos.z}] = flags; });
    shot.towns = map.towns();
    shot.spawn_file = map.spawn_file();
    shot.width = map.width();
    shot.height = map.height();
    shot.bounds = map.bounds();
    return shot;
}

}  // namespace quelmar::test
