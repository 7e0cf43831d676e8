/*
 * Builds tables that say, for the sprite ids it lists, whether each is ground, whether it blocks,
 * and which minimap colour it has. The tables start at a fixed size and are filled by a run of
 * mark calls, each giving one set of id ranges the same three values. The calls run from top to
 * bottom and a later one replaces what an earlier one wrote, so their order decides the result
 * wherever ranges overlap.
 */
#include "world_sprites.hpp"

#include <initializer_list>

namespace quelmar::forge::world_sprites {

namespace {

// Minimap colours are indices into the 6 x 6 x 6 colour cube.
constexpr int cube(int r, int g, int b) { return r * 36 + g * 6 + b; }

// Both ends belong to the range, so a single id is written twice, as in {109, 109}.
struct Span {
    int first;
    int last;
};

// Writes all three tables for each id, so a second call on an id leaves nothing of the first.
// There is no bounds test here: ids must lie below the size given to the tables.
void mark(ItemFlagTables& t, std::initializer_list<Span> spans, bool ground, bool block, int minimap) {
    for (const Span& span : spans) {
        for (int id = span.first; id <= span.last; ++id) {
            const auto i = static_cast<std::size_t>(id);
            t.ground[i] = ground ? 1 : 0;
            t.block[i] = block ? 1 : 0;
            t.minimap[i] = minimap;
        }
    }
}

}  // namespace

ItemFlagTables flag_tables() {
    // Ids index the tables directly, so the size must exceed the highest id marked below,
    // PRESSURE_PLATE at 4671.
    ItemFlagTables t(4700);
    // Grounds, with a colour per family so the minimap reads biome by biome.
    mark(t, {{101, 125}}, true, false, cube(1, 3, 1));
    // Must follow the 101 to 125 range: id 109 first gets cube(1, 3, 1) = 55, then 12 from this
    // call.
    mark(t, {{109, 109}}, true, false, cube(0, 2, 0));
    mark(t, {{117, 117}}, true, false, cube(1, 2, 1));
    mark(t, {{116, 116}}, true, false, cube(2, 2, 1));
    mark(t, {{126, 128}, {133, 133}}, true, false, cube(5, 4, 2));
    mark(t, {{129, 142}}, true, false, cube(3, 2, 1));
    mark(t, {{136, 136}, {151, 151}, {160, 162}, {165, 165}, {174, 174}, {200, 200}}, true, false, cube(2, 1, 1));
    mark(t, {{143, 143}}, true, false, cube(1, 0, 1));
    mark(t, {{144, 144}}, true, false, cube(1, 1, 1));
    mark(t, {{145, 145}, {175, 175}}, true, false, cube(5, 5, 5));
    mark(t, {{146, 159}}, true, false, cube(3, 3, 3));
    mark(t, {{166, 168}}, true, false, cube(4, 3, 2));
    mark(t, {{WATER, WATER}}, true, true, cube(0, 1, 3));
    mark(t, {{SHALLOW_WATER, SHALLOW_WATER}}, true, false, cube(0, 2, 4));
    mark(t, {{LAVA, LAVA}}, true, true, cube(5, 1, 0));
    mark(t, {{ROAD, ROAD}}, true, false, cube(4, 3, 2));
    mark(t, {{DIRT_PATH, DIRT_PATH}}, true, false, cube(3, 2, 1));
    mark(t, {{BRIDGE_WE, BRIDGE_NS}}, true, false, cube(3, 2, 0));
    mark(t, {{COAST_FIRST, COAST_FIRST + 11}, {GRASS_EDGE_FIRST, GRASS_EDGE_FIRST + 11}}, false, false, -1);
    for (int id = COAST_FIRST; id < COAST_FIRST + 12; ++id) {
        t.minimap[static_cast<std::size_t>(id)] = -1;
    }
    // Things that stand on the ground.
    mark(t, {{BUSH, BUSH_SNOW}, {BOULDER, BOULDER_MOSS}, {STALAGMITE, STALAGMITE}}, false, true, cube(1, 1, 0));
    // PEBBLES (4662) lies between BOULDER_MOSS (4661) and STALAGMITE (4663), which block, so these
    // ranges cannot be merged. The -1 lies outside the 0 to 215 that cube yields.
    mark(t, {{FLOWERS_RED, TALL_GRASS}, {PEBBLES, PEBBLES}, {PRESSURE_PLATE, PRESSURE_PLATE}}, false, false, -1);
    for (const int tree : TREES) {
        mark(t, {{tree, tree}}, false, true, cube(0, 1, 0));
    }
    // Walls of every style, doors open to walk through, the closed vault door.
    for (const int wall : {534, 535, 536, 537, 539, 541, 542, 543, 544, 545, 550, 551, 603, 604, 605, 606, 611, 613,
                           552, 553, 554, 555, 556, 557, 576, 577, 578}) {
        mark(t, {{wall, wall}}, false, true, cube(2, 1, 1));
    }
    mark(t, {{1015, 1017}, {1055, 1057}, {1072, 1075}}, false, false, cube(4, 2, 1));
    mark(t, {{VAULT_DOOR, VAULT_DOOR}}, false, true, cube(4, 2, 1));
    // Roofs colour nothing on the surface; they sit on the floor above.
    mark(t, {{177, 190}, {471, 490}, {505, 508}, {901, 918}}, false, false, cube(4, 1, 1));
    mark(t, {{HOLE, HOLE}}, false, false, cube(0, 0, 0));
    mark(t, {{LADDER, LADDER}}, false, false, cube(4, 4, 0));
    mark(t, {{SEAL, SEAL}, {CHEST, CHEST}, {IRON_CHEST, IRON_CHEST}, {TORCH_OFF, TORCH_OFF}}, false, true, -1);
    mark(t, {{TABLE, TABLE}, {BED_TOP, BED_BOTTOM}, {BARREL, BARREL}, {BOOKCASE, BOOKCASE}, {PLANT_POT, PLANT_POT},
             {LAMP, LAMP}},
         false, true, -1);
    mark(t, {{CHAIR, CHAIR}}, false, false, -1);
    // Herbs can be walked over; ore rocks cannot.
    mark(t, {{1315, 1315}, {1331, 1333}, {1337, 1340}, {1343, 1344}, {1386, 1387}, {1400, 1406}, {1421, 1424}}, false,
         false, -1);
    // Two ranges, because 1628 and 1629 are left untouched.
    mark(t, {{1624, 1627}, {1630, 1639}}, false, true, cube(2, 2, 2));
    return t;
}

}  // namespace quelmar::forge::world_sprites
