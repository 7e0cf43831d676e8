#pragma once

#include <cstdint>

#include "map/item_flag_source.hpp"
#include "world_ids.hpp"

// The sprite ids the world generator lays down, and the flags it relies on them having. The
// sprite pack must give these ids the same ground and block flags; the world check reads the
// pack's own tables when the pack is there and these otherwise.
namespace quelmar::forge::world_sprites {

// Grounds by biome; each carries its own repeating pattern, so one id per material.
inline constexpr int GRASS_MEADOW = 101;
inline constexpr int GRASS_PLAINS = 106;   // the wide 4 x 4 grass
inline constexpr int GRASS_FOREST = 109;   // leafy
inline constexpr int GRASS_COAST = 113;
inline constexpr int MUD = 116;            // swamp
inline constexpr int SWAMP_GRASS = 117;    // a darker grass
inline constexpr int SAND = 126;
inline constexpr int SAND_DUNE = 133;
inline constexpr int EARTH = 130;          // mountain slopes
inline constexpr int ROCK_FLOOR = 147;     // flagstones: mountain tops, entrance rings
inline constexpr int ASH = 144;
inline constexpr int BASALT = 162;
inline constexpr int ABYSS_GROUND = 143;
inline constexpr int SNOW = 145;
inline constexpr int SNOW_DEEP = 175;
inline constexpr int CITY_PAVING = 157;    // cobbles
inline constexpr int MARBLE = 158;         // the temple square
inline constexpr int CAVE_FLOOR = 136;
inline constexpr int STONE_GROUND = ROCK_FLOOR;

// Floors of the wall styles and of the dungeons come from their catalogues (161..200).

inline constexpr int WATER = world_ids::WATER;                  // blocks
inline constexpr int SHALLOW_WATER = world_ids::SHALLOW_WATER;  // wading depth: walkable
inline constexpr int LAVA = world_ids::LAVA;                    // blocks
inline constexpr int ROAD = world_ids::ROAD_STONES;
inline constexpr int DIRT_PATH = world_ids::DIRT_PATH;
inline constexpr int BRIDGE_WE = world_ids::BRIDGE_WE;  // walkable over water
inline constexpr int BRIDGE_NS = world_ids::BRIDGE_NS;

// Border overlays, 12 each in the order N, E, S, W; outer corners NE, NW, SE, SW; inner
// corners NE, NW, SE, SW. Sand drawn over water, and grass drawn over sand.
inline constexpr int COAST_FIRST = world_ids::COAST_N;
inline constexpr int GRASS_EDGE_FIRST = world_ids::GRASS_EDGE_N;

// Decoration that stands on a ground.
inline constexpr int BUSH = world_ids::BUSH;  // blocks, like the other bushes
inline constexpr int BUSH_BERRY = world_ids::BUSH_BERRY;
inline constexpr int BUSH_SNOW = world_ids::BUSH_SNOW;
inline constexpr int FLOWERS_RED = world_ids::FLOWERS_RED, FLOWERS_YELLOW = world_ids::FLOWERS_YELLOW,
                     FLOWERS_BLUE = world_ids::FLOWERS_BLUE, TALL_GRASS = world_ids::TALL_GRASS;
inline constexpr int BOULDER = world_ids::BOULDER;  // blocks; also the cave walls and the false walls
inline constexpr int BOULDER_MOSS = world_ids::BOULDER_MOSS;  // blocks
inline constexpr int PEBBLES = world_ids::PEBBLES;
inline constexpr int STALAGMITE = world_ids::STALAGMITE;  // blocks
inline constexpr int PRESSURE_PLATE = world_ids::PRESSURE_PLATE;

// Trees: oak, pine, birch, palm, dead, snowy fir, willow, fruit tree, and one more.
inline constexpr int TREES[] = {1505, 1531, 1509, 1564, 1508, 1529, 1563, 1504, 1522};  // block

inline constexpr int HOLE = 996;
inline constexpr int LADDER = 1009;
inline constexpr int SEAL = 1138;          // blocks
inline constexpr int CHEST = 1111;         // blocks
inline constexpr int IRON_CHEST = 1113;    // blocks
inline constexpr int TORCH_OFF = 1177;     // blocks
inline constexpr int VAULT_DOOR = 1060;    // a closed door: blocks until the puzzle removes it
inline constexpr int TABLE = 1116;         // blocks
inline constexpr int CHAIR = 1091;
inline constexpr int BED_TOP = 1199, BED_BOTTOM = 1200;  // block
inline constexpr int BARREL = 1110;        // blocks
inline constexpr int BOOKCASE = 1209;      // blocks
inline constexpr int PLANT_POT = 1088;     // blocks
inline constexpr int LAMP = 1167;          // blocks
inline constexpr int TOWER_ROOF = 177;

// The item flag tables the generator assumes, for every id above and for the catalogue's wall,
// door, floor and roof ids it uses.
ItemFlagTables flag_tables();

}  // namespace quelmar::forge::world_sprites
