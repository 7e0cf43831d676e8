#pragma once

namespace quelmar {

// The map's grid, for every part that lays out or draws tiles: a tile is a square of this many
// pixels, and floor 7 is the surface (lower numbers stand above it, higher ones lie below).
inline constexpr int TILE_SIDE = 32;
inline constexpr int SURFACE_FLOOR = 7;

}  // namespace quelmar
