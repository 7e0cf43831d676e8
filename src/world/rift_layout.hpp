#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/rng.hpp"

namespace quelmar {

// One rift floor as a cave of cells, before it is written into the map. Cell (x, y) becomes the
// tile (origin x + x, origin y + y) of the rift's floor.
struct RiftLayout {
    static constexpr int SIZE = 44;
    static constexpr int FRAME = 2;
    static constexpr double WALL_CHANCE = 0.42;
    static constexpr int SMOOTH_PASSES = 4;
    static constexpr int START = 22;
    static constexpr int MAX_TORCHES = 10;
    static constexpr int FLOOR = 161;
    static constexpr int TORCH = 1169;
    static constexpr int LADDER = 1009;
    static constexpr int HOLE = 996;
    static constexpr std::array<int, 7> ROCKS{1633, 1634, 1635, 1636, 1637, 1638, 1639};

    struct Cell {
        int x = 0;
        int y = 0;
        bool operator==(const Cell&) const = default;
    };
    // A cell and the sprites it gets, bottom first; a cell that is not listed stays void.
    struct Written {
        Cell cell;
        std::vector<int> ids;
    };

    Cell start{START, START};
    Cell ladder{START - 1, START - 1};
    Cell far{START, START};
    std::vector<Written> tiles;
    // Steps from the start by cell, -1 where the search did not reach.
    std::vector<int> distance;
    // The reached cells in a random order: torches, then monsters, go through it.
    std::vector<Cell> order;
    std::vector<Cell> torches;

    int distance_at(Cell c) const {
        return c.x < 0 || c.y < 0 || c.x >= SIZE || c.y >= SIZE ? -1 : distance[static_cast<std::size_t>(c.y * SIZE + c.x)];
    }
    bool reached(Cell c) const { return distance_at(c) >= 0; }

    // A new cave from the caller's generator. A torch stand blocks the way, so a torch goes only
    // where the ladder and the hole stay reachable from the start.
    static RiftLayout make(Rng& rng);
};

}  // namespace quelmar
