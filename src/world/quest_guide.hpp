#pragma once

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/astar_grid.hpp"
#include "engine/tile_pos.hpp"

namespace quelmar {

class MainQueue;
class MapData;
class ThreadPool;
class World;

// Where the main story wants the hero next, and a walking route there over per-floor
// walkability grids that workers build once per floor. The world also walks its far clicks
// on these grids.
class QuestGuide {
public:
    static constexpr double UPDATE_TIME = 0.5;
    static constexpr int NEAR = 3;
    static constexpr int FRAGMENTS_NEEDED = 4;
    static constexpr TilePos NONE{-1, -1, -1};

    struct Objective {
        TilePos tile;
        std::string name;
    };

    // Without a pool (or a queue) the grids are built at once on the calling thread.
    QuestGuide(World& world, ThreadPool* pool, MainQueue* queue);
    // Waits for running builds: no worker may read a map that is gone.
    ~QuestGuide();
    QuestGuide(const QuestGuide&) = delete;
    QuestGuide& operator=(const QuestGuide&) = delete;

    // The worker's grid of a floor: the cells of walkable tiles open, all else solid.
    static AStarGrid build_grid(const MapData& map, int z);

    // The floor's grid, or null while it is not ready; the first request starts its build.
    const AStarGrid* grid_for(int z);
    void update(double dt, bool forced = false);
    std::optional<Objective> current_objective() const;
    std::string direction_text() const;
    // Waits for every running build and takes its grid.
    void finish_builds();

    World& world;
    bool enabled = true;
    std::map<int, std::shared_ptr<AStarGrid>> grids;
    std::vector<GridPoint> path;
    TilePos target = NONE;
    TilePos waypoint = NONE;
    std::string label;

private:
    // The route from a to b on a's floor: a first, b last; empty when none or no grid yet.
    std::vector<GridPoint> _grid_path(TilePos a, TilePos b);
    void _take(int z);

    ThreadPool* _pool;
    MainQueue* _queue;
    // Each build owns its result until the main loop takes it.
    std::map<int, std::future<AStarGrid>> _builds;
    double _timer = 0.0;
    TilePos _last_tile{-99, -99, -99};
    int _last_stage = -1;
};

}  // namespace quelmar
