#pragma once

#include <cstdint>
#include <vector>

namespace quelmar {

struct GridPoint {
    int x = 0;
    int y = 0;
    bool operator==(const GridPoint&) const = default;
};

// Grid A* over a rectangle of cells: eight neighbours, octile cost, and a diagonal step only
// when neither of the two side cells is solid (no cutting corners).
class AStarGrid {
public:
    AStarGrid() = default;
    AStarGrid(int origin_x, int origin_y, int width, int height);

    int origin_x() const { return _origin_x; }
    int origin_y() const { return _origin_y; }
    int width() const { return _width; }
    int height() const { return _height; }
    bool contains(int x, int y) const;

    void set_solid(int x, int y, bool solid = true);
    // Cells outside the rectangle count as solid.
    bool is_solid(int x, int y) const;

    // The cells from `from` to `to`, both included; empty when there is no way or either end is
    // outside or solid. `max_visits` bounds the work on huge grids (0: no bound).
    std::vector<GridPoint> find_path(GridPoint from, GridPoint to, std::size_t max_visits = 0) const;

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y - _origin_y) * static_cast<std::size_t>(_width) +
               static_cast<std::size_t>(x - _origin_x);
    }
    int _origin_x = 0;
    int _origin_y = 0;
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _solid;
};

}  // namespace quelmar
