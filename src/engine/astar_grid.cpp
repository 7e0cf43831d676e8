/*
 * Finds shortest paths over a rectangle of cells kept as one row-major array of solid flags. World
 * coordinates are shifted by the origin and flattened to a cell number, and the search works on
 * those numbers alone. Callers mark solid cells first; find_path then expands cells from a
 * priority queue, records where each was reached from, and walks those records back from the goal.
 * The search keeps its state in locals, so it leaves the grid unchanged.
 */
#include "engine/astar_grid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace quelmar {

// Negative sizes become 0, which leaves a grid where each cell counts as solid. _solid is sized
// from the clamped members, so they must stay declared before it.
AStarGrid::AStarGrid(int origin_x, int origin_y, int width, int height)
    : _origin_x(origin_x), _origin_y(origin_y), _width(std::max(width, 0)), _height(std::max(height, 0)),
      _solid(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), 0) {}

bool AStarGrid::contains(int x, int y) const {
    return x >= _origin_x && y >= _origin_y && x < _origin_x + _width && y < _origin_y + _height;
}

void AStarGrid::set_solid(int x, int y, bool solid) {
    if (contains(x, y)) {
        _solid[index(x, y)] = solid ? 1 : 0;
    }
}

// The bounds test comes first because index() is meaningless outside the rectangle.
bool AStarGrid::is_solid(int x, int y) const { return !contains(x, y) || _solid[index(x, y)] != 0; }

std::vector<GridPoint> AStarGrid::find_path(GridPoint from, GridPoint to, std::size_t max_visits) const {
    if (is_solid(from.x, from.y) || is_solid(to.x, to.y)) {
        return {};
    }
    if (from == to) {
        return {from};
    }
    constexpr float DIAGONAL = 1.41421356f;
    constexpr float UNSEEN = std::numeric_limits<float>::infinity();
    // Octile distance, the cost on an empty grid. For 5 across and 2 down it gives 5 + 0.414 * 2 =
    // 5.83: two diagonal steps and three straight ones.
    auto heuristic = [&](int x, int y) {
        const float dx = static_cast<float>(std::abs(x - to.x));
        const float dy = static_cast<float>(std::abs(y - to.y));
        return std::max(dx, dy) + (DIAGONAL - 1.0f) * std::min(dx, dy);
    };

    const std::size_t cells = _solid.size();
    std::vector<float> cost(cells, UNSEEN);
    std::vector<std::uint32_t> came_from(cells, std::numeric_limits<std::uint32_t>::max());
    std::vector<std::uint8_t> closed(cells, 0);
    struct Open {
        float f;
        float g;
        std::uint32_t cell;
        // With std::greater the smallest f comes out first; on equal f the larger g wins, which
        // favours cells nearer the goal.
        bool operator>(const Open& o) const { return f > o.f || (f == o.f && g < o.g); }
    };
    std::priority_queue<Open, std::vector<Open>, std::greater<>> open;

    const auto start = static_cast<std::uint32_t>(index(from.x, from.y));
    const auto goal = static_cast<std::uint32_t>(index(to.x, to.y));
    cost[start] = 0.0f;
    open.push(Open{heuristic(from.x, from.y), 0.0f, start});
    std::size_t visits = 0;

    while (!open.empty()) {
        const Open current = open.top();
        open.pop();
        // A cell is pushed again when a cheaper way to it turns up, so its older entries are
        // skipped here.
        if (closed[current.cell] != 0) {
            continue;
        }
        closed[current.cell] = 1;
        if (current.cell == goal) {
            break;
        }
        // The goal is tested before counting, so with max_visits = 1 an adjacent goal can still be
        // reached.
        if (max_visits != 0 && ++visits > max_visits) {
            return {};
        }
        const int cx = _origin_x + static_cast<int>(current.cell % static_cast<std::uint32_t>(_width));
        const int cy = _origin_y + static_cast<int>(current.cell / static_cast<std::uint32_t>(_width));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0) {
                    continue;
                }
                const int nx = cx + dx;
                const int ny = cy + dy;
                if (is_solid(nx, ny)) {
                    continue;
                }
                const bool diagonal = dx != 0 && dy != 0;
                if (diagonal && (is_solid(cx + dx, cy) || is_solid(cx, cy + dy))) {
                    continue;
                }
                const auto next = static_cast<std::uint32_t>(index(nx, ny));
                const float g = current.g + (diagonal ? DIAGONAL : 1.0f);
                if (g < cost[next]) {
                    cost[next] = g;
                    came_from[next] = current.cell;
                    open.push(Open{g + heuristic(nx, ny), g, next});
                }
            }
        }
    }
    if (closed[goal] == 0) {
        return {};
    }
    std::vector<GridPoint> path;
    // The start's cost of 0 can't be beaten, so it never gets a predecessor and the walk must stop
    // there.
    for (std::uint32_t cell = goal; cell != start; cell = came_from[cell]) {
        path.push_back(GridPoint{_origin_x + static_cast<int>(cell % static_cast<std::uint32_t>(_width)),
                                 _origin_y + static_cast<int>(cell / static_cast<std::uint32_t>(_width))});
    }
    path.push_back(from);
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace quelmar
