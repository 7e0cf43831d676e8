// What the HUD adds to a frame of the world on the software renderer at 1280 x 720: Porto
// Alvorada's temple of the forged map with 30 creatures about, the world alone and with the
// full HUD (60 log lines, 20 slots with cooldowns, a target, chips, five quests); process,
// layout and draw, mean and worst. Then frames that redraw the minimap or rebuild the tracker.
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
#include "ui/hud/skill_icons.hpp"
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
        SkillIcons::set_things(&rig->things);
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
            for (const SpellDef& sp : cls.spells) {
                world->spell_cd[std::string(sp.key)] = sp.cd * 0.5;
            }
            world->gcd = 1.0;
            if (!world->monsters.empty()) {
                world->set_target(world->monsters.front());
            }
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

template <typename Each>
void run_frames(benchmark::State& state, bool with_hud, Each each) {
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
    test::time_frames(state, [&s] { return s.frame(); }, [&](std::int64_t n) { each(s, *world, n); });
    state.counters["monsters"] = static_cast<double>(world->monsters.size());
    s.rig->leave(world);
}

void BM_WorldFrame(benchmark::State& state) {
    run_frames(state, state.range(0) != 0, [](Stage&, World&, std::int64_t) {});
}
BENCHMARK(BM_WorldFrame)->Arg(0)->Arg(1)->ArgName("hud")->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_FrameRedrawingMinimap(benchmark::State& state) {
    run_frames(state, true, [](Stage& s, World&, std::int64_t) { HUDTestAccess::redraw_minimap(*s.hud); });
}
BENCHMARK(BM_FrameRedrawingMinimap)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_FrameRebuildingTracker(benchmark::State& state) {
    run_frames(state, true, [](Stage& s, World& w, std::int64_t frame) {
        for (auto& [id, progress] : w.game().quests) {
            progress.progress = frame % 7;
        }
        s.hud->_update_tracker();
    });
}
BENCHMARK(BM_FrameRebuildingTracker)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace quelmar
