/*
 * Builds the open surface in passes over the shared WorldContext, each reading what earlier ones
 * left there. shape gives tiles a region or marks them as sea, paint measures the coast from that
 * and lays the grounds, decorate scatters growth, edges slips border pieces between ground and
 * growth, and populate places monster groups. Choices come from noise keyed by position and a
 * named salt, or from a random stream named by region, so one region's draws do not shift
 * another's. Towns must be known before decorate, and towns and sites before populate, since these
 * passes keep clear of them.
 */
#include "land_phase.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

#include "art_noise.hpp"
#include "data/crafting.hpp"
#include "data/monster_db.hpp"
#include "data/regions.hpp"

namespace quelmar::forge {

using namespace forge_ids;

namespace {

constexpr int N = WorldContext::N;
constexpr int Z = WorldContext::Z;

// Names the salt or random stream of one region. The key holds the region's name and not its
// index, so reordering the catalogue keeps a region's noise while renaming the region changes it.
std::string region_key(std::string_view what, std::size_t region) {
    return std::string(what) + ":" + std::string(Regions::REGIONS[region].name);
}

// Steps to the nearest tile of the other kind (land to sea, sea to land), capped.
std::vector<std::uint8_t> coast_distance(const WorldContext& ctx, int cap) {
    // Tiles start at the cap, which also stands for anything farther away: with a cap of 8 the
    // search writes 0 to 7 and the rest stay 8. The cap has to fit in a byte.
    std::vector<std::uint8_t> d(static_cast<std::size_t>(N) * N, static_cast<std::uint8_t>(cap));
    std::deque<Spot> queue;
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const bool land = ctx.is_land(x, y);
            // A tile with a neighbour of the other kind is a source at distance 0, on both sides
            // of the shoreline. Neighbours off the map are ignored, so the rim of the map does not
            // count as a coast.
            for (const Spot s : STEPS) {
                if (WorldContext::on_map(x + s.x, y + s.y) && ctx.is_land(x + s.x, y + s.y) != land) {
                    d[WorldContext::idx(x, y)] = 0;
                    queue.push_back({x, y});
                    break;
                }
            }
        }
    }
    while (!queue.empty()) {
        const Spot p = queue.front();
        queue.pop_front();
        const int here = d[WorldContext::idx(p.x, p.y)];
        // The next ring would only hold the cap, which is there already, so the search ends here
        // instead of crossing the whole map.
        if (here + 1 >= cap) {
            continue;
        }
        for (const Spot s : STEPS) {
            const int nx = p.x + s.x;
            const int ny = p.y + s.y;
            // The wave stays on its own kind of tile, so land distances grow inland and sea
            // distances grow out to sea. All sources are queued first and each step adds one, so
            // the first value written to a tile is its shortest.
            if (WorldContext::on_map(nx, ny) && ctx.is_land(nx, ny) == ctx.is_land(p.x, p.y) &&
                d[WorldContext::idx(nx, ny)] > here + 1) {
                d[WorldContext::idx(nx, ny)] = static_cast<std::uint8_t>(here + 1);
                queue.push_back({nx, ny});
            }
        }
    }
    return d;
}

bool is_sand(int id) { return id == SAND || id == SAND_DUNE; }
bool is_light_grass(int id) { return id == GRASS_MEADOW || id == GRASS_COAST; }

}  // namespace

