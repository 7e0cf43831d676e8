// The world's path finders: a breadth-first search to a goal it cannot reach in open field (it
// searches its whole square), the quest guide's surface grid built from the forged map, and one
// recomputation of the guide's route across the starting island.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/files.hpp"
#include "map/otbm_writer.hpp"
#include "map/view_fixture.hpp"
#include "world/dev/world_dev_seam.hpp"
#include "world/quest_guide.hpp"
#include "world/world.hpp"
#include "world/world_loader.hpp"
#include "world/world_rig.hpp"

namespace {

using namespace quelmar;

// The prefix separates the rigs of one process, the process id separates processes.
std::filesystem::path bench_dir(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(getpid()));
}

// A world on open grass, 200 tiles square, the hero in the middle.
struct OpenField {
    std::unique_ptr<test::WorldRig> rig = std::make_unique<test::WorldRig>(bench_dir("quelmar-bench-field-"));
    // Owned by the rig, which gets it back through leave.
    World* world = nullptr;

    OpenField() {
        test::view::load(rig->things);
        OtbmMap m;
        m.width = 1024;
        m.height = 1024;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                OtbmTile t;
                t.pos = TilePos{x, y, 7};
                t.ground = test::view::GRASS;
                m.tiles.push_back(t);
            }
        }
        m.towns = {{1, "Porto Alvorada", TilePos{20, 20, 7}}};
        auto bundle = std::make_unique<WorldBundle>();
        bundle->map = std::make_unique<MapData>();
        // A constructor has no benchmark state to report a skip to, so a map that cannot be read
        // ends the program.
        if (!bundle->map->read_otbm(*OtbmWriter::encode(m), {})) {
            std::fprintf(stderr, "bench: the open field map was not read\n");
            std::abort();
        }
        bundle->map->set_item_flags(&rig->things);
        rig->game.new_game("Bench", "guerreiro");
        rig->game.seen_intro = true;
        // Set before enter. With 100 tiles of grass on the near sides and 99 on the far ones, a
        // search bound of 40 never meets the field's edge.
        rig->game.pos = TilePos{100, 100, 7};
        std::fflush(stdout);
        world = rig->enter(std::move(bundle));
    }
    // The world leaves first. The rig is a member and outlives this body, so its dir can still be
    // read here.
    ~OpenField() {
        rig->leave(world);
        std::error_code ignored;
        std::filesystem::remove_all(rig->dir, ignored);
    }
};

void BM_FindPathUnreachable(benchmark::State& state) {
    // Static, so the 40,000-tile field is built once and shared by both bounds and by the
    // library's repeated calls.
    static OpenField field;
    const int bound = static_cast<int>(state.range(0));
    const TilePos from = field.world->player->tile;
    // From x = 100 a bound of 24 puts the goal at 129, and 40 puts it at 145. Both are grass, so
    // only the bound keeps the search from arriving.
    const TilePos goal{from.x + bound + 5, from.y, 7};  // beyond the bound: never reached
    for (auto _ : state) {
        benchmark::DoNotOptimize(WorldDevSeam::find_path(*field.world, from, goal, false, bound));
    }
}
BENCHMARK(BM_FindPathUnreachable)->Arg(24)->Arg(40)->Unit(benchmark::kMicrosecond);

// The forged world, for the grid and the guide.
struct Forged {
    std::unique_ptr<test::WorldRig> rig;
    World* world = nullptr;
    // Set last. After an early return it stays false, and the benchmarks skip instead of touching
    // a null world.
    bool ok = false;

    Forged() {
        // A value from the caller wins. Otherwise the folder is found from the executable:
        // build/bench/x leads to build/data.
        if (std::getenv("QUELMAR_DATA") == nullptr) {
            const auto exe = std::filesystem::read_symlink("/proc/self/exe");
            setenv("QUELMAR_DATA", (exe.parent_path().parent_path() / "data").c_str(), 1);
        }
        const auto dir = bench_dir("quelmar-bench-paths-");
        setenv("QUELMAR_USER_DIR", (dir / "user").c_str(), 1);
        std::filesystem::create_directories(dir);
        rig = std::make_unique<test::WorldRig>(dir);
        if (!rig->things.load(data_dir()).empty()) {
            return;
        }
        auto bundle = WorldLoader::load_now(WorldLoader::default_map_path(), &rig->things);
        if (!bundle || !bundle->map) {
            return;
        }
        rig->game.new_game("Bench", "guerreiro");
        rig->game.seen_intro = true;
        world = rig->enter(std::move(bundle));
        // Finished during setup, so that the timed loops do not wait for the guide's builds.
        world->guide->finish_builds();
        ok = true;
    }
    ~Forged() {
        if (world != nullptr) {
            rig->leave(world);
        }
        std::error_code ignored;
        std::filesystem::remove_all(rig->dir, ignored);
    }
};

// Whichever benchmark asks first pays for the load, outside its timed loop. Both share the one
// world, so a hero moved or a guide enabled by one stays that way for the other.
Forged& forged() {
    static Forged f;
    return f;
}

void BM_SurfaceGridBuild(benchmark::State& state) {
    Forged& f = forged();
    if (!f.ok) {
        state.SkipWithError("no forged data");
        return;
    }
    for (auto _ : state) {
        // Builds a complete grid from the map in each iteration and drops it.
        benchmark::DoNotOptimize(QuestGuide::build_grid(*f.world->map, SURFACE_FLOOR));
    }
}
BENCHMARK(BM_SurfaceGridBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// The hero on the far side of the starting island from the story's first NPC.
void BM_GuideRecomputation(benchmark::State& state) {
    Forged& f = forged();
    if (!f.ok) {
        state.SkipWithError("no forged data");
        return;
    }
    World& w = *f.world;
    QuestGuide& guide = *w.guide;
    guide.enabled = true;
    // target is only read after this update, since the guide has just been enabled.
    guide.update(0.0, true);
    const TilePos goal = guide.target;
    if (goal == QuestGuide::NONE) {
        state.SkipWithError("no objective at the first stage");
        return;
    }
    // The walkable tile farthest from the objective that the grid still reaches, in steps of 4.
    TilePos far = w.player->tile;
    std::size_t longest = 0;
    // 31 offsets on each axis, -120 to 120 by 8, give at most 961 tiles to try.
    for (int dy = -120; dy <= 120; dy += 8) {
        for (int dx = -120; dx <= 120; dx += 8) {
            const TilePos at{goal.x + dx, goal.y + dy, goal.z};
            if (!w.map->is_walkable(at)) {
                continue;
            }
            // The real hero is moved, because the guide's route starts from where he stands.
            w.place_creature(*w.player, at);
            guide.update(0.0, true);
            // Length is counted in route points. An empty route never beats 0, so without a hit
            // far stays the hero's first tile. Labels that begin with "Pegue" are left out however
            // long their route is.
            if (guide.path.size() > longest && guide.label.rfind("Pegue", 0) != 0) {
                longest = guide.path.size();
                far = at;
            }
        }
    }
    // The search leaves the hero on the last tile it tried, so he is put on the chosen one before
    // timing.
    w.place_creature(*w.player, far);
    for (auto _ : state) {
        guide.update(0.0, true);
        benchmark::DoNotOptimize(guide.path.data());
    }
    state.counters["route_points"] = static_cast<double>(guide.path.size());
}
BENCHMARK(BM_GuideRecomputation)->Unit(benchmark::kMillisecond);

}  // namespace
