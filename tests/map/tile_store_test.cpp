/*
 * Checks a store that maps tile positions to lists of ids and keeps a flag word per position
 * beside them. The first tests write and read single tiles and probe the ends of the position
 * range; the later ones look at memory use, compare random writes with a std::map and load whole
 * arrays through a builder. An empty id list does not count as a tile: set removes the tile, and
 * load refuses the list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/rng.hpp"
#include "map/tile_store.hpp"

namespace quelmar {
namespace {

using Ids = std::vector<TileStore::Id>;

TEST(TileStore, SetReplaceAndErase) {
    TileStore store;
    EXPECT_TRUE(store.set({5, 6, 7}, Ids{1, 2, 3}));
    EXPECT_EQ(store.get({5, 6, 7}), (Ids{1, 2, 3}));
    EXPECT_TRUE(store.set({5, 6, 7}, Ids{9}));  // shorter: in place
    EXPECT_EQ(store.get({5, 6, 7}), (Ids{9}));
    EXPECT_TRUE(store.set({5, 6, 7}, Ids{4, 5, 6, 7}));  // longer: moved
    EXPECT_EQ(store.get({5, 6, 7}), (Ids{4, 5, 6, 7}));
    EXPECT_EQ(store.tile_count(), 1u);
    // An empty list removes the tile, so the erase below finds nothing and returns false.
    EXPECT_TRUE(store.set({5, 6, 7}, Ids{}));
    EXPECT_FALSE(store.has({5, 6, 7}));
    EXPECT_EQ(store.tile_count(), 0u);
    EXPECT_FALSE(store.erase({5, 6, 7}));
}

TEST(TileStore, FlagsLiveApartFromIds) {
    TileStore store;
    // Flags of 0 are a stored value and differ from having none, which is why the result is an
    // optional; erasing the tile leaves them, and only clear_flags removes them here.
    store.set_flags({1, 1, 7}, 0);
    EXPECT_EQ(store.flags({1, 1, 7}), 0u);
    EXPECT_FALSE(store.has({1, 1, 7}));
    store.set({1, 1, 7}, Ids{3});
    store.erase({1, 1, 7});
    EXPECT_EQ(store.flags({1, 1, 7}), 0u);
    EXPECT_TRUE(store.clear_flags({1, 1, 7}));
    EXPECT_FALSE(store.flags({1, 1, 7}).has_value());
    EXPECT_EQ(store.flag_count(), 0u);
}

TEST(TileStore, PositionsOutsideTheFormatAreRefused) {
    TileStore store;
    // x and y run from 0 to 65535 and z from 0 to 15; these lie one step outside each end. Reads
    // there answer as for a position that holds nothing.
    const std::vector<TilePos> outside = {{-1, 0, 7},    {0, -1, 7}, {65536, 0, 7},
                                          {0, 65536, 7}, {0, 0, -1}, {0, 0, 16}};
    for (const TilePos& pos : outside) {
        EXPECT_FALSE(store.set(pos, Ids{1}));
        EXPECT_FALSE(store.set_flags(pos, 1));
        EXPECT_TRUE(store.get(pos).empty());
        EXPECT_FALSE(store.flags(pos).has_value());
    }
    EXPECT_TRUE(store.set({65535, 65535, 15}, Ids{1}));
    EXPECT_TRUE(store.set({0, 0, 0}, Ids{2}));
    EXPECT_EQ(store.get({65535, 65535, 15}), (Ids{1}));
    EXPECT_EQ(store.get({0, 0, 0}), (Ids{2}));
}

// However thinly the tiles are spread, the store costs a bounded multiple of what they need.
TEST(TileStore, MemoryFollowsTheTilesNotTheirSpread) {
    struct Spread {
        const char* what;
        int step;
    };
    for (const Spread& spread : {Spread{"one tile per sector", 4}, Spread{"one per 16 x 16", 16},
                                 Spread{"one per region", 256}, Spread{"side by side", 1}}) {
        TileStore store;
        std::size_t tiles = 0;
        for (int z = 0; z <= TileStore::MAX_Z; z += 5) {
            for (int y = 0; y < 64 * spread.step && y <= TileStore::MAX_XY; y += spread.step) {
                for (int x = 0; x < 64 * spread.step && x <= TileStore::MAX_XY; x += spread.step) {
                    ASSERT_TRUE(store.set({x, y, z}, Ids{7}));
                    ++tiles;
                }
            }
        }
        // The loops place 4 levels of 64 x 64 = 16384 tiles at each step, as even 63 x 256 = 16128
        // is within range. Only the distance between tiles differs, so the same bound must hold
        // for all spreads.
        const std::size_t needed = tiles * (12 + sizeof(TileStore::Id));
        EXPECT_LE(store.memory_bytes(), TileStore::FIXED_BYTES + TileStore::MEMORY_BOUND * needed)
            << spread.what << ": " << store.memory_bytes() << " bytes for " << tiles << " tiles";
        EXPECT_EQ(store.get({spread.step, spread.step, 5}), (Ids{7})) << spread.what;
    }
}

// Random writes checked against a plain map, across directory growth and pool compaction.
TEST(TileStore, MatchesASimpleModelUnderRandomChanges) {
    TileStore store;
    std::map<std::tuple<int, int, int>, Ids> model;
    // The fixed seed repeats the same writes in each run, so a failure can be reproduced.
    Rng rng(7);
    for (int step = 0; step < 200000; ++step) {
        const TilePos pos{static_cast<int>(rng.randi_range(0, 600)), static_cast<int>(rng.randi_range(0, 600)),
                          static_cast<int>(rng.randi_range(6, 8))};
        // A length of 0 turns the write into a removal, which the model mirrors with erase.
        Ids ids(static_cast<std::size_t>(rng.randi_range(0, 5)));
        for (auto& id : ids) {
            id = rng.next_u32();
        }
        store.set(pos, ids);
        if (ids.empty()) {
            model.erase({pos.x, pos.y, pos.z});
        } else {
            model[{pos.x, pos.y, pos.z}] = ids;
        }
    }
    EXPECT_EQ(store.tile_count(), model.size());
    std::map<std::tuple<int, int, int>, Ids> seen;
    // Comparing the whole walk also shows tiles that it misses or makes up. The ids are copied
    // because a span does not own them.
    store.for_each_tile([&](TilePos pos, std::span<const TileStore::Id> ids) {
        seen[{pos.x, pos.y, pos.z}] = Ids(ids.begin(), ids.end());
    });
    EXPECT_EQ(seen, model);
}

TEST(TileStore, LoadTakesArraysWholeOrNotAtAll) {
    TileStore store;
    EXPECT_TRUE(store.load(Ids{1, 2, 3}, 2, [](TileStore::Builder& b) {
        // Tiles take ids from the front of the array in the order they are added: the first gets 1
        // and 2, the second gets 3.
        return b.add_tile({1, 1, 7}, 2) && b.add_tile({2, 1, 7}, 1) && b.add_flags({3, 3, 7}, 5);
    }));
    EXPECT_EQ(store.get({1, 1, 7}), (Ids{1, 2}));
    EXPECT_EQ(store.get({2, 1, 7}), (Ids{3}));
    EXPECT_EQ(store.flags({3, 3, 7}), 5u);

    struct Case {
        const char* name;
        std::function<bool(TileStore::Builder&)> fill;
    };
    // In the first case the filler itself succeeds, and load refuses only because one of the three
    // ids is unused at the end.
    const std::vector<Case> cases = {
        {"ids left over",
         [](TileStore::Builder& b) {
             return b.add_tile({1, 1, 7}, 2);
         }},
        {"count past the pool",
         [](TileStore::Builder& b) {
             return b.add_tile({1, 1, 7}, 4);
         }},
        {"empty list",
         [](TileStore::Builder& b) {
             return b.add_tile({1, 1, 7}, 0) && b.add_tile({1, 2, 7}, 3);
         }},
        {"same tile twice",
         [](TileStore::Builder& b) {
             return b.add_tile({1, 1, 7}, 1) && b.add_tile({1, 1, 7}, 2);
         }},
        {"same flags twice",
         [](TileStore::Builder& b) {
             return b.add_tile({1, 1, 7}, 3) && b.add_flags({4, 4, 7}, 1) && b.add_flags({4, 4, 7}, 2);
         }},
    };
    for (const Case& c : cases) {
        // In the first round the store still holds the tiles of the good load. A refused load
        // leaves it empty and does not bring them back.
        EXPECT_FALSE(store.load(Ids{1, 2, 3}, 2, c.fill)) << c.name;
        EXPECT_EQ(store.tile_count(), 0u) << c.name;
        EXPECT_EQ(store.flag_count(), 0u) << c.name;
    }
}

}  // namespace
}  // namespace quelmar
