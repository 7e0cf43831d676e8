#pragma once

#include "world_context.hpp"

namespace quelmar::forge {

// The dungeons under their entrances (the first floor, its vault and hidden chamber, the puzzle
// that opens the vault, the deep floor with the boss's hall, and their monsters) and the hunting
// caves. Each dungeon draws from its own stream, named by its key.
class DungeonPhase {
public:
    static void build(WorldContext& ctx);
    static void caves(WorldContext& ctx);
};

}  // namespace quelmar::forge
