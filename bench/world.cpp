// The world scene on the forged map, without a window: start-up with a warm map cache to the end
// of the first frame, a frame's cost with the whole spawn list near the hero, first all alive,
// then all ready (one spawns a frame), one new rift floor (goal: under 16 ms, so the hole
// never drops a frame), the content validator and laying the furniture of every house over
// the map (goal: under 5 ms).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/files.hpp"
#include "data/houses.hpp"
#include "world/auto_furnish.hpp"
#include "world/endgame.hpp"
#include "world/house_deco.hpp"
#include "world/dev/world_dev_seam.hpp"
#include "world/world.hpp"
#include "world/world_loader.hpp"
#include "support/bench_env.hpp"
#include "world/world_rig.hpp"

namespace {

using namespace quelmar;

// The six services the world stands on, made once for the whole program.
struct Stage {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("quelmar-bench-world-" + std::to_string(getpid()));
    std::unique_ptr<test::WorldRig> rig;
    bool ok = false;

    Stage() {
        test::use_bench_folders(dir / "user");
        std::filesystem::create_directories(dir);
        rig = std::make_unique<test::WorldRig>(dir);
        ok = rig->things.load(data_dir()).empty();
        // Warm the map cache once.
        const test::QuietStdout quiet;
        ok = ok && WorldLoader::load_now(WorldLoader::default_map_path(), &rig->things)->map != nullptr;
    }
    ~Stage() {
        rig.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::unique_ptr<WorldBundle> bundle() { return WorldLoader::load_now(WorldLoader::default_map_path(), &rig->things); }
    World* enter(std::unique_ptr<WorldBundle> bundle) {
        rig->game.new_game("Bench", "guerreiro");
        rig->game.seen_intro = true;
        return rig->enter(std::move(bundle));
    }
    void frame(double dt = 1.0 / 60.0) { rig->advance(dt); }
    // A world entered without its start-up lines, `frames` frames on.
    World* enter_quietly(int frames = 0) {
        const test::QuietStdout quiet;
        World* world = enter(bundle());
        for (int i = 0; i < frames; ++i) {
            frame();
        }
        return world;
    }
};

Stage& stage() {
    static Stage s;
    return s;
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ok) {
        state.SkipWithError("no forged data");
        return;
    }
    double spawn_ms = 0.0;
    for (auto _ : state) {
        const test::QuietStdout quiet;
        World* world = s.enter(s.bundle());
        s.frame();
        // The spawn step on its own: reading the points and spawning those near the hero.
        spawn_ms = std::max(spawn_ms, world->spawn_startup_ms());
        state.PauseTiming();
        s.rig->leave(world);
        state.ResumeTiming();
    }
    state.counters["spawns_ms"] = spawn_ms;
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// A world whose every spawn point is moved onto the surface within 40 tiles of the hero (at the
// temple), each out of the hero's sight; after one frame.
World* enter_crowded(Stage& s) {
    const test::QuietStdout quiet;
    auto bundle = s.bundle();
    const TilePos hero = bundle->map->town_temple("Porto Alvorada").value_or(TilePos{512, 512, 7});
    Rng rng(5);
    for (SpawnPoint& point : bundle->spawns) {
        for (int tries = 0; tries < 20; ++tries) {
            const TilePos at{hero.x + static_cast<int>(rng.randi_range(-40, 40)),
                             hero.y + static_cast<int>(rng.randi_range(-40, 40)), hero.z};
            if (std::abs(at.x - hero.x) > 9 || std::abs(at.y - hero.y) > 9) {
                point.pos = at;
                if (bundle->map->is_walkable(at) && !bundle->map->is_protection_zone(at)) {
                    break;
                }
            }
        }
    }
    World* world = s.enter(std::move(bundle));
    s.frame();
    return world;
}

// Kills every living monster of the spawn points and makes each point ready at once.
void make_all_ready(World& world) {
    for (LiveSpawn& point : world.spawns) {
        if (Creature* mob = point.mob.get()) {
            mob->take_damage(1 << 24, nullptr);
        }
        point.timer = 0.0;
    }
}

void BM_FrameAllAlive(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ok) {
        state.SkipWithError("no forged data");
        return;
    }
    World* world = enter_crowded(s);
    for (auto _ : state) {
        s.frame();
    }
    state.counters["monsters"] = static_cast<double>(world->monsters.size());
    state.counters["points"] = static_cast<double>(world->spawns.size());
    s.rig->leave(world);
}
BENCHMARK(BM_FrameAllAlive)->Unit(benchmark::kMicrosecond);

void BM_FrameAllReady(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ok) {
        state.SkipWithError("no forged data");
        return;
    }
    World* world = enter_crowded(s);
    make_all_ready(*world);
    s.frame(0.0);
    make_all_ready(*world);
    for (auto _ : state) {
        s.frame();
        state.PauseTiming();
        // Keep every point ready: the one that just spawned dies again at once.
        make_all_ready(*world);
        state.ResumeTiming();
    }
    s.rig->leave(world);
}
BENCHMARK(BM_FrameAllReady)->Unit(benchmark::kMicrosecond);

