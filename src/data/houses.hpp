#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/astar_grid.hpp"
#include "engine/image.hpp"
#include "engine/tile_pos.hpp"

namespace quelmar {

// One rentable house, as the world description lays it out.
struct HouseDef {
    std::string id;
    std::string city;
    int n = 0;
    IntRect rect;                    // on floor z
    std::vector<GridPoint> inside;  // floor tiles within the walls
    GridPoint door;
    int z = 7;
    int size = 0;
    std::int64_t rent = 0;  // gold per rent period

    bool empty() const { return id.empty(); }
    bool is_inside(int x, int y) const;
};

// The houses of the world description's "houses" list: read once, then shared by client and
// server. Reads are safe from any thread.
class Houses {
public:
    Houses() = delete;

    static constexpr int RENT_DAYS = 7;
    static constexpr std::string_view WORLD_FILE = "maps/quelmar-world.json";

    // Every house, in the description's order.
    static const std::vector<HouseDef>& all();
    // The first house with this id, or an empty record.
    static const HouseDef& by_id(std::string_view id);
    // The house whose inside tiles hold this tile, or an empty record; doors and walls belong
    // to no house. Constant time: it sits on every step's entry rule.
    static const HouseDef& at(int x, int y, int z);
    static const HouseDef& at(const TilePos& tile) { return at(tile.x, tile.y, tile.z); }

    // Reads houses from this file instead of the packaged world description, from the next
    // call on (tools and tests). References handed out before stay valid.
    static void use_file(const std::filesystem::path& path);
};

}  // namespace quelmar
