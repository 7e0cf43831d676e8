// Start-up on the software renderer at 1280 x 720: to the first title frame, to a playable
// world through the direct route (cold and warm map cache), from "Começar Aventura" to the
// world once the background load is done, and one title frame; a table of the goals closes the
// run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/app.hpp"
#include "engine/files.hpp"
#include "engine/window.hpp"
#include "ui/menu/menu.hpp"

namespace {

using namespace quelmar;

// Each benchmark calls this before it makes an App, because the settings must be in the
// environment by then. The 0 passed to setenv keeps a value the caller already exported, so a run
// can be pointed at a real video driver or other data.
void headless() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QUELMAR_DATA", QUELMAR_BENCH_DATA_DIR, 0);
    // A static local, so the folder is made on the first call and shared by every benchmark in the
    // process. mkdtemp writes the final name over the X's, which is why the pattern is a writable
    // array; on failure it returns null and /tmp is used.
    static const std::string user = [] {
        char pattern[] = "/tmp/quelmar-bench-XXXXXX";
        const char* dir = mkdtemp(pattern);
        return std::string(dir != nullptr ? dir : "/tmp");
    }();
    // The 1 overrides even an exported value, unlike the settings above, so a run does not use the
    // caller's own user folder.
    setenv("QUELMAR_USER_DIR", user.c_str(), 1);
}

// What this run measured, for the closing table (0 where a benchmark did not run).
double first_title_ms = 0;
double title_frame_ms = 0;

using Ms = std::chrono::duration<double, std::milli>;

// The frame count matters as much as the scene: the menu can be current before anything has been
// drawn.
bool title_shown(App& app) {
    const Node* scene = app.tree().current_scene();
    return scene != nullptr && app.window() != nullptr && app.window()->renderer().frame_count() > 0 &&
           dynamic_cast<const Menu*>(scene) != nullptr;
}

bool in_world(App& app) {
    const Node* scene = app.tree().current_scene();
    return scene != nullptr && scene->name() == "WorldScene";
}

void BM_StartToFirstTitleFrame(benchmark::State& state) {
    headless();
    // The benchmark library reports its times only after the body returns, so the closing table
    // needs a sum of its own.
    double total = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        // Held by pointer so that reset() can destroy it while the timing is paused.
        auto app = std::make_unique<App>(UserArgs());
        // start() returns an error text, empty on success. Returning here leaves first_title_ms
        // untouched, so the table drops its row.
        if (!app->start().empty()) {
            state.SkipWithError("no window");
            return;
        }
        // The title enters at the end of the first frame's processing and is drawn in it.
        while (!title_shown(*app) && !app->tree().quit_requested()) {
            app->frame();
        }
        total += Ms(std::chrono::steady_clock::now() - started).count();
        // Whatever the start left for later ends outside the timing.
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    first_title_ms = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartToFirstTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartToPlayableWorld(benchmark::State& state) {
    headless();
    // Arg(0) is the cold case and Arg(1) the warm one. The warm case only leaves the cache file
    // alone, so it relies on one left by an earlier load.
    const bool cold = state.range(0) == 0;
    const std::filesystem::path cache = data_dir() / "maps" / "quelmar.cache";
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            // Repeated before each cold start, since an earlier one may have left a cache; a file
            // that is already absent is no error.
            std::filesystem::remove(cache);
            state.ResumeTiming();
        }
        App app(UserArgs({"--new=guerreiro", "--nointro"}));
        if (!app.start().empty()) {
            state.SkipWithError("no window");
            return;
        }
        while (!in_world(app) && !app.tree().quit_requested()) {
            app.frame();
        }
        app.frame();  // the first world frame
    }
    state.SetLabel(cold ? "cold cache" : "warm cache");
}
BENCHMARK(BM_StartToPlayableWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_StartAdventureAfterTheLoad(benchmark::State& state) {
    headless();
    for (auto _ : state) {
        state.PauseTiming();
        App app(UserArgs({"--menu=create"}));
        if (!app.start().empty()) {
            state.SkipWithError("no window");
            return;
        }
        // Bounds the wait: frames 0 to 5000 each draw, so the benchmark gives up after 5001 frames
        // without a ready world.
        for (int frames = 0; !app.world_ready(); ++frames) {
            if (app.tree().quit_requested() || frames > 5000) {
                state.SkipWithError("the world did not load");
                return;
            }
            app.frame();
        }
        auto* menu = dynamic_cast<Menu*>(app.tree().current_scene());
        menu->name_edit->set_text("Bench");
        state.ResumeTiming();
        // Calls the menu's handler directly, so the timing starts at the action itself, with the
        // name already filled in.
        menu->_start();
        while (!in_world(app)) {
            app.frame();
        }
        app.frame();
    }
}
BENCHMARK(BM_StartAdventureAfterTheLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TitleFrame(benchmark::State& state) {
    headless();
    App app{UserArgs()};
    if (!app.start().empty()) {
        state.SkipWithError("no window");
        return;
    }
    // Ten untimed frames keep first-use costs out of the average.
    for (int i = 0; i < 10; ++i) {
        app.frame();
    }
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        app.frame();
    }
    // The library may call this function several times with growing iteration counts; each call
    // overwrites the figure and the last one stays. For example, 600 ms over 500 iterations gives
    // 1.2 ms.
    title_frame_ms = Ms(std::chrono::steady_clock::now() - started).count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMillisecond);

void print_goals() {
    std::printf("\n| %-34s | %-12s | %-10s | %-8s |\n", "benchmark", "this run", "goal", "");
    const auto row = [](const char* what, double ms, double goal) {
        if (ms > 0) {
            char figure[32];
            char limit[32];
            std::snprintf(figure, sizeof figure, "%.2f ms", ms);
            std::snprintf(limit, sizeof limit, "<= %.0f ms", goal);
            // The verdict uses the unrounded time: with a goal of 2, a time of 2.004 prints as
            // 2.00 ms and is still NOT met.
            std::printf("| %-34s | %-12s | %-10s | %-8s |\n", what, figure, limit, ms <= goal ? "met" : "NOT met");
        }
    };
    row("start to the first title frame", first_title_ms, 150);
    row("one title frame", title_frame_ms, 2);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    // Must follow the run, which fills in the figures. A missed goal is only printed; the exit
    // code stays 0.
    print_goals();
    benchmark::Shutdown();
    return 0;
}