// One rift floor: the cave's layout, its tile writes, the chunk redraws and its monsters, with
// the previous floor cleared first.
void BM_NewRiftFloor(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ok) {
        state.SkipWithError("no forged data");
        return;
    }
    World* world = s.enter_quietly(1);
    {
        const test::QuietStdout quiet;
        world->endgame->rng.seed(9);
        world->endgame->enter_rift();
    }
    // The chunks round the hero loaded, so that the new floor redraws them.
    const auto settle = [&s] {
        for (int i = 0; i < 30; ++i) {
            s.frame();
        }
    };
    settle();
    std::size_t monsters = 0;
    for (auto _ : state) {
        const test::QuietStdout quiet;
        world->endgame->next_rift_floor();
        monsters += world->endgame->rift_mobs.size();
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    state.counters["monsters"] = static_cast<double>(monsters) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    s.rig->leave(world);
}
BENCHMARK(BM_NewRiftFloor)->Unit(benchmark::kMillisecond)->Iterations(40);

// The content validator over the forged catalogues, map and houses, as --validate runs it.
void BM_Validate(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ok) {
        state.SkipWithError("no forged data");
        return;
    }
    World* world = s.enter_quietly();
    for (auto _ : state) {
        const test::QuietStdout quiet;
        WorldDevSeam::validate(*world);
    }
    s.rig->leave(world);
}
BENCHMARK(BM_Validate)->Unit(benchmark::kMillisecond);

// The ground count over every tile of every floor of the forged map, as --groundstats runs it.
void BM_GroundStats(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ok) {
        state.SkipWithError("no forged data");
        return;
    }
    World* world = s.enter_quietly();
    for (auto _ : state) {
        const test::QuietStdout quiet;
        WorldDevSeam::ground_stats(*world);
    }
    state.counters["tiles"] = static_cast<double>(world->map->tile_count());
    s.rig->leave(world);
}
BENCHMARK(BM_GroundStats)->Unit(benchmark::kMillisecond);

// Every forged house furnished by itself, then the whole overlay laid again: the map's own
// tiles put back, the furnished tiles written and the loaded chunks redrawn once each.
void BM_ApplyEveryHouseFurnished(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ok) {
        state.SkipWithError("no forged data");
        return;
    }
    // The chunks round the hero loaded, so that laying the furniture redraws them.
    World* world = s.enter_quietly(30);
    HouseDeco& deco = *world->deco;
    std::size_t pieces = 0;
    for (const HouseDef& house : Houses::all()) {
        const AutoFurnish plan = AutoFurnish::furnish(world->things(), deco.base_for(house.z), house, false);
        pieces += plan.decor.furn.size();
        deco.offline_data[house.id] = plan.decor;
    }
    deco.apply(Json::object());
    for (auto _ : state) {
        deco.apply(Json::object());
    }
    state.counters["houses"] = static_cast<double>(deco.offline_data.size());
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["tiles"] = static_cast<double>(deco.pristine.size());
    s.rig->leave(world);
}
BENCHMARK(BM_ApplyEveryHouseFurnished)->Unit(benchmark::kMillisecond);

}  // namespace
