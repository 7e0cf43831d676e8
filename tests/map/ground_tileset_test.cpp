/*
 * Checks how ground and border sprites are packed into one atlas 64 cells wide, and how an id with
 * a map position finds its cell. Catalogues are made in memory from eight grey squares, so the
 * shade of an atlas pixel tells which source rectangle was copied there. Each test loads a
 * catalogue, builds the tileset once and then looks up cells, pixels and tile records.
 */
#include "map/ground_tileset.hpp"

#include <gtest/gtest.h>

namespace quelmar {
namespace {

// Rectangle i points at square i % 8 of the page, whose grey is 10 * (i % 8 + 1). A null flag
// leaves the entry neither ground nor border.
Json entry(int w, int h, int px, int py, int frames, const char* flag) {
    Json rects = Json::array();
    for (int i = 0; i < px * py * frames; ++i) {
        rects.push_back(Json::array({0, 32 * (i % 8), 0, 32, 32}));
    }
    Json e = {{"w", w}, {"h", h}, {"px", px}, {"py", py}, {"pz", 1}, {"layers", 1}, {"frames", frames}, {"r", rects}};
    if (flag != nullptr) {
        e[flag] = true;
    }
    return e;
}

void catalogue(Things& things, const Json& items) {
    Image page(32 * 8, 32);
    for (int i = 0; i < 8; ++i) {
        const auto v = static_cast<std::uint8_t>(10 * (i + 1));
        page.fill_rect(IntRect{32 * i, 0, 32, 32}, Rgba8{v, v, v, 255});
    }
    std::vector<Image> pages;
    pages.push_back(std::move(page));
    // An empty string means the catalogue loaded; a mistake in the JSON shows up here and not as
    // missing cells later.
    EXPECT_EQ(things.load_json({{"items", items}, {"outfits", Json::object()}}, std::move(pages)), "");
}

TEST(GroundTileset, KeyPacksIdAndPattern) {
    // Each pattern index has six bits, so it must stay below 64 or it would run into its
    // neighbour.
    EXPECT_EQ(GroundTileset::key(106, 3, 2), (106u << 12) | (2u << 6) | 3u);
}

TEST(GroundTileset, CellsPatternsAndExclusions) {
    Things things;
    catalogue(things, {{"5", entry(2, 1, 1, 1, 1, "ground")},   // two tiles wide
                                     {"6", entry(1, 1, 4, 4, 1, "ground")},   // 16 cells
                                     {"7", entry(1, 1, 1, 1, 1, nullptr)},    // neither ground nor border
                                     {"8", entry(1, 1, 1, 1, 2, "border")}});
    GroundTileset tiles;
    tiles.build(things);
    EXPECT_EQ(tiles.coords(5, 0, 0), AtlasCell{}) << "wide ground has no cell";
    EXPECT_EQ(tiles.coords(7, 0, 0), AtlasCell{}) << "not a ground";
    EXPECT_EQ(tiles.coords(999, 0, 0), AtlasCell{});
    EXPECT_EQ(tiles.coords(6, 0, 0), (AtlasCell{0, 0}));
    EXPECT_EQ(tiles.coords(6, 3, 3), (AtlasCell{15, 0}));
    // Patterns repeat over the map: 5 % 4 = 1 and 6 % 4 = 2. West of zero, -1 must become 3.
    EXPECT_EQ(tiles.coords(6, 5, 6), tiles.coords(6, 1, 2));
    EXPECT_EQ(tiles.coords(6, -1, 0), tiles.coords(6, 3, 0)) << "non-negative modulo";
    EXPECT_EQ(tiles.coords(8, 0, 0), (AtlasCell{16, 0}));
    // Cell (1, 0) of the atlas holds pattern (1, 0): the second rectangle, grey 20.
    EXPECT_EQ(tiles.tileset().atlas.get_pixel(32 + 5, 5).r, 20);
    // Sixteen cells for id 6 and one record for id 8, whose two frames share it.
    ASSERT_EQ(tiles.tileset().tiles.size(), 17u);
    EXPECT_EQ(tiles.tileset().tiles.back().frames, 2);
    EXPECT_EQ(tiles.tileset().atlas.width(), 64 * 32);
}

TEST(GroundTileset, AnimatedPatternNeverWraps) {
    // 60 single cells fill columns 0..59, then an 8-frame pattern must start a new row.
    Json items = Json::object();
    // Cells run along x first: pattern (5, 9) is 9 * 6 + 5 = 59. Eight more frames would end at
    // column 67, past the 64 columns.
    items["100"] = entry(1, 1, 6, 10, 1, "ground");
    items["200"] = entry(1, 1, 1, 1, 8, "ground");
    Things things;
    catalogue(things, items);
    GroundTileset tiles;
    tiles.build(things);
    EXPECT_EQ(tiles.coords(100, 5, 9), (AtlasCell{59, 0}));
    EXPECT_EQ(tiles.coords(200, 0, 0), (AtlasCell{0, 1}));
    const Image& atlas = tiles.tileset().atlas;
    EXPECT_EQ(atlas.get_pixel(60 * 32 + 4, 4).a, 0) << "the end of row 0 stays empty";
    EXPECT_EQ(atlas.get_pixel(7 * 32 + 4, 32 + 4).r, 80) << "frame 7 in column 7 of row 1";
}

TEST(GroundTileset, GrowsWhenLongAnimationsLoseRowEnds) {
    // Each 40-frame pattern wastes 24 cells of its row: the sizing rule alone falls short.
    Json items = Json::object();
    // Two patterns need 80 columns, so each takes a row and twelve rows are needed, though their
    // 480 cells would fill only 7.5.
    for (int i = 0; i < 12; ++i) {
        items[std::to_string(300 + i)] = entry(1, 1, 1, 1, 40, "ground");
    }
    Things things;
    catalogue(things, items);
    GroundTileset tiles;
    tiles.build(things);
    EXPECT_EQ(tiles.coords(311, 0, 0), (AtlasCell{0, 11}));
    EXPECT_GE(tiles.tileset().atlas.height(), 12 * 32);
    // The last frame of the last pattern must have been drawn, not just given a cell.
    EXPECT_EQ(tiles.tileset().atlas.get_pixel(39 * 32 + 1, 11 * 32 + 1).a, 255);
    tiles.build(things);  // a second build does nothing
    EXPECT_EQ(tiles.tileset().tiles.size(), 12u);
}

}  // namespace
}  // namespace quelmar
