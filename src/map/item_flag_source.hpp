#pragma once

#include "data/sprite_flags.hpp"

namespace quelmar {

// What the map's queries need of the sprite catalogue: its per-id flag tables.
using ItemFlagSource = SpriteFlags;

}  // namespace quelmar
