// The world map's load paths and hot queries on a generated map of a million tiles.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/files.hpp"
#include "engine/rng.hpp"
#include "map/item_flag_source.hpp"
#include "map/map_data.hpp"
#include "map/otbm_writer.hpp"

namespace {

using quelmar::MapData;
using quelmar::TilePos;

constexpr int SIDE = 1000;  // 1000 x 1000 surface tiles
// Ids index the flag tables directly, so a new one must stay below the 300 entries bench_flags
// allocates.
constexpr std::uint16_t GRASS = 100;
constexpr std::uint16_t ROAD = 101;
constexpr std::uint16_t WATER = 102;
constexpr std::uint16_t TREE = 200;
constexpr std::uint16_t FLOWER = 201;

// Water is ground that blocks, so it stops walking without a missile flag, while a tree blocks
// both. Flowers get no flag at all, which leaves tiles that carry an item but no obstacle.
quelmar::ItemFlagTables bench_flags() {
    quelmar::ItemFlagTables tables(300);
    tables.ground[GRASS] = tables.ground[ROAD] = tables.ground[WATER] = 1;
    tables.block[WATER] = tables.block[TREE] = 1;
    tables.missile_block[TREE] = 1;
    tables.speed[ROAD] = 200;
    tables.minimap[GRASS] = 24;
    tables.minimap[WATER] = 40;
    return tables;
}

// One generated map on disk, read once from the OTBM file so that its cache exists.
struct World {
    std::filesystem::path dir;
    std::filesystem::path map_path;
    std::filesystem::path cache_path;
    std::filesystem::path translation_path;
    quelmar::ItemFlagTables flags = bench_flags();
    std::unique_ptr<MapData> map;

    World() {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable string that ends in those
        // six characters; the unique folder keeps runs apart.
        std::string pattern = (std::filesystem::temp_directory_path() / "quelmar-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        // Set before the map is saved or loaded, so that code reading this variable finds a folder
        // inside the temporary one, which the destructor removes.
        setenv("QUELMAR_USER_DIR", (dir / "user").c_str(), 1);
        map_path = dir / "bench.otbm";
        cache_path = dir / "bench.cache";
        translation_path = dir / "server_to_client.json";
        if (const std::string error = quelmar::write_file_atomic(translation_path, "{}"); !error.empty()) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            std::exit(1);
        }

        // The fixed seed gives the same map in every run. Adding, removing or reordering a draw
        // below changes all the tiles after it, and figures from before and after no longer
        // describe the same map.
        quelmar::Rng rng(1234);
        quelmar::OtbmMap otbm;
        otbm.width = SIDE;
        otbm.height = SIDE;
        otbm.spawn_file = "bench-spawn.xml";
        otbm.tiles.reserve(static_cast<std::size_t>(SIDE) * SIDE);
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) {
                quelmar::OtbmTile tile;
                tile.pos = {x, y, 7};
                const double roll = rng.randf();
                // One roll picks the ground: 0.2 gives water, 0.32 road and 0.6 grass, or about
                // 30, 5 and 65 percent of the tiles.
                tile.ground = roll < 0.3 ? WATER : roll < 0.35 ? ROAD : GRASS;
                // Only grass draws for an item. A fifth of it gets one, half trees and half
                // flowers, so roughly 6.5 percent of the whole map holds a tree.
                if (tile.ground == GRASS && rng.chance(0.2)) {
                    tile.items.push_back(rng.chance(0.5) ? TREE : FLOWER);
                }
                if (rng.chance(0.05)) {
                    tile.flags = 1;
                }
                otbm.tiles.push_back(std::move(tile));
            }
        }
        for (int i = 0; i < 12; ++i) {
            otbm.towns.push_back({static_cast<std::uint32_t>(i), "Cidade " + std::to_string(i), {i * 80, i * 80, 7}});
        }
        if (const std::string error = quelmar::OtbmWriter::save(otbm, map_path); !error.empty()) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            std::exit(1);
        }
        // Must come after the save and the translation file, since it reads both. The cache
        // benchmarks rely on the cache this load leaves behind.
        map = MapData::load_file(map_path, translation_path);
        // The map receives a pointer to flags, which is declared before map and therefore
        // destroyed after it, so the pointer stays valid for the map's whole life.
        map->set_item_flags(&flags);
    }
    ~World() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// Built on the first call and shared by all the benchmarks here. They call it ahead of their timed
// loops, so generating the map is never counted, whichever benchmark a filter runs first.
World& world() {
    static World instance;
    return instance;
}