// Islands claim tiles first, and the mainland may fill only what lies outside the strip kept
// around them. The result goes into region_grid, with -1 for sea.
void LandPhase::shape(WorldContext& ctx) {
    const std::size_t count = Regions::REGIONS.size();
    std::vector<std::uint32_t> coast_salt(count);
    for (std::size_t r = 0; r < count; ++r) {
        const RegionDef& def = Regions::REGIONS[r];
        ctx.centres[r] = {static_cast<int>(std::lround(def.c[0] * N)), static_cast<int>(std::lround(def.c[1] * N))};
        coast_salt[r] = ctx.salt(region_key("coast", r));
        // The mainland test below divides by the reach, so a reach of zero or less has to stop the
        // build here.
        if (!def.island && def.reach <= 0) {
            ctx.fail("the region " + std::string(def.name) + " is neither an island nor has a reach");
            return;
        }
    }
    const std::uint32_t shore = ctx.salt("mainland shore");
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const int edge = std::min({x, y, N - 1 - x, N - 1 - y});
            if (edge < WorldContext::EDGE) {
                continue;
            }
            const Spot p{x, y};
            // Adds to the measured distance near the map's border so that land thins out before
            // reaching it: nothing from 70 tiles inward, 0.25 at 35 tiles, and towards 0.5 at the
            // rim.
            const double edge_fall = edge < 70 ? (70.0 - edge) / 70.0 * 0.5 : 0.0;
            int found = -1;
            bool near_island = false;
            for (std::size_t r = 0; r < count; ++r) {
                if (const auto island = Regions::REGIONS[r].island) {
                    // Distance in island radii, the radius being a fraction of the map's size.
                    // Noise of 0.5 puts the limit at 0.8 + 0.2 = 1.0, right on the radius; lower
                    // noise cuts bays and higher noise pushes out capes. Where two islands
                    // overlap, the later region in the catalogue wins.
                    const double d = dist(p, ctx.centres[r]) / (*island * N);
                    if (d + edge_fall < 0.8 + 0.4 * ArtNoise::terrain(x, y, coast_salt[r])) {
                        found = static_cast<int>(r);
                    }
                    // Within 1.45 radii the tile is barred to the mainland even if the island did
                    // not claim it, which keeps a channel between the two.
                    near_island = near_island || d < 1.45;
                }
            }
            if (found < 0 && !near_island) {
                double best = 1e9;
                double shape = 1e9;
                for (std::size_t r = 0; r < count; ++r) {
                    const RegionDef& def = Regions::REGIONS[r];
                    if (def.island) {
                        continue;
                    }
                    const double d = dist(p, ctx.centres[r]);
                    shape = std::min(shape, d / def.reach);
                    // Which region owns a tile and whether it is land are settled apart. The owner
                    // has the smallest wobbled distance, so borders between regions meander, while
                    // the coast uses the plain distance over the reach and is not moved by this
                    // wobble.
                    const double wobble = d + 60.0 * (ArtNoise::terrain(x, y, coast_salt[r]) - 0.5);
                    if (wobble < best) {
                        best = wobble;
                        found = static_cast<int>(r);
                    }
                }
                // Unwobbled, the coast lies where shape reaches 1.0. A tile at 0.9 far from the
                // map's border stays land with noise of 0.6 (0.95) and turns to sea with noise of
                // 0.8 (1.05).
                if (shape + edge_fall + 0.5 * (ArtNoise::terrain(x, y, shore) - 0.5) >= 1.0) {
                    found = -1;
                }
            }
            ctx.region_grid[WorldContext::idx(x, y)] = static_cast<std::int8_t>(found);
        }
    }
}

// Needs the regions from shape. The coast distances stay in the context, where the site search
// later uses them to refuse tiles closer than 4 to the sea.
void LandPhase::paint(WorldContext& ctx) {
    ctx.coast = coast_distance(ctx, 8);
    const std::uint32_t patches = ctx.salt("ground patches");
    const std::uint32_t beaches = ctx.salt("beaches");
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const int r = ctx.region(x, y);
            const int c = ctx.coast[WorldContext::idx(x, y)];
            if (r < 0) {
                ctx.model().set_ground({x, y, Z}, c <= 1 ? SHALLOW_WATER : WATER);
                continue;
            }
            const Biome b = biome_of(Regions::region(r).biome);
            int ground = b.ground;
            const double n = ArtNoise::terrain(x, y, patches);
            if (b.name == "coast" && n < 0.5) {
                ground = SAND;
            } else if (b.name == "desert" && n > 0.62) {
                ground = SAND_DUNE;
            } else if (b.name == "swamp" && n > 0.55) {
                ground = MUD;
            } else if (b.name == "snow" && n > 0.58) {
                ground = SNOW_DEEP;
            } else if (b.name == "plains" && n > 0.66) {
                ground = GRASS_MEADOW;
            } else if (b.name == "mountain" && n > 0.6) {
                ground = ROCK_FLOOR;
            } else if (b.name == "volcano" && n < 0.35) {
                ground = BASALT;
            }
            // Comes after the patches so that the beach covers them. For noise below 1 the added
            // part is 0 or 1: distances 0 and 1 are always beach and distance 2 only on some
            // tiles, which makes the strip two or three tiles wide.
            if (c <= 1 + static_cast<int>(ArtNoise::unit(x, y, beaches) * 2.0)) {
                ground = b.beach;
            }
            ctx.model().set_ground({x, y, Z}, ground);
        }
    }
}

