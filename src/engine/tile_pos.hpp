#pragma once

namespace quelmar {

// A tile of the world: z = 7 is the surface, larger z lies underground.
struct TilePos {
    int x = 0;
    int y = 0;
    int z = 0;
    bool operator==(const TilePos&) const = default;
};

}  // namespace quelmar