void BM_OtbmRead(benchmark::State& state) {
    World& w = world();
    // The map made in each pass is also destroyed inside it, so the time covers freeing the tiles
    // as well as parsing them.
    for (auto _ : state) {
        auto map = MapData::read_otbm_file(w.map_path, w.translation_path);
        benchmark::DoNotOptimize(map);
    }
    state.counters["tiles"] = static_cast<double>(w.map->tile_count());
}
BENCHMARK(BM_OtbmRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CacheRead(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        // Takes the path of the map, not of the cache; cache_path serves the raw read and the size
        // counter.
        auto map = MapData::read_cache_file(w.map_path);
        benchmark::DoNotOptimize(map);
    }
    state.counters["bytes"] = static_cast<double>(quelmar::file_size_bytes(w.cache_path));
}
BENCHMARK(BM_CacheRead)->Unit(benchmark::kMillisecond);

// The floor for BM_CacheRead: the same file brought into memory with no map built from it.
void BM_RawReadOfCacheFile(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        auto bytes = quelmar::read_file(w.cache_path);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_RawReadOfCacheFile)->Unit(benchmark::kMillisecond);

// Both reads in the same run, alternating, so the ratio is not skewed by a warm or cold cache.
void BM_CacheToRawRatio(benchmark::State& state) {
    World& w = world();
    double cache_seconds = 0;
    double raw_seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto map = MapData::read_cache_file(w.map_path);
        const auto t1 = std::chrono::steady_clock::now();
        auto bytes = quelmar::read_file(w.cache_path);
        const auto t2 = std::chrono::steady_clock::now();
        // Both results stay alive until after t2, so freeing them falls outside the two measured
        // spans, though still within the time the library reports for the pass.
        benchmark::DoNotOptimize(map);
        benchmark::DoNotOptimize(bytes);
        cache_seconds += std::chrono::duration<double>(t1 - t0).count();
        raw_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["cache_ms"] = cache_seconds / n * 1000;
    state.counters["raw_ms"] = raw_seconds / n * 1000;
    // Divides total by total, so a slow pass weighs by its length: 0.6 s of cache reads against
    // 0.2 s of raw reads gives 3.
    state.counters["ratio"] = cache_seconds / raw_seconds;
}
BENCHMARK(BM_CacheToRawRatio)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_IsWalkableWholeFloor(benchmark::State& state) {
    const MapData& map = *world().map;
    for (auto _ : state) {
        // Counting the walkable tiles gives the loop a result that depends on each call, so the
        // compiler cannot drop the queries.
        int walkable = 0;
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) {
                walkable += map.is_walkable({x, y, 7}) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(walkable);
    }
    // One pass asks about a million tiles, which turns the reported rate into queries per second.
    state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}
BENCHMARK(BM_IsWalkableWholeFloor)->Unit(benchmark::kMillisecond);

void BM_HasLosRandomPairs(benchmark::State& state) {
    const MapData& map = *world().map;
    quelmar::Rng rng(5);
    const int reach = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Keeping the start at least reach away from the borders keeps the end on the map: with
        // reach 64 it starts between 64 and 935, and the end stays within 0 and 999. The four
        // draws are part of the timed work.
        const TilePos from{static_cast<int>(rng.randi_range(reach, SIDE - 1 - reach)),
                           static_cast<int>(rng.randi_range(reach, SIDE - 1 - reach)), 7};
        const TilePos to{from.x + static_cast<int>(rng.randi_range(-reach, reach)),
                         from.y + static_cast<int>(rng.randi_range(-reach, reach)), 7};
        benchmark::DoNotOptimize(map.has_los(from, to));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HasLosRandomPairs)->Arg(8)->Arg(64);

// The counters are the result here; the loop only times memory_bytes itself. The second map is
// read after the loop, outside the timing, to show whether a map restored from the cache takes as
// much memory per tile as the shared one.
void BM_MemoryPerTile(benchmark::State& state) {
    const MapData& map = *world().map;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.memory_bytes());
    }
    const auto cached = MapData::read_cache_file(world().map_path);
    state.counters["bytes_per_tile"] = static_cast<double>(map.memory_bytes()) / static_cast<double>(map.tile_count());
    state.counters["bytes_per_tile_from_cache"] =
        static_cast<double>(cached->memory_bytes()) / static_cast<double>(cached->tile_count());
    state.counters["tiles"] = static_cast<double>(map.tile_count());
}
BENCHMARK(BM_MemoryPerTile);

}  // namespace