void LandPhase::decorate(WorldContext& ctx) {
    const std::uint32_t scatter = ctx.salt("wild scatter");
    const std::uint32_t woods = ctx.salt("woods");
    const std::uint32_t kinds = ctx.salt("wild kinds");
    WorldModel& m = ctx.model();
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const int r = ctx.region(x, y);
            if (r < 0 || ctx.town_tile(x, y) || ctx.in_town(x, y, 3)) {
                continue;
            }
            const TilePos pos{x, y, Z};
            // The region still counts a river tile as land, so the ground has to be asked as well,
            // or trees would stand in rivers already drawn.
            if (WorldContext::is_water_ground(m.ground(pos))) {
                continue;
            }
            const std::string_view biome = Regions::region(r).biome;
            // Three independent values steer each tile: h decides whether something grows and how
            // rare it is, n gathers growth into woods and clearings, and pick chooses the kind.
            // Reusing h for the kind would fail: forest herbs need h between 0.40 and 0.41, where
            // h * 23 always truncates to 9, so one herb would grow everywhere.
            const double h = ArtNoise::unit(x, y, scatter);
            const double n = ArtNoise::terrain(x, y, woods);
            const double pick = ArtNoise::unit(x, y, kinds);
            const bool sandy = is_sand(m.ground(pos));
            auto herb = [&] {
                // The remainder keeps the index inside the list even if the list is shorter than
                // the multiplier.
                m.add(pos, Crafting::HERBS[static_cast<std::size_t>(pick * 23.0) % Crafting::HERBS.size()]);
            };
            auto rock = [&] {
                m.add(pos, Crafting::ROCKS[static_cast<std::size_t>(pick * 14.0) % Crafting::ROCKS.size()]);
            };
            if (biome == "forest") {
                // In clearings, where n is at most 0.44, low h falls through to the bushes, which
                // then take everything below 0.36. Inside the woods they keep only the band from
                // 0.34 to 0.36.
                if (n > 0.44 && h < 0.34) m.add(pos, pick < 0.55 ? OAK : (pick < 0.8 ? BIRCH : PINE));
                else if (h < 0.36) m.add(pos, pick < 0.5 ? BUSH : BUSH_BERRY);
                else if (h < 0.40) m.add(pos, TALL_GRASS);
                else if (h < 0.41) herb();
            } else if (biome == "meadow" || biome == "plains") {
                // The limits on h add up along the chain. Outside a wood, trees end at 0.012,
                // bushes at 0.032, flowers at 0.082, tall grass at 0.112 and herbs at 0.119.
                // Inside one, each limit moves up by 0.208.
                const double wood = n > 0.63 ? 0.22 : 0.012;
                if (h < wood) m.add(pos, pick < 0.6 ? OAK : (pick < 0.8 ? FRUIT_TREE : BIRCH));
                else if (h < wood + 0.02) m.add(pos, BUSH);
                else if (h < wood + 0.07) m.add(pos, pick < 0.33 ? FLOWERS_RED : (pick < 0.66 ? FLOWERS_YELLOW : FLOWERS_BLUE));
                else if (h < wood + 0.10) m.add(pos, TALL_GRASS);
                else if (h < wood + 0.107) herb();
            } else if (biome == "coast") {
                if (sandy && h < 0.015) m.add(pos, PALM);
                else if (!sandy && n > 0.6 && h < 0.15) m.add(pos, OAK);
                else if (!sandy && h < 0.03) m.add(pos, BUSH);
                else if (h < 0.05) m.add(pos, PEBBLES);
                else if (h < 0.056) herb();
            } else if (biome == "desert") {
                if (h < 0.006) m.add(pos, pick < 0.7 ? PALM : DEAD_TREE);
                else if (h < 0.012) m.add(pos, BOULDER);
                else if (h < 0.016) rock();
                else if (h < 0.03) m.add(pos, PEBBLES);
            } else if (biome == "swamp") {
                // High n turns the ground itself into a pool, and the lava cases below work the
                // same way. Borders chosen before this pass would not take these grounds into
                // account.
                if (n > 0.68) m.set_ground(pos, SHALLOW_WATER);
                else if (h < 0.07) m.add(pos, pick < 0.8 ? WILLOW : DEAD_TREE);
                else if (h < 0.17) m.add(pos, TALL_GRASS);
                else if (h < 0.18) herb();
            } else if (biome == "mountain") {
                if (n > 0.6) m.add(pos, pick < 0.8 ? BOULDER : BOULDER_MOSS);
                else if (h < 0.02) m.add(pos, BOULDER_MOSS);
                else if (h < 0.035) rock();
                else if (h < 0.07) m.add(pos, PEBBLES);
            } else if (biome == "snow") {
                if ((n > 0.6 && h < 0.25) || h < 0.03) m.add(pos, pick < 0.7 ? SNOWY_FIR : PINE);
                else if (h < 0.04) m.add(pos, BUSH_SNOW);
                else if (h < 0.046) rock();
            } else if (biome == "volcano") {
                if (n > 0.66) m.set_ground(pos, LAVA);
                else if (h < 0.01) m.add(pos, DEAD_TREE);
                else if (h < 0.02) m.add(pos, BOULDER);
                else if (h < 0.028) rock();
                else if (h < 0.06) m.add(pos, PEBBLES);
            } else {
                // Any biome name not matched above ends here, so a new biome gets lava and
                // stalagmites until it has a branch of its own.
                if (n > 0.7) m.set_ground(pos, LAVA);
                else if (h < 0.03) m.add(pos, STALAGMITE);
                else if (h < 0.036) m.add(pos, DEAD_TREE);
            }
        }
    }
}

