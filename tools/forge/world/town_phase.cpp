/*
 * Places the catalogue's cities on the map and later has each one built. plan() fills ctx.towns
 * and marks the region and town grids; build() walks that list, so it has to run after it. Both
 * stop at the first failure, reported through ctx, and leave the towns already handled in place.
 */
#include "town_phase.hpp"

#include <cmath>

#include "data/regions.hpp"
#include "town_builder.hpp"
#include "town_recipes.hpp"
#include "world_layout.hpp"

namespace quelmar::forge {

namespace {

constexpr int N = WorldContext::N;

std::optional<int> town_radius(std::string_view size) {
    for (const world_layout::TownSize& s : world_layout::TOWN_SIZES) {
        if (s.size == size) {
            return s.radius;
        }
    }
    return std::nullopt;
}

}  // namespace

void TownPhase::plan(WorldContext& ctx) {
    for (const CityDef& city : Regions::CITIES) {
        const RegionDef& def = Regions::region(city.region);
        const std::optional<int> radius = town_radius(city.size);
        // An empty region name counts as a region that was not found.
        if (def.name.empty() || !radius) {
            ctx.fail("the city " + std::string(city.name) + " has no region or an unknown size " + std::string(city.size));
            return;
        }
        TownPlan t;
        t.name = std::string(city.name);
        t.region = city.region;
        t.style = std::string(city.style);
        t.radius = *radius;
        t.port = city.port;
        double cx = def.c[0];
        double cy = def.c[1];
        // The offset is added before scaling, so it is in the same map-relative units as the
        // region's centre: 0.5 lands halfway along N.
        if (city.offset) {
            cx += (*city.offset)[0];
            cy += (*city.offset)[1];
        }
        t.temple = {static_cast<int>(std::lround(cx * N)), static_cast<int>(std::lround(cy * N))};
        // A town always stands on its own region's land.
        const int reach = t.radius + 8;
        // The claimed land reaches eight tiles past the town on every side. Where two towns'
        // squares overlap, the later city in the catalogue wins.
        for (int y = t.temple.y - reach; y <= t.temple.y + reach; ++y) {
            for (int x = t.temple.x - reach; x <= t.temple.x + reach; ++x) {
                if (WorldContext::on_map(x, y)) {
                    ctx.region_grid[WorldContext::idx(x, y)] = static_cast<std::int8_t>(t.region);
                }
            }
        }
        // Taken before the push, so the number in town_grid is the town's place in ctx.towns. The
        // grid's type holds no index above 127.
        const auto index = static_cast<std::int8_t>(ctx.towns.size());
        for (int y = t.temple.y - t.radius; y <= t.temple.y + t.radius; ++y) {
            for (int x = t.temple.x - t.radius; x <= t.temple.x + t.radius; ++x) {
                if (WorldContext::on_map(x, y)) {
                    ctx.town_grid[WorldContext::idx(x, y)] = index;
                }
            }
        }
        ctx.towns.push_back(std::move(t));
    }
}

void TownPhase::build(WorldContext& ctx) {
    for (std::size_t i = 0; i < ctx.towns.size(); ++i) {
        // The builder keeps this reference, so ctx.towns must not grow while a town is being
        // built.
        const TownPlan& plan = ctx.towns[i];
        const TownRecipe* recipe = TownRecipes::of(plan.name);
        if (!recipe) {
            ctx.fail("no town recipe for the city " + plan.name);
            return;
        }
        TownBuilder town(ctx, plan, static_cast<int>(i), recipe->look());
        recipe->build(town);
        if (ctx.failed()) {
            return;
        }
        // The jetty starts outside the town's square, so it does not disturb what the recipe has
        // placed.
        if (plan.port) {
            town.pier();
        }
        town.finish();
    }
}

}  // namespace quelmar::forge
