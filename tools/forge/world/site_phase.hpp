#pragma once

#include "world_context.hpp"

namespace quelmar::forge {

// Where the dungeons, the hunting caves and the lookout towers stand, each on land of its own
// region clear of towns, coasts and each other; and the towers themselves.
class SitePhase {
public:
    static void plan(WorldContext& ctx);
    static void towers(WorldContext& ctx);
};

}  // namespace quelmar::forge
