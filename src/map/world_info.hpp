#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_util.hpp"
#include "map/tile_pos.hpp"

namespace quelmar {

// A dungeon as the world description places it; key, boss and requires match the dungeon
// catalogue.
struct DungeonRecord {
    std::string key;
    std::string name;
    std::string boss_name;
    TilePos boss;
    int entrance_x = 0;
    int entrance_y = 0;
    int lvl = 0;
    int requires_stage = 0;
    int region = 0;
    std::optional<TilePos> lock;
    // Only a chest whose x is 0 or more; a negative x in the file means none.
    std::optional<TilePos> key_chest;
    // The entry as the file has it, for readers that want more than the fields above.
    Json raw = Json::object();

    bool empty() const { return name.empty() && key.empty(); }
};

struct SecretChest {
    TilePos pos;
    int tier = 1;
};

struct PuzzleRecord {
    std::string type;  // "torches" or "plates"
    TilePos door;
    int door_id = 0;
    std::vector<TilePos> parts;
    std::string dungeon;
};

struct HouseRecord {
    std::string id;
    std::string city;
    int n = 0;
    std::array<int, 4> rect{0, 0, 0, 0};  // x, y, width, height
    std::vector<std::array<int, 2>> inside;
    std::array<int, 2> door{0, 0};
    int z = 7;
    int size = 0;
    int rent = 0;
};

// The world description beside the map: dungeons, secrets, puzzles, false walls, towers,
// houses, caves, the region centres and the coarse region grid. Packaged data, only read.
class WorldInfo {
public:
    static constexpr std::string_view SEA_NAME = "Mar de Quelmar";
    static constexpr int DUNGEON_REACH = 50;

    WorldInfo() = default;
    // A document that is not an object gives everything empty; a missing key is an empty list.
    explicit WorldInfo(Json document);
    // A missing or unreadable file gives the empty description.
    static WorldInfo load(const std::filesystem::path& path);
    // "maps/quelmar.otbm" -> "maps/quelmar-world.json".
    static std::filesystem::path path_for_map(const std::filesystem::path& map_path);

    const Json& document() const { return _document; }
    const std::vector<DungeonRecord>& dungeons() const { return _dungeons; }
    const std::vector<SecretChest>& secrets() const { return _secrets; }
    const std::vector<PuzzleRecord>& puzzles() const { return _puzzles; }
    const std::vector<TilePos>& false_walls() const { return _false_walls; }
    const std::vector<TilePos>& towers() const { return _towers; }  // each tower's ladder
    const std::vector<TilePos>& caves() const { return _caves; }    // each cave's entrance
    const std::vector<HouseRecord>& houses() const { return _houses; }
    // Surface centre of each region, by region index.
    const std::vector<std::array<int, 2>>& region_centers() const { return _region_centers; }
    const std::vector<std::string>& region_grid() const { return _grid; }
    int grid_step() const { return _grid_step; }
    std::array<int, 2> origin() const { return _origin; }

    // The region index of a tile on any floor, or -1 outside every region.
    int region_at(TilePos pos) const;
    // The region's name, or "Mar de Quelmar" outside every region.
    std::string region_name_at(TilePos pos) const;
    // The dungeon whose entrance is strictly nearest (straight line, floors ignored; the first
    // wins a tie), when nearer than 50 tiles; else the empty record.
    const DungeonRecord& dungeon_at(TilePos pos) const;

private:
    Json _document = Json::object();
    std::vector<DungeonRecord> _dungeons;
    std::vector<SecretChest> _secrets;
    std::vector<PuzzleRecord> _puzzles;
    std::vector<TilePos> _false_walls;
    std::vector<TilePos> _towers;
    std::vector<TilePos> _caves;
    std::vector<HouseRecord> _houses;
    std::vector<std::array<int, 2>> _region_centers;
    std::vector<std::string> _grid;
    int _grid_step = 0;
    std::array<int, 2> _origin{0, 0};
};

}  // namespace quelmar
