// The world scene on the forged map, without a window: start-up with a warm map cache to the end
// of the first frame, and a frame's cost with the whole spawn list near the hero, first all alive,
// then all ready (one spawns a frame).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "audio/music.hpp"
#include "audio/sfx.hpp"
#include "engine/clock.hpp"
#include "engine/files.hpp"
#include "engine/mixer.hpp"
#include "engine/scene_tree.hpp"
#include "engine/thread_pool.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "map/things.hpp"
#include "net/net.hpp"
#include "world/world.hpp"
#include "world/world_loader.hpp"

namespace {

using namespace quelmar;

// Start-up prints its report lines; the benchmark's own table should stay readable.
class QuietStdout {
public:
    QuietStdout() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        if (FILE* null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), STDOUT_FILENO);
            std::fclose(null);
        }
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

// The six services the world stands on, made once for the whole program.
struct Stage {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("quelmar-bench-world-" + std::to_string(getpid()));
    ManualClock clock;
    SceneTree tree{clock};
    Things things;
    Mixer mixer;
    Sfx sfx{mixer, clock, Rng(3), dir / "sounds"};
    ThreadPool pool{1};
    Music music{mixer, clock, tree.main_queue(), Music::pool_spawn(pool, tree.main_queue()), dir / "music"};
    std::unique_ptr<Game> game;
    Settings settings{dir / "settings.cfg"};
    std::unique_ptr<Net> net;
    UserArgs args;
    bool ok = false;

    Stage() {
        if (std::getenv("QUELMAR_DATA") == nullptr) {
            const auto exe = std::filesystem::read_symlink("/proc/self/exe");
            setenv("QUELMAR_DATA", (exe.parent_path().parent_path() / "data").c_str(), 1);
        }
        setenv("QUELMAR_USER_DIR", (dir / "user").c_str(), 1);
        std::filesystem::create_directories(dir);
        game = std::make_unique<Game>(UserArgs(), dir);
        net = std::make_unique<Net>(UserArgs(), clock, game.get(), &settings);
        ok = things.load(data_dir()).empty();
        // Warm the map cache once.
        const QuietStdout quiet;
        ok = ok && WorldLoader::load_now(WorldLoader::default_map_path(), &things)->map != nullptr;
    }
    ~Stage() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    void new_hero() {
        game->new_game("Bench", "guerreiro");
        game->seen_intro = true;
    }
    World* enter(std::unique_ptr<WorldBundle> bundle) {
        auto scene = std::make_unique<Node>("WorldScene");
        World* world = scene->add<World>(WorldServices{*game, settings, sfx, music, things, *net, args}, std::move(bundle));
        tree.root().add_child(std::move(scene));
        return world;
    }
    void leave(World* world) { tree.root().remove_child(world->parent()); }
    void frame(double dt = 1.0 / 60.0) {
        clock.advance_ms(static_cast<std::int64_t>(dt * 1000.0));
        tree.frame();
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
        s.new_hero();
        const QuietStdout quiet;
        auto bundle = WorldLoader::load_now(WorldLoader::default_map_path(), &s.things);
        World* world = s.enter(std::move(bundle));
        s.frame();
        benchmark::DoNotOptimize(world->monsters.size());
        state.PauseTiming();
        s.leave(world);
        state.ResumeTiming();
    }
    // The spawn step on its own: reading the points and spawning those near the hero.
    {
        s.new_hero();
        const QuietStdout quiet;
        auto bundle = WorldLoader::load_now(WorldLoader::default_map_path(), &s.things);
        World* world = s.enter(std::move(bundle));
        spawn_ms = world->spawn_startup_ms();
        s.leave(world);
    }
    state.counters["spawns_ms"] = spawn_ms;
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every point of the spawn list moved onto the surface within 40 tiles of the hero.
std::unique_ptr<WorldBundle> crowded_bundle(Stage& s, TilePos hero) {
    auto bundle = WorldLoader::load_now(WorldLoader::default_map_path(), &s.things);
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
    return bundle;
}

void BM_FrameAllAlive(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ok) {
        state.SkipWithError("no forged data");
        return;
    }
    s.new_hero();
    World* world = nullptr;
    {
        const QuietStdout quiet;
        auto probe = WorldLoader::load_now(WorldLoader::default_map_path(), &s.things);
        const TilePos temple = probe->map->town_temple("Porto Alvorada").value_or(TilePos{512, 512, 7});
        world = s.enter(crowded_bundle(s, temple));
        s.frame();
    }
    for (auto _ : state) {
        s.frame();
    }
    state.counters["monsters"] = static_cast<double>(world->monsters.size());
    state.counters["points"] = static_cast<double>(world->spawns.size());
    s.leave(world);
}
BENCHMARK(BM_FrameAllAlive)->Unit(benchmark::kMicrosecond);

void BM_FrameAllReady(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ok) {
        state.SkipWithError("no forged data");
        return;
    }
    s.new_hero();
    World* world = nullptr;
    {
        const QuietStdout quiet;
        auto probe = WorldLoader::load_now(WorldLoader::default_map_path(), &s.things);
        const TilePos temple = probe->map->town_temple("Porto Alvorada").value_or(TilePos{512, 512, 7});
        world = s.enter(crowded_bundle(s, temple));
        s.frame();
        for (LiveSpawn& point : world->spawns) {
            if (Creature* mob = point.mob.get()) {
                mob->take_damage(1 << 24, nullptr);
            }
            point.timer = 0.0;
        }
        s.frame(0.0);
        for (LiveSpawn& point : world->spawns) {
            point.timer = 0.0;
        }
    }
    for (auto _ : state) {
        s.frame();
        state.PauseTiming();
        // Keep every point ready: the one that just spawned dies again at once.
        for (LiveSpawn& point : world->spawns) {
            if (Creature* mob = point.mob.get()) {
                mob->take_damage(1 << 24, nullptr);
                point.timer = 0.0;
            }
        }
        state.ResumeTiming();
    }
    s.leave(world);
}
BENCHMARK(BM_FrameAllReady)->Unit(benchmark::kMicrosecond);

}  // namespace
