#pragma once

#include "world_context.hpp"

namespace quelmar::forge {

// Rivers and roads: the rivers of the layout table, a cobbled road along every land travel route
// of the region catalogue (and the few the table adds), and a dirt path from every dungeon, cave
// and tower to the nearest road of its land.
class RoutePhase {
public:
    static void rivers(WorldContext& ctx);
    static void roads(WorldContext& ctx);
    // A gently bending road of 2 x 2 brush from a to b, its bend drawn from the salt.
    static void draw_road(WorldContext& ctx, Spot a, Spot b, int ground, std::uint32_t salt);
};

}  // namespace quelmar::forge
