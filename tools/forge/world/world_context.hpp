#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rng.hpp"
#include "forge_ids.hpp"
#include "map/tile_geometry.hpp"
#include "world_generator.hpp"

namespace quelmar::forge {

// A tile of the surface, or a place on one floor.
struct Spot {
    int x = 0;
    int y = 0;
    bool operator==(const Spot&) const = default;
};

int dist_sq(Spot a, Spot b);
double dist(Spot a, Spot b);
int cheb(Spot a, Spot b);
inline constexpr Spot STEPS[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// A city of the catalogue placed on the map.
struct TownPlan {
    std::string name;
    int region = 0;
    std::string style;
    int radius = 20;
    Spot temple;
    bool port = false;
};

// A region's look by its biome: the ground and what lines its shores.
struct Biome {
    std::string_view name;
    int ground = forge_ids::GRASS_MEADOW;
    int beach = forge_ids::SAND;
};
Biome biome_of(std::string_view name);

// A building style's pieces, floor and door, with the roofs that go over its houses.
struct WallSet {
    int v = 0, h = 0, p = 0, c = 0, vw = 0, hw = 0, floor = 0, door = 0;
    std::array<int, 3> roofs{};
};

// Everything the phases of the world forge share: the model being built, the grids of regions,
// towns and coast distance, the sites taken, and the records the description gathers. Random
// numbers come from streams named by what they serve ("town:Aurora", "dungeon:toca"), so adding
// a town or a dungeon reseeds nothing else. The first unknown name fails the forge.
class WorldContext {
public:
    static constexpr int N = WorldGenerator::SIZE;
    static constexpr int Z = SURFACE_FLOOR;
    static constexpr int EDGE = 28;         // sea all round the map's edge
    static constexpr std::uint32_t PZ = 1;  // the protection-zone tile flag

    WorldContext(const ItemFlagSource& flags, WorldChoices choices, std::uint64_t seed);

    // A generator for one named purpose; the same name always gives the same numbers.
    Rng stream(std::string_view name) const;
    // A salt for hashed fields (noise, scatter) of one named purpose.
    std::uint32_t salt(std::string_view name) const;

    // Records the first failure; phases stop after it.
    void fail(std::string what);
    bool failed() const { return !_error.empty(); }
    const std::string& error() const { return _error; }

    static std::size_t idx(int x, int y) { return static_cast<std::size_t>(y) * N + static_cast<std::size_t>(x); }
    static bool on_map(int x, int y) { return x >= 0 && y >= 0 && x < N && y < N; }
    int region(int x, int y) const { return on_map(x, y) ? region_grid[idx(x, y)] : -1; }
    bool is_land(int x, int y) const { return region(x, y) >= 0; }
    bool in_town(int x, int y, int margin = 0) const;
    bool town_tile(int x, int y) const { return on_map(x, y) && town_grid[idx(x, y)] >= 0; }
    // The land of a region's island, or 1 (the mainland) for every other region.
    static int landmass(int region);

    WorldModel& model() { return *world.model; }
    const WorldModel& model() const { return *world.model; }

    // The ground a region's biome lays at a tile.
    int land_ground(int x, int y) const;
    static bool is_water_ground(int id);
    int ground_or(TilePos pos, int fallback) const;

    // The temple of a town by name; fails naming it when no town has that name.
    Spot temple_of(std::string_view name);
    const TownPlan* town_of_region(int region) const;
    // A building style by its key, with its roofs; fails naming an unknown key.
    WallSet walls_of(std::string_view style);

    bool near_site(Spot p, int reach) const;
    // Open walkable ground outside the protection zones, free of holes and ladders.
    bool spawnable(TilePos pos) const;
    void add_group(Rng& rng, TilePos centre, const std::vector<std::string>& names, int count, int spawntime);

    // A road or path tile; over water a bridge along the road's direction.
    void pave(int x, int y, int ground, bool along_x);
    void carve(TilePos pos, int floor);
    void wall(TilePos pos, int floor, int piece);
    // A wall outline's corner piece, 0 off the corners: the north-west corner is a post, the
    // north-east carries the end of the north wall, the south-west the end of the west wall
    // and the south-east joins both.
    static int corner_piece(const WallSet& w, bool north, bool south, bool west, bool east);

    ForgedWorld world;
    WorldChoices choices;
    std::vector<Spot> centres;              // by region index
    std::vector<std::int8_t> region_grid;   // -1 for sea
    std::vector<std::int8_t> town_grid;     // the town index, -1 outside every town
    std::vector<std::uint8_t> coast;        // steps to the nearest tile of the other kind, capped
    std::vector<TownPlan> towns;            // in the city catalogue's order
    std::vector<Spot> road_tiles;
    std::vector<std::pair<std::string, Spot>> entrances;  // dungeon key and entrance
    std::vector<Spot> caves;
    std::vector<Spot> towers;
    std::vector<Spot> taken;
    std::vector<std::array<int, 4>> secrets;      // x, y, z, tier
    std::vector<std::array<int, 3>> false_walls;  // x, y, z
    Json dungeon_records = Json::array();
    Json puzzles = Json::array();
    Json houses = Json::array();
    Json cave_records = Json::array();
    Json tower_records = Json::array();

private:
    std::uint64_t _seed;
    std::string _error;
};

}  // namespace quelmar::forge
