#pragma once

#include "world_context.hpp"

namespace quelmar::forge {

// The towns: where each city of the catalogue stands (its land becomes its region's), and then
// each town built by its own recipe (town_recipes.cpp), so one town can change alone.
class TownPhase {
public:
    static void plan(WorldContext& ctx);
    static void build(WorldContext& ctx);
};

}  // namespace quelmar::forge
