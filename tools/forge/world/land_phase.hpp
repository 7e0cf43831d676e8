#pragma once

#include "world_context.hpp"

namespace quelmar::forge {

// Land and biomes: the shape of the mainland and the islands, each region's grounds and wild
// growth, the soft borders of coasts and grass, and the monsters roaming the open land.
class LandPhase {
public:
    static void shape(WorldContext& ctx);
    static void paint(WorldContext& ctx);
    static void decorate(WorldContext& ctx);
    static void edges(WorldContext& ctx);
    static void populate(WorldContext& ctx);
};

}  // namespace quelmar::forge
