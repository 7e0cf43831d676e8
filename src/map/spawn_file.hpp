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
    // Sane ceilings: a file past them is damaged, not a design.
    static constexpr int MAX_RADIUS = 1000;
    static constexpr int MAX_SPAWNTIME = 86400 * 7;
    static constexpr int MAX_DEPTH = 64;

    // The points of an XML text, in document order. Names outside the monster catalogue (after
    // the alias table) and monsters outside the map's range are skipped; a text that does not
    // parse gives the points before the fault; one nested past MAX_DEPTH gives none.
    static std::vector<SpawnPoint> parse(std::string_view xml);
    // The points of a file; a missing file gives none, silently.
    static std::vector<SpawnPoint> load(const std::filesystem::path& path);
    // The spawn file of a map: "maps/quelmar.otbm" -> "maps/quelmar-spawn.xml".
    static std::filesystem::path path_for_map(const std::filesystem::path& map_path);
};

}  // namespace quelmar
