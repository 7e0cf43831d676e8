#pragma once

#include "world_context.hpp"

namespace quelmar::forge {

// Secrets of the surface: one chest per region tucked into the wild, far from towns and sites.
// (The dungeons' vaults and hidden chambers and the towers' lookouts record their own.)
class SecretPhase {
public:
    static void hide(WorldContext& ctx);
};

}  // namespace quelmar::forge
