/*
 * Builds small maps tile by tile and checks what Roofs::gather reports for a ground tile with a
 * building above it. The building helper lays roof and wall on floor 6 over wooden ground on floor
 * 7, and the tests then query floor 7. The cell that comes back also feeds has_gable_window, so
 * the run counts and open sides checked first are what the window test builds on.
 */
#include "map/roofs.hpp"

#include <gtest/gtest.h>

#include "view_fixture.hpp"

namespace quelmar {
namespace {

using namespace test::view;

// A building on floor 6 over columns 2..4 and rows 1..(depth), with ground under it on 7.
void building(MapData& map, int depth, int x0 = 2, int x1 = 4) {
    for (int y = 1; y <= depth; ++y) {
        for (int x = x0; x <= x1; ++x) {
            put(map, x, y, 6, {ROOF, WALL});
            put(map, x, y, 7, {WOOD_FLOOR});
        }
    }
}

TEST(Roofs, NoCellsUndergroundOnFloorZeroOrWithoutTilesAboveOrBelow) {
    MapData map;
    put(map, 1, 1, 7, {GRASS});  // nothing above
    put(map, 1, 1, 8, {GRASS});
    put(map, 1, 1, 0, {GRASS});
    put(map, 2, 1, 6, {ROOF});   // nothing below on 7
    EXPECT_FALSE(Roofs::gather(map, 1, 1, 7, 0, 0));
    // Floor 8 is refused even though floor 7 has a tile right above it.
    EXPECT_FALSE(Roofs::gather(map, 1, 1, 8, 0, 0));
    EXPECT_FALSE(Roofs::gather(map, 1, 1, 0, 0, 0));
    EXPECT_FALSE(Roofs::gather(map, 2, 1, 7, 0, 0));
}

TEST(Roofs, CellCountsTheBuildingAndItsOpenSides) {
    MapData map;
    building(map, 4);
    struct Case {
        int x, y, up, down;
        bool east_open, west_open;
    };
    // Up and down count the further rows on each side of the tile: at (3, 2) row 1 lies above and
    // rows 3 and 4 below, giving 1 and 2, and the tile itself completes the depth of 4.
    const Case cases[] = {{2, 1, 0, 3, false, true}, {3, 2, 1, 2, false, false}, {4, 3, 2, 1, true, false},
                          {4, 4, 3, 0, true, false}};
    for (const Case& c : cases) {
        const auto cell = Roofs::gather(map, c.x, c.y, 7, 32 * c.x, 32 * c.y);
        ASSERT_TRUE(cell) << c.x << "," << c.y;
        EXPECT_EQ(cell->up, c.up);
        EXPECT_EQ(cell->down, c.down);
        EXPECT_EQ(cell->east_open, c.east_open);
        EXPECT_EQ(cell->west_open, c.west_open);
        EXPECT_EQ(cell->roof_sprite, ROOF);
        EXPECT_EQ(cell->wall_sprite, WALL);
        EXPECT_EQ(cell->depth(), 4);
    }
}

TEST(Roofs, GableWindowsOnTheMiddleRowOfDeepBuildingsOnly) {
    MapData map;
    building(map, 4);       // columns 2..4, rows 1..4
    // Columns 5 and 6 stay empty, so the two buildings do not join into one.
    building(map, 3, 7, 8);  // three deep: no window
    for (int y = 1; y <= 4; ++y) {
        for (int x = 2; x <= 4; ++x) {
            const auto cell = Roofs::gather(map, x, y, 7, 0, 0);
            ASSERT_TRUE(cell);
            EXPECT_EQ(Roofs::has_gable_window(*cell), x == 4 && y == 3) << x << "," << y;
        }
    }
    for (int y = 1; y <= 3; ++y) {
        // Column 8 is the open east side, where the deeper building has its window.
        EXPECT_FALSE(Roofs::has_gable_window(*Roofs::gather(map, 8, y, 7, 0, 0)));
    }
}

TEST(Roofs, RunsStopAtTwenty) {
    MapData map;
    building(map, 30, 2, 2);
    const auto cell = Roofs::gather(map, 2, 15, 7, 0, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->up, 14);
    EXPECT_EQ(cell->down, 15);
    // Row 25 has 24 rows above it, so the count is cut to 20; row 15 stays under the limit both
    // ways.
    const auto deep = Roofs::gather(map, 2, 25, 7, 0, 0);
    EXPECT_EQ(deep->up, 20);
}

TEST(Roofs, WallColourIsTheMeanOpaqueColourOrTheGable) {
    Things things;
    load(things);
    const Color wall = Roofs::wall_color(things, WALL);
    EXPECT_GT(wall.r, 0.4f);
    EXPECT_LT(wall.r, 0.7f);
    EXPECT_EQ(Roofs::wall_color(things, 9999), Roofs::GABLE);  // no picture
}

}  // namespace
}  // namespace quelmar
