#pragma once

#include "world_context.hpp"

namespace quelmar::forge {

// The world description the game reads beside the map: dungeons, secrets, puzzles, false walls,
// towers, caves and houses as the phases recorded them, the region grid and the region centres.
class DescriptionPhase {
public:
    static constexpr int GRID_STEP = 8;

    static void write(WorldContext& ctx);
};

}  // namespace quelmar::forge
