/*
 * Times two housing queries: which house covers a tile, and whether a piece of furniture may go on
 * a tile. The first writes a generated world to a temporary JSON file and points Houses at it
 * before timing starts. The second needs no file: it builds one house, its decor, a tile callback
 * and flag tables in memory, then asks about one row of tiles over and over.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "data/furniture.hpp"
#include "data/houses.hpp"
#include "engine/json_util.hpp"

namespace quelmar {
namespace {

// A world description of 400 houses of 5 x 4 inside tiles each, in a grid of 20 x 20.
std::filesystem::path write_world() {
    Json houses = Json::array();
    for (int i = 0; i < 400; ++i) {
        // House 23 gets x0 = 30 and y0 = 10: its inside runs from (31, 11) to (35, 14), 20 tiles
        // as "size" says, and its door (33, 15) lies on the bottom row of the rect.
        const int x0 = (i % 20) * 10;
        const int y0 = (i / 20) * 10;
        Json inside = Json::array();
        for (int y = y0 + 1; y <= y0 + 4; ++y) {
            for (int x = x0 + 1; x <= x0 + 5; ++x) {
                inside.push_back(Json::array({x, y}));
            }
        }
        houses.push_back({{"id", std::string("h").append(std::to_string(i))}, {"city", "Aurora"}, {"n", i}, {"rect", {x0, y0, 7, 6}},
                          {"inside", inside}, {"door", {x0 + 3, y0 + 5}}, {"size", 20}, {"rent", 100}});
    }
    const auto path = std::filesystem::temp_directory_path() / "quelmar_bench_world.json";
    std::ofstream(path) << Json{{"houses", houses}}.dump();
    return path;
}

void BM_HouseAt(benchmark::State& state) {
    Houses::use_file(write_world());
    Houses::all();
    int x = 0;
    for (auto _ : state) {
        // The column moves on each pass and the row once in seven, both wrapping at 200, the span
        // of the grid, so the queries meet gaps between houses as well as insides.
        benchmark::DoNotOptimize(Houses::at(x % 200, (x / 7) % 200, 7));
        ++x;
    }
}
BENCHMARK(BM_HouseAt);

// Floor 167 is ground; walls and the table 1110 block.
ItemFlagTables floor_flags() {
    ItemFlagTables flags(1200);
    flags.ground[167] = 1;
    for (int id = 0; id < static_cast<int>(flags.block.size()); ++id) {
        flags.block[static_cast<std::size_t>(id)] = Furniture::is_wall_id(id) || id == 1110 ? 1 : 0;
    }
    return flags;
}

// The check the client runs whenever the hovered tile changes, in a half-furnished house.
void BM_CanPlace(benchmark::State& state) {
    HouseDef house;
    house.rect = {10, 10, 7, 6};
    house.door = {13, 15};
    house.size = 20;
    for (int y = 11; y <= 14; ++y) {
        for (int x = 11; x <= 15; ++x) {
            house.inside.push_back({x, y});
        }
    }
    const BaseTiles base = [](int x, int y) {
        const bool inner = x >= 11 && x <= 15 && y >= 11 && y <= 14;
        return inner || (x == 13 && y == 15) ? SpriteList{167} : SpriteList{535};
    };
    HouseDecor decor;
    for (const int x : {11, 12, 15}) {
        decor.furn.push_back({x, 11, "barril", 0});
        decor.furn.push_back({x, 13, "cadeira_madeira", 0});
    }
    const ItemFlagTables flags = floor_flags();
    int i = 0;
    for (auto _ : state) {
        FurnitureChoice out;
        benchmark::DoNotOptimize(
            Furniture::can_place(flags, base, decor, house, "cama", i, {11 + i % 5, 12}, out));
        ++i;
    }
}
BENCHMARK(BM_CanPlace);

}  // namespace
}  // namespace quelmar
