/*
 * Chooses places for dungeons, caves and towers, then builds the towers. plan searches rings
 * around a town or region centre and records each find both in its own list and in the shared
 * taken list, which keeps later sites at a distance. It needs the region grid, coast distances and
 * towns to be ready, and towers needs the spots plan has chosen.
 */
#include "site_phase.hpp"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "data/dungeons.hpp"
#include "data/regions.hpp"

namespace quelmar::forge {

using namespace forge_ids;

namespace {

constexpr int Z = WorldContext::Z;

// A site of land of one region, clear of towns, coasts and other sites.
bool site_ok(const WorldContext& ctx, Spot p, int region, int half, int spacing) {
    for (int y = p.y - half; y <= p.y + half; ++y) {
        for (int x = p.x - half; x <= p.x + half; ++x) {
            // The whole square has to fit, 13 by 13 tiles for a half of 6. The region is compared
            // first, so the coast table is read only for tiles of the wanted region.
            if (ctx.region(x, y) != region || ctx.coast[WorldContext::idx(x, y)] < 4 || ctx.in_town(x, y, 12)) {
                return false;
            }
        }
    }
    return std::none_of(ctx.taken.begin(), ctx.taken.end(), [&](Spot other) { return dist(p, other) < spacing; });
}

std::optional<Spot> find_site(const WorldContext& ctx, Spot from, int region, int min_r, int max_r, int half,
                              int spacing) {
    for (int radius = min_r; radius <= max_r; radius += 8) {
        for (int k = 0; k < 24; ++k) {
            // Bearings are 15 degrees apart, and each ring, 8 tiles wider, starts 56 degrees
            // further round, so rings do not test the same directions. The first fit wins, which
            // favours spots near min_r.
            const double a = (k * 15.0 + radius * 7.0) * std::numbers::pi / 180.0;
            const Spot p{from.x + static_cast<int>(std::lround(std::cos(a) * radius)),
                         from.y + static_cast<int>(std::lround(std::sin(a) * radius))};
            if (site_ok(ctx, p, region, half, spacing)) {
                return p;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

void SitePhase::plan(WorldContext& ctx) {
    // Dungeons first: they need the most room (their floors spread 42 tiles about the entrance).
    for (const DungeonDef& d : Dungeons::DUNGEONS) {
        // Checked before the region number is used as an index into the centres.
        if (Regions::region(d.region).name.empty()) {
            ctx.fail("the dungeon " + std::string(d.key) + " lies in no region (" + std::to_string(d.region) + ")");
            return;
        }
        const Spot centre = ctx.centres[static_cast<std::size_t>(d.region)];
        const TownPlan* town = ctx.town_of_region(d.region);
        std::optional<Spot> site;
        if (d.near_city && town) {
            site = find_site(ctx, town->temple, d.region, town->radius + 16, town->radius + 60, 6, 115);
        } else if (!town) {
            site = find_site(ctx, centre, d.region, 0, 60, 6, 115);
        } else {
            site = find_site(ctx, centre, d.region, 56, 130, 6, 115);
        }
        if (!site) {
            // A second try with a wider search, a smaller footprint and less spacing. Even 100
            // tiles is more than twice the 42 a dungeon spreads.
            site = find_site(ctx, centre, d.region, 0, 160, 4, 100);
        }
        if (!site) {
            // Lack of room is only a warning, unlike a wrong region, so entrances can hold fewer
            // dungeons than the catalogue.
            std::fprintf(stderr, "quelmar-forge: no room for the dungeon %s\n", std::string(d.key).c_str());
            continue;
        }
        ctx.entrances.emplace_back(std::string(d.key), *site);
        ctx.taken.push_back(*site);
    }
    // Hunting caves away from every dungeon, so no dungeon claims their holes.
    for (std::size_t r = 0; r < Regions::REGIONS.size(); ++r) {
        if (Regions::REGIONS[r].cave) {
            // The spacing of 80 is measured against the dungeons and earlier caves in the taken
            // list. A region without room is passed over silently.
            if (const auto site = find_site(ctx, ctx.centres[r], static_cast<int>(r), 40, 140, 4, 80)) {
                ctx.caves.push_back(*site);
                ctx.taken.push_back(*site);
            }
        }
    }
    for (std::size_t r = 0; r < Regions::REGIONS.size(); ++r) {
        if (Regions::REGIONS[r].tower) {
            // Towers come last and need only 30 tiles of spacing, so they fit into the gaps and
            // take no room from the larger sites.
            if (const auto site = find_site(ctx, ctx.centres[r], static_cast<int>(r), 30, 120, 4, 30)) {
                ctx.towers.push_back(*site);
                ctx.taken.push_back(*site);
            }
        }
    }
}

// A round stone tower with a ladder to its lookout, where a chest waits under the roof.
void SitePhase::towers(WorldContext& ctx) {
    const WallSet w = ctx.walls_of("stone_round");
    WorldModel& m = ctx.model();
    for (const Spot c : ctx.towers) {
        // Resets 7 by 7 tiles to the land's ground; the tower then takes the inner 5 by 5, which
        // leaves a clear ring one tile wide to reach the door in the south wall.
        for (int y = c.y - 3; y <= c.y + 3; ++y) {
            for (int x = c.x - 3; x <= c.x + 3; ++x) {
                ctx.carve({x, y, Z}, ctx.land_ground(x, y));
            }
        }
        for (int y = c.y - 2; y <= c.y + 2; ++y) {
            for (int x = c.x - 2; x <= c.x + 2; ++x) {
                const TilePos pos{x, y, Z};
                const bool edge = std::abs(x - c.x) == 2 || std::abs(y - c.y) == 2;
                if (x == c.x && y == c.y + 2) {
                    ctx.wall(pos, w.floor, w.door);
                } else if (edge) {
                    const bool north = y == c.y - 2;
                    const bool south = y == c.y + 2;
                    const bool west = x == c.x - 2;
                    // A result of 0 means the tile is no corner, and a straight piece is used:
                    // horizontal on the north and south sides, vertical on the others.
                    const int corner = WorldContext::corner_piece(w, north, south, west, x == c.x + 2);
                    ctx.wall(pos, west ? ctx.land_ground(x, y) : w.floor,
                             corner != 0 ? corner : (north || south) ? w.h : w.v);
                } else {
                    ctx.carve(pos, w.floor);
                }
                // The lookout on top: walkable planks under the tower roof, a hole back down.
                const TilePos top{x, y, Z - 1};
                // Z - 1 is the level above. The floor is added after the roof so that it lies on
                // top of it.
                m.clear(top);
                m.add(top, TOWER_ROOF);
                m.add(top, w.floor);
            }
        }
        // Ladder and hole share the same x and y so that the way up and the way down meet.
        m.add({c.x, c.y, Z}, LADDER);
        m.add({c.x, c.y, Z - 1}, HOLE);
        m.add({c.x - 2, c.y - 2, Z - 1}, CHEST);
        ctx.secrets.push_back({c.x - 2, c.y - 2, Z - 1, 2});
        ctx.tower_records.push_back({{"ladder", {c.x, c.y, Z}}});
    }
}

}  // namespace quelmar::forge
