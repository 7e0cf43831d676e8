#pragma once

// The stage the interface benchmarks share: the forged data and map, the software renderer at
// 1280 x 720, a world at the hero's start (Porto Alvorada's temple unless the hero says
// otherwise) with the real HUD beside it. `prepare` sets up the hero and the services before
// the world enters.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "data/items.hpp"
#include "engine/files.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "map/things_item_images.hpp"
#include "support/bench_env.hpp"
#include "ui/hud/hud.hpp"
#include "ui/ui_style.hpp"
#include "world/world.hpp"
#include "world/world_loader.hpp"
#include "world/world_rig.hpp"

namespace quelmar::bench {

struct BenchStage {
    std::filesystem::path dir;
    std::unique_ptr<test::WorldRig> rig;
    std::unique_ptr<Window> window;
    std::unique_ptr<Viewport> viewport;
    World* world = nullptr;
    HUD* hud = nullptr;

    BenchStage(const std::string& name, const std::function<void(test::WorldRig&)>& prepare)
        : dir(std::filesystem::temp_directory_path() / ("quelmar-bench-" + name + "-" + std::to_string(getpid()))) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        test::use_bench_folders(dir / "user");
        std::filesystem::create_directories(dir);
        rig = std::make_unique<test::WorldRig>(dir);
        if (!rig->things.load(data_dir()).empty()) {
            return;
        }
        UIStyle::set_things(&rig->things);
        Items::set_image_source(std::make_shared<ThingsItemImages>(rig->things));
        Window::Options options;
        options.width = 1280;
        options.height = 720;
        options.software = true;
        window = Window::open(options);
        if (window == nullptr) {
            return;
        }
        viewport = std::make_unique<Viewport>(rig->tree);
        viewport->set_size(window->size());
        const test::QuietStdout quiet;
        auto bundle = WorldLoader::load_now(WorldLoader::default_map_path(), &rig->things);
        if (!bundle || !bundle->map) {
            return;
        }
        Game& game = rig->game;
        game.new_game("Bench", "guerreiro");
        game.seen_intro = true;
        if (prepare) {
            prepare(*rig);
        }
        auto owned = std::make_unique<HUD>();
        hud = owned.get();
        world = rig->enter(std::move(bundle), std::move(owned));
        rig->advance(1.0 / 60.0);
    }
    ~BenchStage() {
        if (world != nullptr) {
            rig->leave(world);
        }
        Items::set_image_source(nullptr);
        viewport.reset();
        rig.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    BenchStage(const BenchStage&) = delete;
    BenchStage& operator=(const BenchStage&) = delete;

    bool ready() const { return world != nullptr; }
    // One frame of 1/60 s processed and drawn; its wall time in milliseconds.
    double frame() { return rig->drawn_frame(*viewport, window->renderer()); }
};

// The wire without a server: every call goes nowhere.
class NullSink final : public RpcSink {
public:
    bool send(int /*peer*/, const RpcCall& /*call*/, bool /*reliable*/) override { return true; }
};

// Online through the null wire, as peer 1.
inline void go_online(test::WorldRig& rig, NullSink& sink) {
    rig.net.set_sink(&sink);
    rig.net.set_online(true);
    rig.net.my_id = 1;
}

// The registered benchmarks run, then the table of goals; the program's exit status.
inline int run_then_print(int argc, char** argv, const std::function<void()>& table) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    table();
    benchmark::Shutdown();
    return 0;
}

}  // namespace quelmar::bench
