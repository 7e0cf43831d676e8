// Start-up on the software renderer at 1280 x 720: to the first title frame, to a playable
// world through the direct route (cold and warm map cache), from "Começar Aventura" to the
// world once the background load is done, and one title frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/app.hpp"
#include "engine/files.hpp"
#include "ui/menu/menu.hpp"

namespace {

using namespace quelmar;

void headless() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QUELMAR_DATA", QUELMAR_BENCH_DATA_DIR, 0);
    static const std::string user = [] {
        char pattern[] = "/tmp/quelmar-bench-XXXXXX";
        const char* dir = mkdtemp(pattern);
        return std::string(dir != nullptr ? dir : "/tmp");
    }();
    setenv("QUELMAR_USER_DIR", user.c_str(), 1);
}

bool in_world(App& app) {
    const Node* scene = app.tree().current_scene();
    return scene != nullptr && scene->name() == "WorldScene";
}

void BM_StartToFirstTitleFrame(benchmark::State& state) {
    headless();
    for (auto _ : state) {
        App app{UserArgs()};
        if (!app.start().empty()) {
            state.SkipWithError("no window");
            return;
        }
        app.frame();  // the title enters
        app.frame();  // and is drawn
    }
}
BENCHMARK(BM_StartToFirstTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartToPlayableWorld(benchmark::State& state) {
    headless();
    const bool cold = state.range(0) == 0;
    const std::filesystem::path cache = data_dir() / "maps" / "quelmar.cache";
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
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
    for (int i = 0; i < 10; ++i) {
        app.frame();
    }
    for (auto _ : state) {
        app.frame();
    }
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
