/*
 * Lays rivers and roads over land already shaped. Rivers are stamped along wobbling lines, while
 * cobbled roads and dirt paths both go through draw_road, which paves a curve step by step. The
 * towns and the planned sites must be in the context before roads runs, and the cobbled roads come
 * before the paths, which look for the nearest of their tiles.
 */
#include "route_phase.hpp"

#include <algorithm>
#include <cmath>

#include "art_noise.hpp"
#include "data/regions.hpp"
#include "world_layout.hpp"

namespace quelmar::forge {

using namespace forge_ids;

namespace {

constexpr int Z = WorldContext::Z;

void draw_river(WorldContext& ctx, const world_layout::RiverCourse& river) {
    const std::uint32_t salt = ctx.salt("river:" + std::string(river.name));
    for (std::size_t i = 0; i + 1 < river.points.size(); ++i) {
        const Spot a{river.points[i][0], river.points[i][1]};
        const Spot b{river.points[i + 1][0], river.points[i + 1][1]};
        const double len = dist(a, b);
        // Samples lie at most half a tile apart before the wobble, and the added 1 keeps the
        // division by steps valid.
        const int steps = static_cast<int>(len * 2.0) + 1;
        for (int s = 0; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            const double wx = a.x + (b.x - a.x) * t;
            const double wy = a.y + (b.y - a.y) * t;
            // The shift goes at right angles to the segment. For a segment running due east, noise
            // of 0.75 gives 14 * 0.25 * 2 = 7, so the river passes 7 tiles south of the straight
            // line.
            const double wobble = 14.0 * (ArtNoise::open(wx, wy, 40, salt) - 0.5) * 2.0;
            const int cx = static_cast<int>(std::lround(wx - (b.y - a.y) / len * wobble));
            const int cy = static_cast<int>(std::lround(wy + (b.x - a.x) / len * wobble));
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = cx + dx;
                    const int y = cy + dy;
                    if (!ctx.is_land(x, y) || ctx.in_town(x, y, 10)) {
                        continue;
                    }
                    // Stamps overlap and the later one wins. On a straight run the corners of the
                    // next stamp turn the sides of the last one shallow again, leaving a deep
                    // middle between shallow banks.
                    ctx.model().set_ground({x, y, Z}, std::abs(dx) + std::abs(dy) == 2 ? SHALLOW_WATER : WATER);
                }
            }
        }
    }
}

// Each pair of towns once, in the order the routes first name them.
std::vector<std::pair<std::string_view, std::string_view>> road_links() {
    std::vector<std::pair<std::string_view, std::string_view>> links;
    auto add = [&links](std::string_view a, std::string_view b) {
        // Pairs match in either direction, and the first mention fixes which end comes first. That
        // order enters the salt and the curve, so reordering the tables can bend a road
        // differently.
        const bool known = std::any_of(links.begin(), links.end(), [&](const auto& l) {
            return (l.first == a && l.second == b) || (l.first == b && l.second == a);
        });
        if (!known) {
            links.emplace_back(a, b);
        }
    };
    // Carriages roll along roads, and the carpet weavers' caravans keep a track below their route.
    for (const Regions::Routes* table : {&Regions::CARRIAGES, &Regions::CARPETS}) {
        for (const RouteList& list : *table) {
            for (const TravelRoute& route : list.routes) {
                add(list.from, route.destination);
            }
        }
    }
    for (const world_layout::RoadLink& link : world_layout::EXTRA_ROADS) {
        add(link.from, link.to);
    }
    return links;
}

}  // namespace

void RoutePhase::rivers(WorldContext& ctx) {
    for (const world_layout::RiverCourse& river : world_layout::RIVERS) {
        draw_river(ctx, river);
    }
}

void RoutePhase::draw_road(WorldContext& ctx, Spot a, Spot b, int ground, std::uint32_t salt) {
    // The lower bound of 1 keeps the divisions below defined when both ends are the same tile.
    const double len = std::max(dist(a, b), 1.0);
    // The bend is at most 15 percent of the length to either side. At length 100, noise of 0.9
    // moves the control point 12 tiles sideways, and the curve, which goes only halfway to it,
    // passes about 6 tiles off the straight line.
    const double bend = (ArtNoise::unit(a.x, b.y, salt) - 0.5) * 0.3 * len;
    const Spot control{static_cast<int>((a.x + b.x) / 2 - (b.y - a.y) / len * bend),
                       static_cast<int>((a.y + b.y) / 2 + (b.x - a.x) / len * bend)};
    const int steps = static_cast<int>(len * 3.0) + 1;
    for (int s = 0; s <= steps; ++s) {
        const double t = static_cast<double>(s) / steps;
        const double u = 1.0 - t;
        const double x = u * u * a.x + 2 * u * t * control.x + t * t * b.x;
        const double y = u * u * a.y + 2 * u * t * control.y + t * t * b.y;
        // The curve's derivative at t, used only to tell whether the road runs mostly along x or
        // along y here.
        const double tx = 2 * u * (control.x - a.x) + 2 * t * (b.x - control.x);
        const double ty = 2 * u * (control.y - a.y) + 2 * t * (b.y - control.y);
        const bool along_x = std::abs(tx) >= std::abs(ty);
        const int ix = static_cast<int>(std::floor(x));
        const int iy = static_cast<int>(std::floor(y));
        for (int dy = 0; dy <= 1; ++dy) {
            for (int dx = 0; dx <= 1; ++dx) {
                ctx.pave(ix + dx, iy + dy, ground, along_x);
            }
        }
    }
}

void RoutePhase::roads(WorldContext& ctx) {
    for (const auto& [from, to] : road_links()) {
        const Spot a = ctx.temple_of(from);
        const Spot b = ctx.temple_of(to);
        // Looking up a temple can fail the build, so this is checked before a road is drawn from
        // the result.
        if (ctx.failed()) {
            return;
        }
        draw_road(ctx, a, b, ROAD, ctx.salt("road:" + std::string(from) + ":" + std::string(to)));
    }
    // Every site gets a dirt path to the nearest road of its land, or to its island's town.
    std::vector<std::pair<std::string, Spot>> sites = ctx.entrances;
    for (const Spot c : ctx.caves) {
        // Caves and towers have no key, so their coordinates name them and give each path a salt
        // of its own.
        sites.emplace_back("cave:" + std::to_string(c.x) + ":" + std::to_string(c.y), c);
    }
    for (const Spot t : ctx.towers) {
        sites.emplace_back("tower:" + std::to_string(t.x) + ":" + std::to_string(t.y), t);
    }
    // Copied before the first dirt path is drawn, so paths aim at the cobbled roads and not at
    // each other, whatever order the sites come in.
    const std::vector<Spot> roads_before = ctx.road_tiles;
    for (const auto& [name, site] : sites) {
        const int land = WorldContext::landmass(ctx.region(site.x, site.y));
        std::optional<Spot> target;
        for (const Spot r : roads_before) {
            // Only roads on the same landmass count, or a path could head across the sea.
            if (WorldContext::landmass(ctx.region(r.x, r.y)) == land &&
                (!target || dist_sq(r, site) < dist_sq(*target, site))) {
                target = r;
            }
        }
        if (!target) {
            for (const TownPlan& t : ctx.towns) {
                if (WorldContext::landmass(t.region) == land) {
                    target = t.temple;
                }
            }
        }
        // A site within 2 tiles of its target needs no path, and one whose land has neither road
        // nor town gets none.
        if (target && dist_sq(*target, site) > 4) {
            draw_road(ctx, site, *target, DIRT_PATH, ctx.salt("path:" + name));
        }
    }
}

}  // namespace quelmar::forge
