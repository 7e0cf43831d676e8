/*
 * Builds WorldInfo objects from inline JSON and checks its answers: the region a tile lies in, the
 * dungeon whose entrance is near a tile, and the records read from each key. grid_world supplies
 * the map for the first region test, while the other tests build their own documents. The last
 * test also loads from disk and expects an absent or unparsable file to give an empty world
 * instead of an exception. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "engine/files.hpp"
#include "map/world_info.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

// A character covers 8 by 8 tiles, counted from the origin (100, 200): a digit is the region
// number and a dot is sea. The rows differ in length, so the lookup must check a column against
// its own row and not against the longest one.
WorldInfo grid_world() {
    return WorldInfo(Json{{"origin", {100, 200}},
                          {"grid_step", 8},
                          {"region_grid", {"4.", "0123", "9"}}});
}

struct RegionCase {
    TilePos pos;
    // The digit of the cell, or -1 where the tile counts as sea.
    int region;
};

TEST(WorldInfoRegions, CellsEdgesAndFloors) {
    const WorldInfo info = grid_world();
    // Tile (131, 215) is 31 east and 15 south of the origin, so column 31 / 8 = 3 and row 15 / 8 =
    // 1, which picks the 3 in "0123". Because division cuts toward zero, tiles up to 7 west or
    // north of the origin still fall in the first column or row; rounding down instead would turn
    // them into sea.
    const RegionCase cases[] = {
        {{100, 200, 7}, 4},   // first cell
        {{115, 207, 7}, -1},  // column 1, row 0 is sea
        {{107, 207, 9}, 4},   // the floor is not looked at
        {{131, 215, 7}, 3},   // last column of the long row
        {{108, 216, 7}, -1},  // east of the end of a short row
        {{100, 216, 7}, 9},
        {{100, 224, 7}, -1},  // below the last row
        {{93, 200, 7}, 4},    // cut toward zero: -7 / 8 is column 0
        {{93, 193, 7}, 4},
        {{91, 200, 7}, -1},   // -9 / 8 is column -1
    };
    for (const RegionCase& c : cases) {
        EXPECT_EQ(info.region_at(c.pos), c.region) << c.pos.x << "," << c.pos.y;
    }
    // Sea has a name of its own, so the name lookup must handle -1 before using the number as an
    // index.
    EXPECT_EQ(info.region_name_at({115, 207, 7}), "Mar de Quelmar");
    EXPECT_EQ(info.region_name_at({100, 200, 7}), "Deserto de Sahrim");
    EXPECT_EQ(info.region_name_at({100, 216, 7}), "Abismo de Vorthak");
}

TEST(WorldInfoRegions, NoGridMeansSeaEverywhere) {
    // Without rows even (0, 0) is out of range and must not reach into the grid.
    const WorldInfo info;
    EXPECT_EQ(info.region_at({0, 0, 7}), -1);
    EXPECT_EQ(info.region_name_at({0, 0, 7}), "Mar de Quelmar");
}

TEST(WorldInfoDungeons, NearestEntranceBelowFifty) {
    // The entrances are 80 tiles apart in one row, so x = 140 is 40 from both and inside the reach
    // of each. The second entrance gives no floor, and each record leaves out keys that the other
    // has.
    const WorldInfo info(Json{{"dungeons",
                               {{{"key", "a"}, {"name", "A"}, {"boss_name", "Lamento"}, {"boss", {1, 2, 9}},
                                 {"entrance", {100, 100, 7}}, {"lvl", 10}, {"lock", {3, 4, 8}},
                                 {"key_chest", {-1, 0, 8}}},
                                {{"key", "b"}, {"name", "B"}, {"boss_name", "Lamento"}, {"boss", {1, 2, 9}},
                                 {"entrance", {180, 100}}, {"lvl", 10}, {"requires", 16}, {"region", 6},
                                 {"key_chest", {5, 6, 8}}}}}});
    ASSERT_EQ(info.dungeons().size(), 2u);
    // Floor 8 still matches an entrance on floor 7, as the distance is measured in x and y alone.
    EXPECT_EQ(info.dungeon_at({139, 100, 8}).key, "a");
    EXPECT_EQ(info.dungeon_at({140, 100, 7}).key, "a");  // a tie: the first wins
    EXPECT_EQ(info.dungeon_at({141, 100, 7}).key, "b");
    EXPECT_EQ(info.dungeon_at({100, 149, 7}).key, "a");  // 49 tiles
    EXPECT_EQ(info.dungeon_at({229, 100, 7}).key, "b");
    EXPECT_TRUE(info.dungeon_at({230, 100, 7}).empty());
    EXPECT_TRUE(info.dungeon_at({100, 150, 7}).empty());  // exactly 50
    // 35 * 35 + 36 * 36 = 2521, just over 50 * 50 = 2500. Taking the larger of the two offsets
    // would give 36 and wrongly match.
    EXPECT_TRUE(info.dungeon_at({135, 136, 7}).empty());  // 35,36 straight line is above 50
    const DungeonRecord& a = info.dungeons()[0];
    EXPECT_EQ(a.requires_stage, 0);
    EXPECT_EQ(a.region, 0);
    EXPECT_FALSE(a.key_chest.has_value());  // a negative x means none
    ASSERT_TRUE(a.lock.has_value());
    EXPECT_EQ(*a.lock, (TilePos{3, 4, 8}));
    const DungeonRecord& b = info.dungeons()[1];
    EXPECT_EQ(b.requires_stage, 16);
    EXPECT_EQ(b.region, 6);
    EXPECT_EQ(b.entrance_x, 180);
    ASSERT_TRUE(b.key_chest.has_value());
    EXPECT_FALSE(b.lock.has_value());
}

TEST(WorldInfoKeys, EveryKeyIsRead) {
    const WorldInfo info(Json{
        {"secrets", {{1, 2, 8, 3}}},
        {"puzzles", {{{"type", "torches"}, {"door", {5, 5, 8}}, {"door_id", 1060}, {"parts", {{1, 1, 8}, {2, 2, 8}}},
                      {"dungeon", "cripta"}},
                     {{"type", "plates"}, {"door", {6, 6, 8}}, {"door_id", 1060}, {"parts", Json::array()}}}},
        {"false_walls", {{7, 8, 8}}},
        {"towers", {{{"ladder", {9, 9, 7}}}}},
        {"caves", {{{"entrance", {10, 11, 7}}}}},
        {"regions", {{{"center", {300, 400}}}}},
        {"houses", {{{"id", "h1"}, {"city", "Aurora"}, {"n", 1}, {"rect", {10, 10, 5, 4}}, {"inside", {{11, 11}, {12, 11}}},
                     {"door", {12, 13}}, {"size", 2}, {"rent", 40}}}}});
    ASSERT_EQ(info.secrets().size(), 1u);
    // The fourth number of a secret is its tier, after the three of its position.
    EXPECT_EQ(info.secrets()[0].tier, 3);
    ASSERT_EQ(info.puzzles().size(), 2u);
    EXPECT_EQ(info.puzzles()[0].parts.size(), 2u);
    EXPECT_EQ(info.puzzles()[0].dungeon, "cripta");
    // A puzzle without a dungeon key reads as an empty string, not as a failure.
    EXPECT_EQ(info.puzzles()[1].dungeon, "");
    EXPECT_EQ(info.false_walls()[0], (TilePos{7, 8, 8}));
    EXPECT_EQ(info.towers()[0], (TilePos{9, 9, 7}));
    EXPECT_EQ(info.caves()[0], (TilePos{10, 11, 7}));
    EXPECT_EQ(info.region_centers()[0], (std::array<int, 2>{300, 400}));
    ASSERT_EQ(info.houses().size(), 1u);
    EXPECT_EQ(info.houses()[0].z, 7);  // default floor
    EXPECT_EQ(info.houses()[0].inside.size(), 2u);
    EXPECT_EQ(info.houses()[0].rent, 40);
}

TEST(WorldInfoKeys, MissingKeysAndNonObjectsAreEmpty) {
    // Documents of the wrong JSON type must behave like an object with no keys, so callers need no
    // check of their own.
    for (const Json& document : {Json::object(), Json::array({1, 2}), Json("text"), Json(nullptr)}) {
        const WorldInfo info(document);
        EXPECT_TRUE(info.dungeons().empty());
        EXPECT_TRUE(info.secrets().empty());
        EXPECT_TRUE(info.houses().empty());
        EXPECT_TRUE(info.caves().empty());
        EXPECT_EQ(info.region_at({0, 0, 7}), -1);
        EXPECT_TRUE(info.dungeon_at({0, 0, 7}).empty());
    }
    const test::TempDir dir;
    EXPECT_TRUE(WorldInfo::load(dir / "none.json").dungeons().empty());
    // An empty string from the write means success. Without this check a failed write would leave
    // no file, and the next line would pass for the wrong reason.
    ASSERT_EQ(write_file_atomic(dir / "bad.json", "[not json"), "");
    EXPECT_TRUE(WorldInfo::load(dir / "bad.json").document().empty());
    EXPECT_EQ(WorldInfo::path_for_map("maps/quelmar.otbm"), std::filesystem::path("maps/quelmar-world.json"));
}

}  // namespace
}  // namespace quelmar
