// What the HUD adds to a frame of the world on the software renderer at 1280 x 720: Porto
// Alvorada's temple of the forged map with 30 creatures about, the world alone and with the
// full HUD (60 log lines, 20 slots with cooldowns, a target, chips, five quests); process,
// layout and draw: mean, median and worst, the table giving medians. Then frames that redraw
// the minimap, rebuild the tracker, add a log line or change a bar; a table of the goals
// closes the run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "data/classes.hpp"
#include "data/quests.hpp"
#include "engine/files.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "ui/hud/hud.hpp"
#include "ui/ui_style.hpp"
#include "world/world.hpp"
#include "world/world_loader.hpp"
#include "support/bench_env.hpp"
#include "world/world_rig.hpp"

namespace quelmar {

// The HUD's one-class steps the benchmark forces.
struct HUDTestAccess {
    static void redraw_minimap(HUD& h) { h._redraw_minimap(); }
};

namespace {

struct Stage {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("quelmar-bench-hud-" + std::to_string(getpid()));
    std::unique_ptr<test::WorldRig> rig;
    std::unique_ptr<Window> window;
    std::unique_ptr<Viewport> viewport;
    bool ok = false;

    Stage() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        test::use_bench_folders(dir / "user");
        std::filesystem::create_directories(dir);
        rig = std::make_unique<test::WorldRig>(dir);
        ok = rig->things.load(data_dir()).empty();
        UIStyle::set_things(&rig->things);
        Window::Options options;
        options.software = true;
        window = Window::open(options);
        ok = ok && window != nullptr;
        if (ok) {
            viewport = std::make_unique<Viewport>(rig->tree);
            viewport->set_size(window->size());
        }
    }
    ~Stage() {
        viewport.reset();
        rig.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // The world at the temple with 30 spawn points moved into view, and the HUD when asked.
    World* enter(bool with_hud) {
        const test::QuietStdout quiet;
        auto bundle = WorldLoader::load_now(WorldLoader::default_map_path(), &rig->things);
        if (!bundle || !bundle->map) {
            return nullptr;
        }
        const TilePos hero = bundle->map->town_temple("Porto Alvorada").value_or(TilePos{512, 512, 7});
        Rng rng(5);
        int moved = 0;
        for (SpawnPoint& point : bundle->spawns) {
            if (moved == 30) {
                break;
            }
            for (int tries = 0; tries < 40; ++tries) {
                const TilePos at{hero.x + static_cast<int>(rng.randi_range(-12, 12)),
                                 hero.y + static_cast<int>(rng.randi_range(-9, 9)), hero.z};
                if (bundle->map->is_walkable(at) && !bundle->map->is_protection_zone(at)) {
                    point.pos = at;
                    ++moved;
                    break;
                }
            }
        }
        Game& game = rig->game;
        game.new_game("Bench", "guerreiro");
        game.seen_intro = true;
        game.level = 40;
        const ClassDef& cls = Classes::CLASSES.get("guerreiro");
        for (std::size_t i = 0; i < 18 && i < cls.spells.size(); ++i) {
            game.learn(cls.spells[i].key);
            game.hotbar[i] = "spell:" + std::string(cls.spells[i].key);
        }
        int quests = 0;
        for (const QuestDef& q : Quests::QUESTS) {
            if (quests < 5) {
                game.quests[std::string(q.id)] = QuestProgress{"active", 1};
                ++quests;
            }
        }
        // The same dice in every run: the same monsters, walking the same ways.
        rig->seed = 5;
        auto owned = with_hud ? std::make_unique<HUD>() : nullptr;
        hud = owned.get();
        World* world = rig->enter(std::move(bundle), std::move(owned));
        rig->advance(1.0 / 60.0);
        if (hud != nullptr) {
            for (int i = 0; i < 60; ++i) {
                hud->add_message("[Guarda] Linha de registro número " + std::to_string(i) + " com algum texto.",
                                 Color{0.8f, 0.9f, 1});
            }
            hud->set_conditions({{"Veneno", Color{0.4f, 1, 0.4f}}, {"Lento", Color{0.5f, 0.6f, 1}}});
        }
        // The fight goes on with or without the HUD, so both runs meet the same monsters.
        for (const SpellDef& sp : cls.spells) {
            world->spell_cd[std::string(sp.key)] = sp.cd * 0.5;
        }
        world->gcd = 1.0;
        if (!world->monsters.empty()) {
            world->set_target(world->monsters.front());
        }
        return world;
    }
    HUD* hud = nullptr;

    // One frame: process, layout and draw; its time in milliseconds.
    double frame() { return rig->drawn_frame(*viewport, window->renderer()); }
};

Stage& stage() {
    static Stage s;
    return s;
}

// What this run measured, for the closing table (0 where a benchmark did not run).
struct Figures {
    double world_ms = 0;
    double hud_ms = 0;
    double minimap_ms = 0;
    double tracker_ms = 0;
    double log_line_ms = 0;
    double bar_ms = 0;
    double world_monsters = 0;
    double hud_monsters = 0;
};
Figures figures;

template <typename Each>
void run_frames(benchmark::State& state, bool with_hud, double* median_out, Each each) {
    Stage& s = stage();
    if (!s.ok) {
        state.SkipWithError("no forged data or window");
        return;
    }
    World* world = s.enter(with_hud);
    if (world == nullptr) {
        state.SkipWithError("no map");
        return;
    }
    state.counters["monsters_at_start"] = static_cast<double>(world->monsters.size());
    test::time_frames(state, [&s] { return s.frame(); }, [&](std::int64_t n) { each(s, *world, n); });
    state.counters["monsters"] = static_cast<double>(world->monsters.size());
    *median_out = state.counters["median_ms"];
    (with_hud ? figures.hud_monsters : figures.world_monsters) = static_cast<double>(world->monsters.size());
    s.rig->leave(world);
}

void BM_WorldFrame(benchmark::State& state) {
    const bool with_hud = state.range(0) != 0;
    run_frames(state, with_hud, with_hud ? &figures.hud_ms : &figures.world_ms, [](Stage&, World&, std::int64_t) {});
}
BENCHMARK(BM_WorldFrame)->Arg(0)->Arg(1)->ArgName("hud")->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_FrameRedrawingMinimap(benchmark::State& state) {
    run_frames(state, true, &figures.minimap_ms,
               [](Stage& s, World&, std::int64_t) { HUDTestAccess::redraw_minimap(*s.hud); });
}
BENCHMARK(BM_FrameRedrawingMinimap)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_FrameRebuildingTracker(benchmark::State& state) {
    run_frames(state, true, &figures.tracker_ms, [](Stage& s, World& w, std::int64_t frame) {
        for (auto& [id, progress] : w.game().quests) {
            progress.progress = frame % 7;
        }
        s.hud->_update_tracker();
    });
}
BENCHMARK(BM_FrameRebuildingTracker)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_FrameWithNewLogLine(benchmark::State& state) {
    run_frames(state, true, &figures.log_line_ms, [](Stage& s, World&, std::int64_t frame) {
        s.hud->add_message("Você causou " + std::to_string(frame % 97) + " de dano.", Color{1, 1, 1});
    });
}
BENCHMARK(BM_FrameWithNewLogLine)->Unit(benchmark::kMillisecond)->Iterations(300);

// The hero's life goes down and up a point each frame: the bar and its number change.
void BM_FrameWithChangedBar(benchmark::State& state) {
    run_frames(state, true, &figures.bar_ms, [](Stage&, World& w, std::int64_t frame) {
        Game& game = w.game();
        game.hp = game.max_hp() - 1 - frame % 2;
    });
}
BENCHMARK(BM_FrameWithChangedBar)->Unit(benchmark::kMillisecond)->Iterations(300);

void goal_row(const char* what, double value, const char* figure, bool met) {
    if (value > 0) {
        std::printf("| %-44s | %-28s | %-26s | %-8s |\n", what, figure, "<= 0.5 ms", met ? "met" : "NOT met");
    }
}

// The goals of the HUD's frame budget against this run's figures.
void print_goals() {
    const Figures& f = figures;
    if (f.hud_ms <= 0) {
        return;
    }
    std::printf("\nThe world alone: %.2f ms (%.0f monsters); with the HUD: %.2f ms (%.0f monsters)\n", f.world_ms,
                f.world_monsters, f.hud_ms, f.hud_monsters);
    std::printf("| %-44s | %-28s | %-26s | %-8s |\n", "benchmark", "this run", "goal", "");
    const auto over = [&](const char* what, double ms, double base) {
        char figure[64];
        std::snprintf(figure, sizeof figure, "%.2f ms, +%.2f ms", ms, ms - base);
        goal_row(what, ms, figure, ms - base <= 0.5);
    };
    if (f.world_ms > 0) {
        over("the HUD's own cost (HUD on - off)", f.hud_ms, f.world_ms);
    }
    over("a frame redrawing the minimap, over idle", f.minimap_ms, f.hud_ms);
    over("a frame rebuilding the tracker, over idle", f.tracker_ms, f.hud_ms);
    over("a frame with a new log line, over idle", f.log_line_ms, f.hud_ms);
    over("a frame with a changed bar, over idle", f.bar_ms, f.hud_ms);
}

}  // namespace
}  // namespace quelmar

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    quelmar::print_goals();
    benchmark::Shutdown();
    return 0;
}
