#pragma once

#include <string>
#include <vector>

#include "map/map_data.hpp"
#include "map/spawn_file.hpp"
#include "map/world_info.hpp"

namespace quelmar::forge {

// Checks the forged world against everything the game relies on: towns, temples, NPC posts,
// guards and landings, protection zones, houses, dungeons with their floors, ladders, bosses
// and the 50-tile rule, seals, chests and puzzles, reachability on every island, spawn points,
// the rift's empty square and the region centres. Answers "" or the first broken fact.
class WorldCheck {
public:
    // The map must carry the sprite catalogue's flags. Chest and plate ids are those the world
    // description's secrets, key chests and plate puzzles stand on.
    static std::string run(const MapData& map, const WorldInfo& info, const std::vector<SpawnPoint>& spawns,
                           const std::vector<int>& chest_ids, int plate_id);

    // Part of the world's entry rule: the nearest tile the player may enter, without a floor
    // change and not among the avoided tiles, searched in growing squares; the point itself when none.
    static TilePos walkable_near(const MapData& map, TilePos point, const std::vector<TilePos>& avoid = {},
                                 int bound = 6);
    static bool has_floor_change(const MapData& map, TilePos pos);
};

}  // namespace quelmar::forge
