#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "map/tile_pos.hpp"

namespace quelmar {

// One monster's home as the spawn file gives it; the world adds the living monster and its timer.
struct SpawnPoint {
    TilePos pos;
    std::string name;  // the game's monster name, aliases already resolved
    int radius = 2;    // how far its monster may wander, at least 2
    int respawn = 60;  // seconds from death to the next spawn
    bool operator==(const SpawnPoint&) const = default;
};

// The spawn file beside the map: "spawn" elements set a centre and radius, the "monster"
// elements after them place monsters relative to it. Read by the world and the server alike.
class SpawnFile {
public:
    static constexpr int DEFAULT_RADIUS = 3;
    static constexpr int MIN_RADIUS = 2;
    static constexpr int DEFAULT_SPAWNTIME = 60;

    // The points of an XML text, in document order. Names outside the monster catalogue (after
    // the alias table) are skipped; a text that does not parse gives the points before the fault.
    static std::vector<SpawnPoint> parse(std::string_view xml);
    // The points of a file; a missing file gives none, silently.
    static std::vector<SpawnPoint> load(const std::filesystem::path& path);
    // The spawn file of a map: "maps/quelmar.otbm" -> "maps/quelmar-spawn.xml".
    static std::filesystem::path path_for_map(const std::filesystem::path& map_path);
};

}  // namespace quelmar