// Border overlays where sand meets water and grass meets sand, so coasts read as soft edges.
void LandPhase::edges(WorldContext& ctx) {
    WorldModel& m = ctx.model();
    // Pieces are collected first and inserted after the scan, so the map does not change while
    // neighbours are being read.
    std::vector<std::pair<TilePos, int>> edges;
    // The outermost ring is left out because the scan looks at all eight neighbours.
    for (int y = 1; y < N - 1; ++y) {
        for (int x = 1; x < N - 1; ++x) {
            const TilePos pos{x, y, Z};
            const int g = m.ground(pos);
            const bool water = g == WATER || g == SHALLOW_WATER;
            if (!water && !is_sand(g)) {
                continue;
            }
            // Tells whether a neighbour's ground spills onto this tile: sand over water, or light
            // grass over sand. Other pairs, such as light grass beside water, get no border.
            auto upper = [&](int dx, int dy) {
                const int n = m.ground({x + dx, y + dy, Z});
                return water ? is_sand(n) : is_light_grass(n);
            };
            const int first = water ? COAST_FIRST : GRASS_EDGE_FIRST;
            const bool n = upper(0, -1), e = upper(1, 0), s = upper(0, 1), w = upper(-1, 0);
            std::vector<int> pieces;
            // Offsets 0 to 3 are the north, east, south and west sides, 4 to 7 the diagonals, and
            // 8 to 11 the corners joining two sides. Sand to the north and east alone gives the
            // single piece 8 instead of 0 and 1; two opposite sides or three sides give one piece
            // per side.
            if (n && e && !s && !w) pieces.push_back(first + 8);
            else if (n && w && !s && !e) pieces.push_back(first + 9);
            else if (s && e && !n && !w) pieces.push_back(first + 10);
            else if (s && w && !n && !e) pieces.push_back(first + 11);
            else {
                if (n) pieces.push_back(first + 0);
                if (e) pieces.push_back(first + 1);
                if (s) pieces.push_back(first + 2);
                if (w) pieces.push_back(first + 3);
            }
            // A diagonal piece is added only where both sides next to it are free, since a side
            // piece would already run into that corner.
            if (!n && !e && upper(1, -1)) pieces.push_back(first + 4);
            if (!n && !w && upper(-1, -1)) pieces.push_back(first + 5);
            if (!s && !e && upper(1, 1)) pieces.push_back(first + 6);
            if (!s && !w && upper(-1, 1)) pieces.push_back(first + 7);
            for (const int piece : pieces) {
                edges.emplace_back(pos, piece);
            }
        }
    }
    // Borders go right above the ground, under whatever stands on it.
    for (const auto& [pos, piece] : edges) {
        auto& ids = m.at(pos).ids;
        // Entry 0 is the ground, so insertion starts at 1 and passes border pieces already there,
        // keeping them in the order collected. The loop tests one range for both sets, so no other
        // item's id may lie between the coast and grass pieces.
        std::size_t at = 1;
        while (at < ids.size() && ids[at] >= COAST_FIRST && ids[at] < GRASS_EDGE_FIRST + EDGE_PIECES) {
            ++at;
        }
        ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint16_t>(piece));
    }
}

