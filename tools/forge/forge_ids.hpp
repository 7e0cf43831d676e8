#pragma once

// The sprite ids the forge draws and the world forge lays down beyond those the game's
// catalogues name: one home, read by the art, the scene preview and the world. The flags the
// world relies on (ground, block, minimap colour) come from the drawn pack itself.
//
// How the building pieces sit on their tiles: every wall stands on its tile's south edge
// (west-east pieces, "h") or east edge (north-south pieces, "v"), 24 pixels high, so a house's
// west and north wall tiles keep the outside ground and its east and south wall tiles take the
// floor; the post "p" goes on the north-west corner and the corner "c" on the south-east.
namespace quelmar::forge::forge_ids {

// Grounds by biome; each carries its own repeating pattern, so one id per material.
inline constexpr int GRASS_MEADOW = 101;
inline constexpr int GRASS_PLAINS = 106;  // the wide 4 x 4 grass
inline constexpr int GRASS_FOREST = 109;  // leafy
inline constexpr int GRASS_COAST = 113;
inline constexpr int MUD = 116;           // swamp
inline constexpr int SWAMP_GRASS = 117;   // a darker grass
inline constexpr int SAND = 126;
inline constexpr int SAND_DUNE = 133;
inline constexpr int EARTH = 130;         // mountain slopes
inline constexpr int ROCK_FLOOR = 147;    // flagstones: mountain tops, entrance rings
inline constexpr int ASH = 144;
inline constexpr int BASALT = 162;
inline constexpr int ABYSS_GROUND = 143;
inline constexpr int SNOW = 145;
inline constexpr int SNOW_DEEP = 175;
inline constexpr int CITY_PAVING = 157;   // cobbles
inline constexpr int MARBLE = 158;        // the temple square
inline constexpr int CAVE_FLOOR = 136;
inline constexpr int STONE_GROUND = ROCK_FLOOR;
inline constexpr int STONE_FLOOR = 167;   // the floor of the stone houses
// Floors of the wall styles and of the dungeons come from their catalogues.

inline constexpr int WATER = 4600;        // deep water: animated, blocks
inline constexpr int SHALLOW_WATER = 4601;  // wading depth: walkable
inline constexpr int LAVA = 4602;         // animated, blocks, gives light
inline constexpr int ICE = 4603;
inline constexpr int ROAD = 4604;         // cobbled road
inline constexpr int DIRT_PATH = 4605;
inline constexpr int BRIDGE_WE = 4606;    // planks running west-east, walkable over water
inline constexpr int BRIDGE_NS = 4607;
// Sand over water, drawn over the water tile: the sand lies to the named side.
inline constexpr int COAST_N = 4610, COAST_E = 4611, COAST_S = 4612, COAST_W = 4613;
inline constexpr int COAST_NE = 4614, COAST_NW = 4615, COAST_SE = 4616, COAST_SW = 4617;  // outer corners
inline constexpr int COAST_IN_NE = 4618, COAST_IN_NW = 4619, COAST_IN_SE = 4620, COAST_IN_SW = 4621;
// Grass over sand, drawn over the sand tile, in the same order.
inline constexpr int GRASS_EDGE_N = 4630;  // .. 4641
// Border overlays, 12 each in the order N, E, S, W; outer corners NE, NW, SE, SW; inner
// corners NE, NW, SE, SW.
inline constexpr int COAST_FIRST = COAST_N;
inline constexpr int GRASS_EDGE_FIRST = GRASS_EDGE_N;
inline constexpr int EDGE_PIECES = 12;

// Decoration that stands on a ground.
inline constexpr int BUSH = 4650, BUSH_BERRY = 4651, BUSH_SNOW = 4652;  // block
inline constexpr int FLOWERS_RED = 4655, FLOWERS_YELLOW = 4656, FLOWERS_BLUE = 4657, TALL_GRASS = 4658;
inline constexpr int BOULDER = 4660;       // blocks; also the cave walls and the false walls
inline constexpr int BOULDER_MOSS = 4661;  // blocks
inline constexpr int PEBBLES = 4662;
inline constexpr int STALAGMITE = 4663;    // blocks
inline constexpr int STAIRS_DOWN = 4670;   // a stair opening, like the hole
inline constexpr int PRESSURE_PLATE = 4671;  // a loose stone slab of the plate puzzles
inline constexpr int WELL = 4672;          // a town well: blocks

// Trees: oak, pine, birch, palm, dead, snowy fir, willow, fruit tree, and one more.
inline constexpr int TREES[] = {1505, 1531, 1509, 1564, 1508, 1529, 1563, 1504, 1522};  // block
inline constexpr int OAK = TREES[0], PINE = TREES[1], BIRCH = TREES[2], PALM = TREES[3], DEAD_TREE = TREES[4],
                     SNOWY_FIR = TREES[5], WILLOW = TREES[6], FRUIT_TREE = TREES[7];

inline constexpr int HOLE = 996;
inline constexpr int LADDER = 1009;
inline constexpr int SEAL = 1138;          // blocks
inline constexpr int CHEST = 1111;         // blocks
inline constexpr int IRON_CHEST = 1113;    // blocks
inline constexpr int TORCH_OFF = 1177;     // blocks
inline constexpr int TORCH_LIT = 1178;
inline constexpr int VAULT_DOOR = 1060;    // a closed door: blocks until the puzzle removes it
inline constexpr int TABLE = 1116;         // blocks
inline constexpr int CHAIR = 1091;
inline constexpr int BED_TOP = 1199, BED_BOTTOM = 1200;  // block
inline constexpr int CRATE = 1109;
inline constexpr int BARREL = 1110;        // blocks
inline constexpr int BOOKCASE = 1209;      // blocks
inline constexpr int PLANT_POT = 1088;     // blocks
inline constexpr int ROSES = 1120;         // a pot of roses: blocks
inline constexpr int HAY = 1118;
inline constexpr int FIREWOOD = 1140;
inline constexpr int COUNTER = 1189;       // a trader's counter running west-east
inline constexpr int COUNTER_END = 1192;   // and its east end
inline constexpr int LAMP = 1167;          // a lamp post: blocks, gives light
inline constexpr int TORCH_STAND = 1169;
inline constexpr int BANNER = 1179;
inline constexpr int KNIGHT_STATUE = 1155, STONE_STATUE = 1159, SANDSTONE_STATUE = 1161, OBSIDIAN_STATUE = 1163;
inline constexpr int SNOWMAN = 1217;
inline constexpr int BENCH = 1197;
inline constexpr int FOUNTAIN = 1151;      // two by two tiles, drawn up and left of its own
inline constexpr int TAPESTRY = 1233;
inline constexpr int WALL_LANTERN = 1240;
inline constexpr int TOWER_ROOF = 177;

}  // namespace quelmar::forge::forge_ids
