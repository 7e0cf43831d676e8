#pragma once

// The map's tile position is the engine's, shared with the wire codec.
#include "engine/tile_pos.hpp"
