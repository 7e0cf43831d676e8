/*
 * Drives a MapView over a small in-memory map and checks its bookkeeping through its queries, with
 * no pixel drawn. Tests put tiles into the map, then call update_view with a tile position, which
 * picks the centre chunk and loads or queues the 5 x 5 chunks about it. Loaded chunks hold what
 * they found in the map at that moment, so a later put shows only after refresh_tile. The
 * row_draws, update_roof and roof_covers checks work without any update_view before them.
 */
#include "map/map_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "view_fixture.hpp"

namespace quelmar {
namespace {

using namespace test::view;

class MapViewTest : public ::testing::Test {
protected:
    // The order matters: flags_of reads the catalogue that load has just filled, and the map gets
    // its flags before any test puts a tile. The map starts empty, so each test sees only its own
    // tiles.
    void SetUp() override {
        load(things);
        flags = flags_of(things);
        map.set_item_flags(&flags);
        view = std::make_unique<MapView>(things, tileset);
        view->set_map(&map);
    }

    Things things;
    GroundTileset tileset;
    ItemFlagTables flags;
    MapData map;
    // Declared last so that it is destroyed first, while the catalogue, tileset and map it was set
    // up with still exist.
    std::unique_ptr<MapView> view;
};

TEST(MapViewChunks, ChunkKeysRoundTowardMinusInfinity) {
    struct Case {
        int x, y, cx, cy;
    };
    // Chunks are 16 tiles wide and the division floors: -16 is still in chunk -1, -17 falls in -2,
    // and -33 gives -3. Plain integer division would put -1 in chunk 0, together with tiles 0 to
    // 15.
    const Case cases[] = {{0, 0, 0, 0},     {15, 15, 0, 0},   {16, 0, 1, 0},    {-1, -1, -1, -1},
                          {-16, 5, -1, 0},  {-17, 31, -2, 1}, {100, -33, 6, -3}};
    for (const Case& c : cases) {
        EXPECT_EQ(MapView::chunk_of(c.x, c.y), (ChunkKey{c.cx, c.cy})) << c.x << "," << c.y;
    }
}

TEST(MapViewChunks, RoofIdsAndTowerRoof) {
    for (const int id : {177, 180, 190, 471, 490, 505, 508, 901, 918}) {
        EXPECT_TRUE(MapView::is_roof(id)) << id;
    }
    // These are the neighbours just outside the runs probed above, such as 176 and 191 about 177
    // to 190, so a bound that is off by one fails here.
    for (const int id : {176, 191, 470, 491, 504, 509, 900, 919}) {
        EXPECT_FALSE(MapView::is_roof(id)) << id;
    }
}

TEST_F(MapViewTest, FirstViewLoadsAllTwentyFiveAtOnce) {
    view->update_view(8, 8);
    EXPECT_EQ(view->loaded_count(), 25u);
    EXPECT_TRUE(view->queue().empty());
    EXPECT_EQ(view->center_chunk(), (ChunkKey{0, 0}));
    for (int y = -2; y <= 2; ++y) {
        for (int x = -2; x <= 2; ++x) {
            EXPECT_TRUE(view->is_loaded(ChunkKey{x, y}));
        }
    }
}

TEST_F(MapViewTest, MovingInsideAChunkChangesNothing) {
    view->update_view(8, 8);
    const int loads = view->loads_done();
    // Tiles (15, 0) and (0, 15) are opposite corners of chunk (0, 0), so the centre chunk stays
    // the same.
    view->update_view(15, 0);
    view->update_view(0, 15);
    EXPECT_EQ(view->loads_done(), loads);
    EXPECT_TRUE(view->queue().empty());
}

TEST_F(MapViewTest, CrossingIntoANeighbourLoadsItsBlockAndQueuesTheRestNearestFirst) {
    view->update_view(8, 8);
    const int loads = view->loads_done();
    view->update_view(16, 8);  // into chunk (1, 0)
    EXPECT_EQ(view->center_chunk(), (ChunkKey{1, 0}));
    // The 3 x 3 around (1, 0) was loaded already except nothing: x 0..2 all lie within 2 of 0.
    EXPECT_EQ(view->loads_done(), loads);
    // Column 3 is new: five chunks, queued, nearest ((3, 0)) first.
    ASSERT_EQ(view->queue().size(), 5u);
    EXPECT_EQ(view->queue().front(), (ChunkKey{3, 0}));
    EXPECT_FALSE(view->is_loaded(ChunkKey{-2, 0}));  // dropped: 3 away
    // The window moves from x -2..2 to -1..3: 25 chunks less the five of column -2 leaves 20, and
    // column 3 is still waiting.
    EXPECT_EQ(view->loaded_count(), 20u);

    // Each call takes at most two chunks from the queue, so the five need three calls: two, two,
    // then one.
    view->load_queued();
    EXPECT_EQ(view->loaded_count(), 22u);
    EXPECT_EQ(view->queue().size(), 3u);
    view->load_queued();
    view->load_queued();
    EXPECT_EQ(view->loaded_count(), 25u);
    EXPECT_TRUE(view->queue().empty());
}

TEST_F(MapViewTest, AJumpLoadsTheCentreBlockAtOnceAndQueuesSixteen) {
    view->update_view(8, 8);
    // Tile 163 lies in chunk 10 on both axes. The 3 x 3 block about it is loaded before the call
    // returns, and the other 16 of the 25 are queued.
    view->update_view(16 * 10 + 3, 16 * 10 + 3);  // far away: nothing shared
    EXPECT_EQ(view->loaded_count(), 9u);
    for (int y = 9; y <= 11; ++y) {
        for (int x = 9; x <= 11; ++x) {
            EXPECT_TRUE(view->is_loaded(ChunkKey{x, y}));
        }
    }
    ASSERT_EQ(view->queue().size(), 16u);
    // Nearest first: the four at distance 2 straight out come before the corners.
    const auto& q = view->queue();
    for (std::size_t i = 0; i + 1 < q.size(); ++i) {
        // Squared distance from the centre: 4 straight out, 5 beside that, 8 at the corners. Equal
        // distances may come in any order.
        const auto d = [](ChunkKey k) { return (k.x - 10) * (k.x - 10) + (k.y - 10) * (k.y - 10); };
        EXPECT_LE(d(q[i]), d(q[i + 1]));
    }
    EXPECT_EQ(q.back().x != 10 && q.back().y != 10, true);
}

TEST_F(MapViewTest, FloorChangeClearsAndTheNextViewLoadsEverything) {
    view->update_view(8, 8);
    view->set_floor(7);  // the floor shown: nothing happens
    EXPECT_EQ(view->loaded_count(), 25u);
    view->set_floor(8);
    EXPECT_EQ(view->loaded_count(), 0u);
    // With no centre chunk left, the next update_view counts as a first view, so it loads all 25
    // at once although the tile is the same.
    EXPECT_EQ(view->center_chunk(), MapView::NO_CHUNK);
    view->update_view(8, 8);
    EXPECT_EQ(view->loaded_count(), 25u);
    EXPECT_TRUE(view->queue().empty());
}

TEST_F(MapViewTest, NegativeTilesFallInNegativeChunks) {
    // The map itself starts at 0, but the view about its corner wants the chunks beyond it.
    view->update_view(-1, -1);
    EXPECT_EQ(view->center_chunk(), (ChunkKey{-1, -1}));
    EXPECT_TRUE(view->is_loaded(ChunkKey{-3, -3}));
    // About chunk (-1, -1) the window runs from -3 to 1, so 2 is just outside.
    EXPECT_FALSE(view->is_loaded(ChunkKey{2, 2}));
    put(map, 0, 0, 7, {GRASS});
    view->update_view(0, 0);
    // Chunk (0, 0) was already loaded by the first view, before the grass was put, and moving the
    // centre keeps it as it was. Only the refresh makes it read the new tile.
    view->refresh_tile(TilePos{0, 0, 7});
    EXPECT_NE(view->layer_cell(0, 0, 0).col, -1);
    EXPECT_EQ(view->layer_cell(0, -1, -1), AtlasCell{});
}

TEST_F(MapViewTest, LayerTable) {
    struct Case {
        const char* what;
        std::vector<int> ids;
        std::vector<int> layer_of;  // expected layer per atlas-drawn id in order
    };
    // Ground, three borders, a second ground: layers 0..4.
    put(map, 1, 1, 7, {GRASS, SAND_EDGE, SAND_EDGE, SAND_EDGE, STONE});
    // A ground and eight borders: borders 1..5 in layers 1..5, the rest all in layer 6.
    put(map, 2, 1, 7, {GRASS, SAND_EDGE, SAND_EDGE, SAND_EDGE, SAND_EDGE, SAND_EDGE, SAND_EDGE, SAND_EDGE, WATER});
    view->update_view(1, 1);
    // The cell is asked for by tile position as well as id, so the expected value must use the
    // same tile as the layer it is compared with.
    const AtlasCell grass = tileset.coords(GRASS, 1, 1);
    const AtlasCell edge = tileset.coords(SAND_EDGE, 1, 1);
    const AtlasCell stone = tileset.coords(STONE, 1, 1);
    EXPECT_EQ(view->layer_cell(0, 1, 1), grass);
    for (int l = 1; l <= 3; ++l) {
        EXPECT_EQ(view->layer_cell(l, 1, 1), edge) << l;
    }
    EXPECT_EQ(view->layer_cell(4, 1, 1), stone);
    EXPECT_EQ(view->layer_cell(5, 1, 1), AtlasCell{});
    // The last of the pile wins layer 6: here the water that came eighth.
    for (int l = 1; l <= 5; ++l) {
        EXPECT_EQ(view->layer_cell(l, 2, 1), tileset.coords(SAND_EDGE, 2, 1)) << l;
    }
    EXPECT_EQ(view->layer_cell(6, 2, 1), tileset.coords(WATER, 2, 1));
    // The count covers the whole chunk: the second pile reaches layer 6, which makes seven with
    // layer 0, while the first stops at layer 4.
    EXPECT_EQ(view->chunk(ChunkKey{0, 0})->used_layers, 7);
}

TEST_F(MapViewTest, GroundsWithoutAtlasCellGoToTheGroundNodeAndItemsToRows) {
    put(map, 3, 4, 7, {BIG_GROUND, CRATE});
    put(map, 5, 6, 7, {GRASS, ARCH});
    put(map, 5, 7, 7, {GRASS});
    view->update_view(3, 4);
    const ChunkContent* c = view->chunk(ChunkKey{0, 0});
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->loose.size(), 1u);
    EXPECT_EQ(c->loose[0].id, BIG_GROUND);
    EXPECT_EQ(c->loose[0].x, 3 * 32);
    EXPECT_EQ(c->loose[0].y, 4 * 32);
    // Rows are listed by tile y: the crate on 4 is an ordinary item, the arch on 6 goes to the top
    // rows, and row 7 has grass alone and appears in neither.
    EXPECT_EQ(c->item_rows, std::vector<int>{4});
    EXPECT_EQ(c->top_rows, std::vector<int>{6});
    EXPECT_EQ(view->layer_cell(0, 3, 4), AtlasCell{});
}

TEST_F(MapViewTest, ElevationIsCappedAt24) {
    put(map, 2, 3, 7, {GRASS, BARREL, BARREL, CRATE, ARCH});
    // Of the five ids only the two barrels and the crate are expected: the grass is ground and the
    // arch belongs to the top pass.
    const std::vector<ItemDraw> row = view->row_draws(0, 3, false);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0], (ItemDraw{BARREL, 64, 96, 2, 3, 0}));
    EXPECT_EQ(row[1].elevation, 16);
    EXPECT_EQ(row[2].id, CRATE);
    // One barrel lifts the next by 16; two would make 32, which the cap holds at 24.
    EXPECT_EQ(row[2].elevation, 24);
    // The "top" row draws the arch alone; items it passes over do not lift it.
    const std::vector<ItemDraw> top = view->row_draws(0, 3, true);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].elevation, 0);
}

