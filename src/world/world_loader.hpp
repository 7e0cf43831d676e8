#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "map/item_flag_source.hpp"
#include "map/map_data.hpp"
#include "map/spawn_file.hpp"
#include "map/world_info.hpp"

namespace quelmar {

class ThreadPool;

// Everything the world scene reads from disk before it starts: the map, its world description
// and its spawn list, with how long each took. No node or texture: it is made off the main loop.
struct WorldBundle {
    std::filesystem::path map_path;
    std::unique_ptr<MapData> map;  // none when the map could not be read (see `error`)
    WorldInfo info;
    std::vector<SpawnPoint> spawns;
    double map_ms = 0.0;
    double info_ms = 0.0;
    double spawn_ms = 0.0;
    // The map's path and the reason, when there is no map.
    std::string error;
};

// Reads a WorldBundle on the worker pool while the title runs; the main loop polls the status
// and the progress, then takes the bundle once.
class WorldLoader {
public:
    enum class Status { idle, loading, ready, failed, taken };
    using Progress = std::function<void(float)>;

    // data_dir()/maps/quelmar.otbm
    static std::filesystem::path default_map_path();
    // The same reading, on the calling thread; `progress` hears fractions 0..1 of the map read.
    static std::unique_ptr<WorldBundle> load_now(const std::filesystem::path& map_path,
                                                 const ItemFlagSource* flags, const Progress& progress = {});

    explicit WorldLoader(ThreadPool& pool);
    // Waits for a load still running: the worker writes into state this loader owns.
    ~WorldLoader();
    WorldLoader(const WorldLoader&) = delete;
    WorldLoader& operator=(const WorldLoader&) = delete;

    // Starts the load on a worker; ignored unless idle. `flags` must outlive the load.
    void start(std::filesystem::path map_path, const ItemFlagSource* flags);
    Status status() const;
    // 0..1, safe to read from the main loop while the worker writes it.
    float progress() const;
    // The bundle, once: waits for the load to end if it still runs. Null before start and
    // after the first take.
    std::unique_ptr<WorldBundle> take();

private:
    struct Shared {
        std::atomic<float> progress{0.0f};
        std::atomic<Status> status{Status::idle};
    };

    ThreadPool& _pool;
    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
    std::future<std::unique_ptr<WorldBundle>> _result;
};

}  // namespace quelmar
