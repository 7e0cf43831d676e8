#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "map/map_data.hpp"
#include "map/otbm_writer.hpp"

namespace quelmar::test {

// The town's protection zone on the fixture map: the tiles whose x and y are both below this
// (the default temple's corner). Everything beyond is open ground.
inline constexpr int TOWN_SIDE = 8;

// Items laid on one tile of the flat ground, the topmost last.
struct TileItems {
    int x = 0;
    int y = 0;
    std::vector<std::uint16_t> items;
};

// A square of plain ground with one town: all the world a server needs to start on; `dressed`
// tiles carry items on their ground.
inline std::string write_flat_map(const std::filesystem::path& path, int side, const TilePos& temple = {3, 3, 7},
                                  const std::string& town = "Porto Alvorada", const std::vector<TileItems>& dressed = {}) {
    OtbmMap map;
    map.width = static_cast<std::uint16_t>(side + 16);
    map.height = map.width;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            OtbmTile tile;
            tile.pos = TilePos{x, y, 7};
            tile.ground = 100;
            if (x < TOWN_SIDE && y < TOWN_SIDE) {
                tile.flags = MapData::FLAG_PROTECTION_ZONE;
            }
            map.tiles.push_back(tile);
        }
    }
    for (const TileItems& t : dressed) {
        if (t.x >= 0 && t.y >= 0 && t.x < side && t.y < side) {
            map.tiles[static_cast<std::size_t>(t.y * side + t.x)].items = t.items;
        }
    }
    map.towns.push_back(OtbmTown{1, town, temple});
    std::filesystem::create_directories(path.parent_path());
    return OtbmWriter::save(map, path);
}

}  // namespace quelmar::test
