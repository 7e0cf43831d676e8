/*
 * Turns what the world context holds into the JSON description stored in the world's info. The
 * recorded lists are copied as they stand, while the region grid and centres are worked out from
 * the map at the time of the call, so this has to run after the phases that fill the context.
 */
#include "description_phase.hpp"

#include <algorithm>

#include "data/regions.hpp"

namespace quelmar::forge {

namespace {

constexpr int N = WorldContext::N;

// Each cell takes the region most of its land belongs to.
Json region_grid(const WorldContext& ctx) {
    Json grid = Json::array();
    for (int gy = 0; gy < N / DescriptionPhase::GRID_STEP; ++gy) {
        std::string row;
        for (int gx = 0; gx < N / DescriptionPhase::GRID_STEP; ++gx) {
            std::vector<int> votes(Regions::REGIONS.size(), 0);
            for (int y = gy * DescriptionPhase::GRID_STEP; y < (gy + 1) * DescriptionPhase::GRID_STEP; ++y) {
                for (int x = gx * DescriptionPhase::GRID_STEP; x < (gx + 1) * DescriptionPhase::GRID_STEP; ++x) {
                    // Tiles without a region don't vote, so a cell with 4 tiles of region 2 and 60
                    // of none still becomes '2'.
                    if (const int r = ctx.region(x, y); r >= 0) {
                        ++votes[static_cast<std::size_t>(r)];
                    }
                }
            }
            // On a tie the lowest region index wins, as max_element returns the first maximum; '.'
            // marks a cell without votes.
            const auto best = std::max_element(votes.begin(), votes.end());
            row.push_back(*best == 0 ? '.' : static_cast<char>('0' + (best - votes.begin())));
        }
        grid.push_back(row);
    }
    return grid;
}

// Region centres on open ground of their own region, outside the towns.
Json region_centres(const WorldContext& ctx) {
    Json regions = Json::array();
    for (std::size_t r = 0; r < Regions::REGIONS.size(); ++r) {
        const Spot c = ctx.centres[r];
        // Stays the answer if no ring holds a fitting tile, so every region gets an entry at its
        // own index.
        Spot found = c;
        bool done = false;
        for (int k = 0; k < 120 && !done; ++k) {
            for (int y = c.y - k; y <= c.y + k && !done; ++y) {
                for (int x = c.x - k; x <= c.x + k && !done; ++x) {
                    // Only the square ring at distance k is tested, the inside having been covered
                    // by smaller k; the first hit is thus among the nearest by that measure.
                    if (std::max(std::abs(x - c.x), std::abs(y - c.y)) != k) {
                        continue;
                    }
                    if (ctx.region(x, y) == static_cast<int>(r) && !ctx.in_town(x, y, 2) &&
                        !ctx.near_site({x, y}, 6) && ctx.spawnable({x, y, WorldContext::Z})) {
                        found = {x, y};
                        done = true;
                    }
                }
            }
        }
        regions.push_back({{"center", {found.x, found.y}}});
    }
    return regions;
}

}  // namespace

void DescriptionPhase::write(WorldContext& ctx) {
    Json& info = ctx.world.info;
    info["dungeons"] = ctx.dungeon_records;
    Json secrets = Json::array();
    for (const auto& s : ctx.secrets) {
        secrets.push_back({s[0], s[1], s[2], s[3]});
    }
    info["secrets"] = secrets;
    info["puzzles"] = ctx.puzzles;
    Json walls = Json::array();
    for (const auto& w : ctx.false_walls) {
        walls.push_back({w[0], w[1], w[2]});
    }
    info["false_walls"] = walls;
    info["towers"] = ctx.tower_records;
    info["caves"] = ctx.cave_records;
    info["houses"] = ctx.houses;
    info["region_grid"] = region_grid(ctx);
    info["grid_step"] = GRID_STEP;
    // With the origin at 0, 0 and a step of 8, tile (20, 9) is read from row 1, column 2 of the
    // grid.
    info["origin"] = {0, 0};
    info["regions"] = region_centres(ctx);
}

}  // namespace quelmar::forge