TEST_F(MapViewTest, AnimatedRowsAreMarked) {
    put(map, 1, 2, 7, {GRASS, TORCH});
    put(map, 1, 3, 7, {GRASS, CRATE});
    EXPECT_TRUE(view->row_animated(0, 2, false));
    EXPECT_FALSE(view->row_animated(0, 3, false));
}

TEST_F(MapViewTest, RoofTilesOnUpperFloorsArePassedOverExceptTheTowerRoof) {
    put(map, 1, 1, 6, {ROOF, WALL});
    put(map, 2, 1, 6, {TOWER_ROOF, CRATE});
    put(map, 3, 1, 6, {WOOD_FLOOR, CRATE});
    // The floor is set before the view is updated, since a change of floor drops the loaded
    // chunks.
    view->set_floor(6);
    view->update_view(1, 1);
    const ChunkContent* c = view->chunk(ChunkKey{0, 0});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->item_rows, std::vector<int>{1});
    // The row draws the tower roof's crate and the floor's crate, never the roof tile's wall.
    const std::vector<ItemDraw> row = view->row_draws(0, 1, false);
    std::vector<int> ids;
    for (const ItemDraw& d : row) {
        ids.push_back(d.id);
    }
    // Tile x 1 adds nothing, as its roof takes the wall with it. The tower roof is itself drawn as
    // an item, whereas the wooden floor under the second crate is ground and stays out of the row.
    EXPECT_EQ(ids, (std::vector<int>{TOWER_ROOF, CRATE, CRATE}));
}

