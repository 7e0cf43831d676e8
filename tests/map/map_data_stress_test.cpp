/*
 * Runs one writing thread against four readers on the same MapData and checks that no reader meets
 * a half-written tile list. Floor 7 is filled first; the readers then loop over it, its queries
 * and the deeper floors until the writer raises `done`. Failures are counted in atomics and judged
 * only after all threads have joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/rng.hpp"
#include "map/map_data.hpp"
#include "map_fixture.hpp"

namespace quelmar {
namespace {

using test::FLOWER;
using test::GRASS;
using test::TREE;

constexpr int SIDE = 48;
constexpr int READERS = 4;
constexpr int WRITES = 40000;

// Worker threads read whole floors while the main loop replaces, adds and erases tiles: every
// list a reader sees must be one that was written whole. Run under ThreadSanitizer as well.
TEST(MapDataStress, ReadersSeeWholeListsWhileTheMainLoopWrites) {
    const ItemFlagTables flags = test::fixture_flags();
    MapData map;
    map.set_item_flags(&flags);
    // These two lists are the only ones ever written, so any other non-empty content was torn.
    const std::vector<MapData::Id> plain = {GRASS};
    const std::vector<MapData::Id> blocked = {GRASS, FLOWER, TREE};
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            map.set_tile({x, y, 7}, plain);
        }
    }

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < READERS; ++r) {
        // `r` is copied because the loop variable changes while the thread runs. The rest is
        // captured by reference and outlives the threads, which are joined below.
        readers.emplace_back([&, r] {
            long local_reads = 0;
            while (!done.load()) {
                for (int y = 0; y < SIDE; ++y) {
                    for (int x = 0; x < SIDE; ++x) {
                        const TilePos pos{x, y, 7};
                        const auto ids = map.get_tile(pos);
                        // Empty is a fair result: the tile may have been erased, or hold flags
                        // alone.
                        if (!ids.empty() && ids != plain && ids != blocked) {
                            torn.fetch_add(1);
                        }
                        // The answers are dropped; these calls only put the queries in the
                        // writer's way.
                        map.is_walkable(pos);
                        map.ground_speed(pos);
                        map.is_protection_zone(pos);
                    }
                }
                map.has_los({0, r, 7}, {SIDE - 1, SIDE - 1 - r, 7});
                if (r == 0) {
                    map.build_minimap(7);
                }
                std::size_t far_tiles = 0;
                map.store().for_each_tile_on_floor(8 + r, [&](TilePos, std::span<const MapData::Id> ids) {
                    far_tiles += ids.size() == blocked.size() ? 1 : 0;
                });
                // Each write adds at most one deep tile, so a higher count means that the walk met
                // entries which were never written.
                if (far_tiles > static_cast<std::size_t>(WRITES)) {
                    torn.fetch_add(1);
                }
                ++local_reads;
            }
            reads.fetch_add(local_reads);
        });
    }

    // A fixed seed repeats the same writes in each run; only the interleaving of threads varies.
    Rng rng(99);
    for (int i = 0; i < WRITES; ++i) {
        const TilePos pos{static_cast<int>(rng.randi_range(0, SIDE - 1)),
                          static_cast<int>(rng.randi_range(0, SIDE - 1)), 7};
        switch (rng.randi_range(0, 4)) {
            case 0:
                map.erase_tile(pos);
                break;
            case 1:
                map.set_tile(pos, plain);
                break;
            case 2:
                map.set_tile(pos, blocked);
                break;
            case 3:
                map.set_tile_flags(pos, static_cast<std::uint32_t>(i));
                break;
            // Steps of 16 tiles wrap at 60000, so x stays at most 59984 + 47 = 60031, and floors
            // run from 8 to 15.
            default:
                // Far tiles add regions and sectors: the slot array moves under the readers.
                map.set_tile({pos.x + 16 * i % 60000, pos.y + 16 * (i / 7) % 60000, 8 + i % 8}, blocked);
                break;
        }
    }
    // Must come before the joins, or the readers would never leave their loop.
    done.store(true);
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(torn.load(), 0);
    // Guards against an empty pass in which no reader finished a single round.
    EXPECT_GT(reads.load(), 0);
}

}  // namespace
}  // namespace quelmar
