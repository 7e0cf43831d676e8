/*
 * Reads a map, its description and its spawn list into one bundle, on the calling thread or on a
 * pool worker. A started load reports progress and outcome through shared atomics, which can be
 * polled without blocking, while the bundle itself travels through a future. Collecting the bundle
 * waits for the worker if need be. A loader serves a single load, as nothing sets it back to idle.
 */
#include "world/world_loader.hpp"

#include <chrono>
#include <system_error>

#include "engine/files.hpp"
#include "engine/thread_pool.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// The map is most of the work; the description and the spawn list are the rest.
constexpr float MAP_SHARE = 0.9f;

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

std::filesystem::path WorldLoader::default_map_path() { return data_dir() / World::MAP_PATH; }

// A map that fails to load does not stop the rest: the description and spawns are still read, and
// callers tell by the empty map and the error text.
std::unique_ptr<WorldBundle> WorldLoader::load_now(const std::filesystem::path& map_path,
                                                   const ItemFlagSource* flags, const Progress& progress) {
    auto bundle = std::make_unique<WorldBundle>();
    bundle->map_path = map_path;
    const auto report = [&progress](float share) {
        if (progress) {
            progress(share);
        }
    };
    report(0.0f);

    auto start = std::chrono::steady_clock::now();
    std::error_code error;
    // With an error code the check reports a missing file instead of throwing when the file system
    // fails.
    if (!std::filesystem::exists(map_path, error)) {
        bundle->error = "map " + map_path.string() + ": no such file";
    } else {
        // The map's own progress is scaled, so a half-read map reports 0.45.
        bundle->map = MapData::load_file(map_path, MapData::default_translation_path(),
                                         [&report](float share) { report(share * MAP_SHARE); });
        if (!bundle->map) {
            bundle->error = "map " + map_path.string() + ": not readable (reason above)";
        } else {
            bundle->map->set_item_flags(flags);
        }
    }
    bundle->map_ms = ms_since(start);
    report(MAP_SHARE);

    start = std::chrono::steady_clock::now();
    bundle->info = WorldInfo::load(WorldInfo::path_for_map(map_path));
    bundle->info_ms = ms_since(start);

    start = std::chrono::steady_clock::now();
    bundle->spawns = SpawnFile::load(SpawnFile::path_for_map(map_path));
    bundle->spawn_ms = ms_since(start);
    report(1.0f);
    return bundle;
}

WorldLoader::WorldLoader(ThreadPool& pool) : _pool(pool) {}

WorldLoader::~WorldLoader() {
    if (_result.valid()) {
        _result.wait();
    }
}

void WorldLoader::start(std::filesystem::path map_path, const ItemFlagSource* flags) {
    if (_shared->status.load() != Status::idle) {
        return;
    }
    // Set before submitting, so it cannot overwrite the outcome of a fast worker.
    _shared->status = Status::loading;
    _result = _pool.submit([shared = _shared, map_path = std::move(map_path), flags] {
        auto bundle = load_now(map_path, flags, [&shared](float share) { shared->progress = share; });
        shared->status = bundle->map ? Status::ready : Status::failed;
        return bundle;
    });
}

WorldLoader::Status WorldLoader::status() const { return _shared->status.load(); }

float WorldLoader::progress() const { return _shared->progress.load(); }

std::unique_ptr<WorldBundle> WorldLoader::take() {
    if (!_result.valid()) {
        return nullptr;
    }
    // Getting the result empties the future, so a second take returns null and the destructor has
    // nothing to wait for.
    auto bundle = _result.get();
    _shared->status = Status::taken;
    return bundle;
}

}  // namespace quelmar
