/*
 * Grows a cave floor from random noise. Smoothing turns the noise into caverns, then a
 * breadth-first search from the centre decides which cells are playable, and the farthest one gets
 * the hole. Tiles are written from that result, and torches go in last, because each one needs a
 * fresh search with the earlier torches in the way. One generator feeds the noise, the rock
 * sprites and the shuffle in that order, so moving or adding a draw changes each cave that follows
 * from the same seed.
 */
#include "world/rift_layout.hpp"

#include <cmath>
#include <deque>

namespace quelmar {

namespace {

constexpr int N = RiftLayout::SIZE;
using Grid = std::vector<char>;  // 1: wall

// Row-major index, the same layout that distance_at reads: at(3, 2) is 2 * 44 + 3 = 91. It checks
// no bounds, so callers test the coordinates first.
std::size_t at(int x, int y) { return static_cast<std::size_t>(y * N + x); }
bool in_frame(int x, int y) {
    return x < RiftLayout::FRAME || y < RiftLayout::FRAME || x >= N - RiftLayout::FRAME || y >= N - RiftLayout::FRAME;
}

constexpr std::array<RiftLayout::Cell, 4> STEPS{RiftLayout::Cell{1, 0}, RiftLayout::Cell{-1, 0}, RiftLayout::Cell{0, 1},
                                                RiftLayout::Cell{0, -1}};

// Steps from the start over open cells not in `blocked`, in the order +x, -x, +y, -y.
std::vector<int> search(const Grid& wall, RiftLayout::Cell start, const std::vector<char>& blocked,
                        RiftLayout::Cell* far) {
    // -1 doubles as the mark for unvisited, which keeps a cell from being queued twice.
    std::vector<int> dist(static_cast<std::size_t>(N * N), -1);
    std::deque<RiftLayout::Cell> queue{start};
    dist[at(start.x, start.y)] = 0;
    int best = -1;
    while (!queue.empty()) {
        const RiftLayout::Cell c = queue.front();
        queue.pop_front();
        const int d = dist[at(c.x, c.y)];
        // Cells leave the queue in order of distance, so this holds only for the first cell of
        // each new depth. Of several equally far cells, `far` ends as the one reached first.
        if (d > best) {
            best = d;
            if (far != nullptr) {
                *far = c;
            }
        }
        for (const RiftLayout::Cell s : STEPS) {
            const int x = c.x + s.x;
            const int y = c.y + s.y;
            // The bounds tests must stay in front: the lookups after them index the vectors
            // directly.
            if (x < 0 || y < 0 || x >= N || y >= N || wall[at(x, y)] != 0 || blocked[at(x, y)] != 0 ||
                dist[at(x, y)] >= 0) {
                continue;
            }
            dist[at(x, y)] = d + 1;
            queue.push_back({x, y});
        }
    }
    return dist;
}

double straight(RiftLayout::Cell a, RiftLayout::Cell b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

RiftLayout RiftLayout::make(Rng& rng) {
    RiftLayout layout;
    Grid wall(static_cast<std::size_t>(N * N), 0);
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            // Frame cells are walls without a draw, so the noise uses 40 * 40 = 1600 random
            // numbers.
            wall[at(x, y)] = in_frame(x, y) || rng.randf() < WALL_CHANCE ? 1 : 0;
        }
    }
    for (int pass = 0; pass < SMOOTH_PASSES; ++pass) {
        // Each pass counts on the old grid and writes to a new one. Smoothing in place would let
        // cells already changed sway the neighbours after them.
        Grid next(wall.size(), 0);
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) {
                int walls = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int cx = x + dx;
                        const int cy = y + dy;
                        walls += cx < 0 || cy < 0 || cx >= N || cy >= N || wall[at(cx, cy)] != 0 ? 1 : 0;
                    }
                }
                // The count covers the cell itself: a wall stays with four walls around it, while
                // an open cell needs five to close.
                next[at(x, y)] = walls >= 5 || in_frame(x, y) ? 1 : 0;
            }
        }
        wall = std::move(next);
    }
    // Opens the 5 by 5 cells round the start after smoothing, so that the start and the ladder at
    // (21, 21) are open and joined whatever the noise gave.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            wall[at(START + dx, START + dy)] = 0;
        }
    }
    const std::vector<char> none(wall.size(), 0);
    layout.distance = search(wall, layout.start, none, &layout.far);

    std::vector<char> rock(wall.size(), 0);
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            if (layout.reached({x, y})) {
                continue;
            }
            // An unreached cell within two cells of a reached one becomes rock; the rest stay
            // void. Caverns cut off from the start are unreached too, so they are filled the same
            // way.
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy) {
                for (int dx = -2; dx <= 2 && !near; ++dx) {
                    near = layout.reached({x + dx, y + dy});
                }
            }
            rock[at(x, y)] = near ? 1 : 0;
        }
    }
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const Cell c{x, y};
            if (c == layout.far) {
                // A tile without ground is never walkable: the hole gets floor beneath it.
                layout.tiles.push_back({c, {FLOOR, HOLE}});
            } else if (c == layout.ladder) {
                layout.tiles.push_back({c, {FLOOR, LADDER}});
            } else if (layout.reached(c)) {
                layout.tiles.push_back({c, {FLOOR}});
                layout.order.push_back(c);
            } else if (rock[at(x, y)] != 0) {
                layout.tiles.push_back(
                    {c, {FLOOR, ROCKS[static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(ROCKS.size()) - 1))]}});
            }
        }
    }
    // The ladder and the hole are reached cells too: they join the order, which skips them later.
    layout.order.push_back(layout.ladder);
    if (!(layout.far == layout.ladder)) {
        layout.order.push_back(layout.far);
    }
    rng.shuffle(layout.order);

    std::vector<char> blocked(wall.size(), 0);
    for (const Cell c : layout.order) {
        if (static_cast<int>(layout.torches.size()) >= MAX_TORCHES) {
            break;
        }
        // A torch needs an unreached cell directly above it, more than 4 cells to the start and
        // more than 3 to the hole. (22, 18) is exactly 4 from the start and is refused; (22, 17)
        // passes that test.
        if (c == layout.ladder || c == layout.far || layout.reached({c.x, c.y - 1}) || straight(c, layout.start) <= 4.0 ||
            straight(c, layout.far) <= 3.0) {
            continue;
        }
        // The torch is tried first and taken back if it cuts off a goal. Accepted torches stay in
        // `blocked`, so the search judges them all together.
        blocked[at(c.x, c.y)] = 1;
        const std::vector<int> dist = search(wall, layout.start, blocked, nullptr);
        // The hole and the ladder are entered by stepping on them.
        if (dist[at(layout.far.x, layout.far.y)] < 0 || dist[at(layout.ladder.x, layout.ladder.y)] < 0) {
            blocked[at(c.x, c.y)] = 0;
            continue;
        }
        layout.torches.push_back(c);
        // The cell was already listed as bare floor, so its entry is rewritten; a second entry
        // would list the cell twice.
        for (Written& w : layout.tiles) {
            if (w.cell == c) {
                w.ids = {FLOOR, TORCH};
            }
        }
    }
    return layout;
}

}  // namespace quelmar
