/*
 * Holds what the steps of world building share: the tile model, the region and town grids, the
 * town plans, the occupied sites, the road tiles and the spawn groups. Steps draw their randomness
 * from streams named after them, ask the context about land, towns and sites, and change tiles
 * through pave, carve and wall. Errors do not interrupt the work: fail keeps the first message and
 * lookups return an empty value, so the error has to be examined afterwards.
 */
#include "world_context.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/regions.hpp"
#include "data/walls.hpp"

namespace quelmar::forge {

using namespace forge_ids;

// Stays in whole numbers, so distances can be compared without a root; offsets of 3 and 4 give 25,
// and dist gives 5.
int dist_sq(Spot a, Spot b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
double dist(Spot a, Spot b) { return std::sqrt(static_cast<double>(dist_sq(a, b))); }
// The larger of the two offsets, so a fixed limit describes a square: offsets of 3 and 4 give 4.
int cheb(Spot a, Spot b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

Biome biome_of(std::string_view name) {
    if (name == "meadow") return {name, GRASS_MEADOW, SAND};
    if (name == "plains") return {name, GRASS_PLAINS, SAND};
    if (name == "forest") return {name, GRASS_FOREST, SAND};
    if (name == "coast") return {name, GRASS_COAST, SAND};
    if (name == "desert") return {name, SAND, SAND};
    if (name == "swamp") return {name, SWAMP_GRASS, MUD};
    if (name == "mountain") return {name, EARTH, EARTH};
    if (name == "snow") return {name, SNOW, SNOW};
    if (name == "volcano") return {name, ASH, ASH};
    // Any name not listed above, a misspelt one included, ends here as abyss ground without an
    // error.
    return {name, ABYSS_GROUND, ABYSS_GROUND};
}

// Both grids have one cell per map tile, and all cells start at -1.
WorldContext::WorldContext(const ItemFlagSource& flags, WorldChoices choices_in, std::uint64_t seed)
    : choices(choices_in),
      centres(Regions::REGIONS.size()),
      region_grid(static_cast<std::size_t>(N) * N, -1),
      town_grid(static_cast<std::size_t>(N) * N, -1),
      _seed(seed) {
    world.model = std::make_unique<WorldModel>(N, N, flags);
}

// The sequence depends on seed and name alone, so extra draws in one step leave the other steps
// unchanged. Asking again for the same name starts its sequence over.
Rng WorldContext::stream(std::string_view name) const {
    const std::uint64_t key = hash32(name);
    return Rng(_seed ^ (key * 0x9E3779B97F4A7C15ULL), 0xda3e39cb94b95bdbULL ^ (key << 1));
}

std::uint32_t WorldContext::salt(std::string_view name) const {
    // Folds the upper half of the seed into the lower, so both count: halves 1 and 2 give 3 before
    // the name is mixed in.
    return hash32(name) ^ static_cast<std::uint32_t>(_seed ^ (_seed >> 32));
}

void WorldContext::fail(std::string what) {
    // Later messages are dropped, since they often follow from the first.
    if (_error.empty()) {
        _error = std::move(what);
    }
}

bool WorldContext::in_town(int x, int y, int margin) const {
    return std::any_of(towns.begin(), towns.end(), [&](const TownPlan& t) {
        // Tests a square around the temple, edge included: radius 10 with margin 2 accepts an
        // offset of 12 and refuses 13.
        return std::abs(x - t.temple.x) <= t.radius + margin && std::abs(y - t.temple.y) <= t.radius + margin;
    });
}

int WorldContext::landmass(int region) { return Regions::region(region).island ? region : 1; }

int WorldContext::land_ground(int x, int y) const {
    // A negative region is raised to 0, so tiles without a region get the ground of region 0.
    return biome_of(Regions::region(std::max(region(x, y), 0)).biome).ground;
}

// Lava counts as water here, which makes pave lay a bridge across it.
bool WorldContext::is_water_ground(int id) { return id == WATER || id == SHALLOW_WATER || id == LAVA; }

// Looks at the bottom item alone. A missing tile, an empty stack or a bottom item that is not
// ground gives the fallback.
int WorldContext::ground_or(TilePos pos, int fallback) const {
    const WorldModel::Tile* tile = model().find(pos);
    return tile && !tile->ids.empty() && model().is_ground_id(tile->ids.front()) ? tile->ids.front() : fallback;
}

Spot WorldContext::temple_of(std::string_view name) {
    for (const TownPlan& t : towns) {
        if (t.name == name) {
            return t.temple;
        }
    }
    fail("no town named " + std::string(name));
    // After a failure the caller still gets a default spot, which must not be taken for a real
    // temple.
    return {};
}

const TownPlan* WorldContext::town_of_region(int region) const {
    for (const TownPlan& t : towns) {
        if (t.region == region) {
            return &t;
        }
    }
    // Regions without a town are normal, so this is no error and callers must test for null.
    return nullptr;
}

WallSet WorldContext::walls_of(std::string_view style) {
    const WallStyle& w = Walls::style(style);
    // An empty key is how an unknown style shows itself.
    if (w.key.empty()) {
        fail("no wall style named " + std::string(style));
        return {};
    }
    const int door = w.door_list().empty() ? 0 : w.door_list().front();
    return {w.v, w.h, w.p, w.c, w.vw, w.hw, w.floor, door, w.roofs};
}

bool WorldContext::near_site(Spot p, int reach) const {
    return std::any_of(taken.begin(), taken.end(), [&](Spot s) { return cheb(p, s) <= reach; });
}

bool WorldContext::spawnable(TilePos pos) const {
    if (!model().is_walkable(pos) || model().has(pos, HOLE) || model().has(pos, LADDER)) {
        return false;
    }
    const WorldModel::Tile* tile = model().find(pos);
    return tile && (tile->flags & PZ) == 0;
}

// Places up to count monsters within 3 tiles of the centre, on different tiles. A monster without
// a free tile after 12 tries is left out, so the group may be smaller, and an empty group is not
// stored.
void WorldContext::add_group(Rng& rng, TilePos centre, const std::vector<std::string>& names, int count,
                             int spawntime) {
    if (names.empty() || !model().is_walkable(centre)) {
        return;
    }
    SpawnGroup group;
    group.centre = centre;
    group.radius = 3;
    std::vector<std::pair<int, int>> used;
    for (int i = 0; i < count; ++i) {
        for (int attempt = 0; attempt < 12; ++attempt) {
            // The first try is the centre itself and draws no numbers. Adding or removing a draw
            // would shift all later results of this stream.
            const int dx = i == 0 && attempt == 0 ? 0 : static_cast<int>(rng.randi_range(-3, 3));
            const int dy = i == 0 && attempt == 0 ? 0 : static_cast<int>(rng.randi_range(-3, 3));
            const TilePos pos{centre.x + dx, centre.y + dy, centre.z};
            if (!spawnable(pos) || std::find(used.begin(), used.end(), std::pair{dx, dy}) != used.end()) {
                continue;
            }
            used.emplace_back(dx, dy);
            const auto pick = static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(names.size()) - 1));
            // Up to 20 is added to the spawn time, so 60 becomes 60 to 80 and a group does not
            // return all at once.
            group.monsters.push_back(
                {names[pick], dx, dy, centre.z, spawntime + static_cast<int>(rng.randi_range(0, 20))});
            break;
        }
    }
    if (!group.monsters.empty()) {
        world.spawns.push_back(std::move(group));
    }
}

void WorldContext::pave(int x, int y, int ground, bool along_x) {
    if (!on_map(x, y) || town_tile(x, y)) {
        return;
    }
    const TilePos pos{x, y, Z};
    // The old ground must be read before the tile is changed, because it decides between road and
    // bridge.
    const int old = model().ground(pos);
    model().clear_items(pos);
    // An existing bridge stays a bridge where roads cross; its ground no longer shows the water
    // beneath.
    if (!is_land(x, y) || is_water_ground(old) || old == BRIDGE_WE || old == BRIDGE_NS) {
        model().set_ground(pos, along_x ? BRIDGE_WE : BRIDGE_NS);
    } else if (old != ROAD) {
        // Tiles already paved with ROAD keep it, whatever ground the new path brings.
        model().set_ground(pos, ground);
    }
    road_tiles.push_back({x, y});
}

// Whatever stood on the tile is lost, so anything placed there must be added after carving.
void WorldContext::carve(TilePos pos, int floor) {
    model().clear(pos);
    model().set_ground(pos, floor);
}

void WorldContext::wall(TilePos pos, int floor, int piece) {
    carve(pos, floor);
    model().add(pos, piece);
}

// The first matching pair wins, so with all four sides set the answer is w.p. Without two
// adjoining sides it is 0.
int WorldContext::corner_piece(const WallSet& w, bool north, bool south, bool west, bool east) {
    if (north && west) return w.p;
    if (north && east) return w.h;
    if (south && west) return w.v;
    if (south && east) return w.c;
    return 0;
}

}  // namespace quelmar::forge