// Regional monsters, weaker near the region's town and stronger farther out.
void LandPhase::populate(WorldContext& ctx) {
    const std::size_t count = Regions::REGIONS.size();
    std::vector<std::vector<Spot>> candidates(count);
    const std::uint32_t jitter_x = ctx.salt("wild spawn x");
    const std::uint32_t jitter_y = ctx.salt("wild spawn y");
    for (int y = WorldContext::EDGE; y < N - WorldContext::EDGE; y += 7) {
        for (int x = WorldContext::EDGE; x < N - WorldContext::EDGE; x += 7) {
            // Each cell of 7 by 7 tiles offers one spot, moved 0 to 4 tiles along each axis. That
            // hides the grid, and two cells can never offer the same tile.
            const int jx = x + static_cast<int>(ArtNoise::unit(x, y, jitter_x) * 5);
            const int jy = y + static_cast<int>(ArtNoise::unit(x, y, jitter_y) * 5);
            const int r = ctx.region(jx, jy);
            if (r < 0 || ctx.in_town(jx, jy, 6) || ctx.near_site({jx, jy}, 9) || !ctx.spawnable({jx, jy, Z})) {
                continue;
            }
            candidates[static_cast<std::size_t>(r)].push_back({jx, jy});
        }
    }
    for (std::size_t r = 0; r < count; ++r) {
        Rng rng = ctx.stream(region_key("wild monsters", r));
        std::vector<Spot>& list = candidates[r];
        // Candidates were gathered row by row, so without the shuffle the group limit would be
        // used up in the north of the region.
        rng.shuffle(list);
        std::vector<std::string> mobs;
        for (const std::string_view name : Regions::REGION_MOBS[r]) {
            if (!MonsterDB::has(name)) {
                ctx.fail("the region " + std::string(Regions::REGIONS[r].name) + " names an unknown monster " +
                         std::string(name));
                return;
            }
            mobs.emplace_back(name);
        }
        if (mobs.empty()) {
            continue;
        }
        // Sorted by level so that an index into the list stands for strength; monsters of equal
        // level keep their catalogue order.
        std::stable_sort(mobs.begin(), mobs.end(), [](const std::string& a, const std::string& b) {
            return MonsterDB::get_def(a).lvl < MonsterDB::get_def(b).lvl;
        });
        const TownPlan* town = ctx.town_of_region(static_cast<int>(r));
        const Spot home = town ? town->temple : ctx.centres[r];
        std::vector<Spot> chosen;
        for (const Spot p : list) {
            if (static_cast<int>(chosen.size()) >= Regions::REGIONS[r].wild_groups) {
                break;
            }
            // Groups stay at least 14 tiles apart. When the candidates run out, the region simply
            // gets fewer than wild_groups.
            if (std::any_of(chosen.begin(), chosen.end(), [&](Spot q) { return cheb(p, q) < 14; })) {
                continue;
            }
            chosen.push_back(p);
            // Distance from home sets the strength: 85 tiles away gives 0.5 before the random
            // shift, which picks index 2 of four monsters. The clamp below 1 keeps the index
            // inside the list.
            const double t = std::clamp(dist(p, home) / 170.0 + rng.randf_range(-0.2, 0.2), 0.0, 0.999);
            const auto band = static_cast<std::size_t>(t * static_cast<double>(mobs.size()));
            std::vector<std::string> names{mobs[band]};
            // Some groups also mix in the next stronger monster; the strongest band has none to
            // add.
            if (band + 1 < mobs.size() && rng.chance(0.3)) {
                names.push_back(mobs[band + 1]);
            }
            ctx.add_group(rng, {p.x, p.y, Z}, names, static_cast<int>(rng.randi_range(2, 4)),
                          45 + MonsterDB::get_def(mobs[band]).lvl / 2);
        }
    }
}

}  // namespace quelmar::forge
