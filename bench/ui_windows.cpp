// The HUD's windows on the software renderer at 1280 x 720 over the forged map's Porto
// Alvorada: refreshing the character and bag window with all forty cells full (it makes no
// texture after the first refill), and whole frames with the bag and the shop open; filling the
// bestiary and a frame with it open.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "data/items.hpp"
#include "data/monster_db.hpp"
#include "engine/files.hpp"
#include "engine/texture.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "map/things_item_images.hpp"
#include "support/bench_env.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/hud/hud.hpp"
#include "ui/hud/skill_icons.hpp"
#include "ui/ui_style.hpp"
#include "world/world.hpp"
#include "world/world_loader.hpp"
#include "world/world_rig.hpp"

namespace quelmar {
namespace {

constexpr const char* BAG_GOODS[] = {"pocao_vida", "espada_curta", "elmo_ferro", "minerio", "anel_prata",
                                     "machado",    "pocao_mana",   "maca"};

struct Stage {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quelmar-bench-windows-" + std::to_string(getpid()));
    std::unique_ptr<test::WorldRig> rig;
    std::unique_ptr<Window> window;
    std::unique_ptr<Viewport> viewport;
    World* world = nullptr;
    HUD* hud = nullptr;

    Stage() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        test::use_bench_folders(dir / "user");
        std::filesystem::create_directories(dir);
        rig = std::make_unique<test::WorldRig>(dir);
        if (!rig->things.load(data_dir()).empty()) {
            return;
        }
        UIStyle::set_things(&rig->things);
        SkillIcons::set_things(&rig->things);
        Items::set_image_source(std::make_shared<ThingsItemImages>(rig->things));
        Window::Options options;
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
        game.equip["backpack"] = "mochila_grande";
        for (std::size_t i = 0; i < game.bag.size(); ++i) {
            game.bag[i] = BagEntry{BAG_GOODS[i % std::size(BAG_GOODS)], 1 + static_cast<std::int64_t>(i % 3), {}};
        }
        auto owned = std::make_unique<HUD>();
        hud = owned.get();
        world = rig->enter(std::move(bundle), std::move(owned));
        rig->advance(1.0 / 60.0);
    }
    ~Stage() {
        if (world != nullptr) {
            rig->leave(world);
        }
        Items::set_image_source(nullptr);
        viewport.reset();
        rig.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    double frame() { return rig->drawn_frame(*viewport, window->renderer()); }
};

Stage& stage() {
    static Stage s;
    return s;
}

void time_frames(benchmark::State& state, Stage& s) {
    test::time_frames(state, [&s] { return s.frame(); }, [](std::int64_t) {});
}

// Kills across the catalogue, every tier present: a third unseen, the rest spread up to 1000.
void give_kills(Game& game) {
    game.kills.clear();
    std::int64_t n = 0;
    for (const MonsterEntry& entry : MonsterDB::DEFS) {
        constexpr std::int64_t COUNTS[] = {0, 7, 30, 400, 1200, 0};
        game.kills[std::string(entry.name)] = COUNTS[n++ % std::size(COUNTS)];
    }
}

void BM_BagRefreshFullBag(benchmark::State& state) {
    Stage& s = stage();
    if (s.world == nullptr) {
        state.SkipWithError("no forged data, window or map");
        return;
    }
    s.hud->toggle_inventory();
    s.hud->_on_inventory();
    // Texture ids count up: a probe before and after tells how many were made between.
    const std::uint64_t before = Texture::from_image(Image(1, 1))->id();
    for (auto _ : state) {
        s.hud->_on_inventory();
    }
    const std::uint64_t after = Texture::from_image(Image(1, 1))->id();
    state.counters["textures_made"] = static_cast<double>(after - before - 1);
    s.hud->toggle_inventory();
}
BENCHMARK(BM_BagRefreshFullBag)->Unit(benchmark::kMicrosecond);

void BM_FrameWithBagAndShop(benchmark::State& state) {
    Stage& s = stage();
    if (s.world == nullptr) {
        state.SkipWithError("no forged data, window or map");
        return;
    }
    const bool windows = state.range(0) != 0;
    if (windows) {
        s.hud->toggle_inventory();
        s.hud->open_shop("mara");
    }
    time_frames(state, s);
}
// 0: the world and the HUD alone, for comparison; 1: with the bag and the shop open.
BENCHMARK(BM_FrameWithBagAndShop)->Arg(0)->Arg(1)->ArgName("windows")->Unit(benchmark::kMillisecond)->Iterations(200);

// The bestiary open over kills across the catalogue; null (the benchmark skipped) without a world.
GameWindows* open_bestiary(benchmark::State& state) {
    Stage& s = stage();
    if (s.world == nullptr) {
        state.SkipWithError("no forged data, window or map");
        return nullptr;
    }
    give_kills(s.world->game());
    GameWindows* windows = s.hud->game_windows();
    windows->toggle_bestiary();
    return windows;
}

// One opening's fill of the bestiary: every species of the catalogue with its picture and lines.
void BM_BestiaryRefill(benchmark::State& state) {
    GameWindows* windows = open_bestiary(state);
    if (windows == nullptr) {
        return;
    }
    for (auto _ : state) {
        windows->_fill_bestiary();
    }
    windows->toggle_bestiary();
}
BENCHMARK(BM_BestiaryRefill)->Unit(benchmark::kMillisecond);

void BM_FrameWithBestiary(benchmark::State& state) {
    GameWindows* windows = open_bestiary(state);
    if (windows == nullptr) {
        return;
    }
    time_frames(state, stage());
    windows->toggle_bestiary();
}
BENCHMARK(BM_FrameWithBestiary)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
}  // namespace quelmar