TEST_F(MapViewTest, RefreshTileReloadsOnlyLoadedChunksOfTheFloorShown) {
    view->update_view(8, 8);
    const int loads = view->loads_done();
    view->refresh_tile(TilePos{3, 3, 6});  // another floor
    // Tile x 200 is in chunk 12, far outside the window of -2..2.
    view->refresh_tile(TilePos{200, 3, 7});  // not loaded
    EXPECT_EQ(view->loads_done(), loads);
    put(map, 3, 3, 7, {GRASS, CRATE});
    view->refresh_tile(TilePos{3, 3, 7});
    EXPECT_EQ(view->loads_done(), loads + 1);
    EXPECT_EQ(view->chunk(ChunkKey{0, 0})->item_rows, std::vector<int>{3});
}

TEST_F(MapViewTest, RoofsHideUnderTheFloorAbove) {
    put(map, 4, 4, 6, {ROOF});
    // The roof is looked up at the same x and y one floor up, so a step to (5, 4) shows the roofs
    // again.
    view->update_roof(TilePos{4, 4, 7});
    EXPECT_FALSE(view->roofs_shown());
    view->update_roof(TilePos{5, 4, 7});
    EXPECT_TRUE(view->roofs_shown());
    view->update_roof(TilePos{4, 4, 9});  // underground
    EXPECT_TRUE(view->roofs_shown());
    // The switch works at once, with no further update_roof, and overrides the player's position.
    view->set_roofs_enabled(false);
    EXPECT_FALSE(view->roofs_shown());
}

// Names over figures are drawn above the world, so a shown roof must say what it covers.
TEST_F(MapViewTest, AShownRoofCoversOnlyTheTilesUnderIt) {
    put(map, 4, 4, 6, {ROOF});
    put(map, 4, 4, 7, {GRASS});
    put(map, 9, 9, 7, {GRASS});
    // The player stands away from the roof, so roofs are shown and the tile beneath this one
    // counts as covered.
    view->update_roof(TilePos{9, 9, 7});
    EXPECT_TRUE(view->roof_covers(4, 4));
    EXPECT_FALSE(view->roof_covers(5, 4));
    view->update_roof(TilePos{4, 4, 7});  // the player under it: roofs hide
    EXPECT_FALSE(view->roof_covers(4, 4));
}

}  // namespace
}  // namespace quelmar
