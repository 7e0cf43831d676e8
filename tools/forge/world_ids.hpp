#pragma once

// Sprite ids the forge draws for the world generator beyond those the catalogues name.
//
// How the building pieces sit on their tiles: every wall stands on its tile's south edge
// (west-east pieces, "h") or east edge (north-south pieces, "v"), 24 pixels high, so a house's
// west and north wall tiles keep the outside ground and its east and south wall tiles take the
// floor; the post "p" goes on the north-west corner and the corner "c" on the south-east.
namespace quelmar::forge::world_ids {

inline constexpr int WATER = 4600;        // deep water: animated, blocks
inline constexpr int SHALLOW_WATER = 4601;
inline constexpr int LAVA = 4602;         // animated, blocks, gives light
inline constexpr int ICE = 4603;
inline constexpr int ROAD_STONES = 4604;  // cobbled road
inline constexpr int DIRT_PATH = 4605;
inline constexpr int BRIDGE_WE = 4606;    // planks running west-east, walkable over water
inline constexpr int BRIDGE_NS = 4607;
// Sand over water, drawn over the water tile: the sand lies to the named side.
inline constexpr int COAST_N = 4610, COAST_E = 4611, COAST_S = 4612, COAST_W = 4613;
inline constexpr int COAST_NE = 4614, COAST_NW = 4615, COAST_SE = 4616, COAST_SW = 4617;  // outer corners
inline constexpr int COAST_IN_NE = 4618, COAST_IN_NW = 4619, COAST_IN_SE = 4620, COAST_IN_SW = 4621;
// Grass over sand, drawn over the sand tile, in the same order.
inline constexpr int GRASS_EDGE_N = 4630;  // .. 4641
inline constexpr int BUSH = 4650, BUSH_BERRY = 4651, BUSH_SNOW = 4652;
inline constexpr int FLOWERS_RED = 4655, FLOWERS_YELLOW = 4656, FLOWERS_BLUE = 4657, TALL_GRASS = 4658;
inline constexpr int BOULDER = 4660, BOULDER_MOSS = 4661, PEBBLES = 4662, STALAGMITE = 4663;
inline constexpr int STAIRS_DOWN = 4670;  // a stair opening, like the hole
inline constexpr int PRESSURE_PLATE = 4671;  // a loose stone slab of the plate puzzles

}  // namespace quelmar::forge::world_ids
