// The HUD's windows on the software renderer at 1280 x 720 over the forged map's Porto
// Alvorada: refreshing the character and bag window with all forty cells full (it makes no
// texture after the first refill), filling the bestiary, and one frame with each window open,
// given in milliseconds (medians) and as a ratio to the world + HUD frame of the same run; a
// table of the goals closes the run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/items.hpp"
#include "data/monster_db.hpp"
#include "engine/files.hpp"
#include "engine/texture.hpp"
#include "engine/ui/cached_panel.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "map/things_item_images.hpp"
#include "bench_stage.hpp"
#include "support/bench_env.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/hud/hud.hpp"
#include "ui/ui_style.hpp"
#include "world/world.hpp"
#include "world/world_loader.hpp"
#include "world/world_rig.hpp"

namespace quelmar {

// The HUD's one-class state the benchmark reads.
struct HUDTestAccess {
    static bool map_open(const HUD& h) { return h._map_window.panel != nullptr && h._map_window.panel->is_visible(); }
};

namespace {

constexpr const char* BAG_GOODS[] = {"pocao_vida", "espada_curta", "elmo_ferro", "minerio", "anel_prata",
                                     "machado",    "pocao_mana",   "maca"};

// The hero carries a full bag and two friends.
void outfit(test::WorldRig& rig) {
    Game& game = rig.game;
    game.level = 30;
    game.gold = 6000;
    game.equip["backpack"] = "mochila_grande";
    for (std::size_t i = 0; i < game.bag.size(); ++i) {
        game.bag[i] = BagEntry{BAG_GOODS[i % std::size(BAG_GOODS)], 1 + static_cast<std::int64_t>(i % 3), {}};
    }
    game.friends = {"Corvo", "Ágata"};
}

using Stage = bench::BenchStage;

Stage& stage() {
    static Stage s("windows", outfit);
    return s;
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

// A corpse with three things on the tile east of the hero, for the loot window.
TilePos corpse_beside_hero(World& world) {
    TilePos east = world.player->tile;
    east.x += 1;
    world._corpse_add(east, "Porco", {{"carne", 1, {}}, {"couro", 1, {}}, {"espada_longa", 1, {}}}, 10);
    return east;
}

// Every window the HUD and its pop-ups open, and how to open one; closing is the same for all.
struct OpenWindow {
    const char* name;
    std::function<void(Stage&)> open;
};

const std::vector<OpenWindow>& windows() {
    static const std::vector<OpenWindow> list = {
        {"bag", [](Stage& s) { s.hud->toggle_inventory(); }},
        {"shop", [](Stage& s) { s.hud->open_shop("mara"); }},
        {"bag + shop",
         [](Stage& s) {
             s.hud->toggle_inventory();
             s.hud->open_shop("mara");
         }},
        {"bestiary",
         [](Stage& s) {
             give_kills(s.world->game());
             s.hud->game_windows()->toggle_bestiary();
         }},
        {"crafting", [](Stage& s) { s.hud->game_windows()->toggle_crafting(); }},
        {"quests", [](Stage& s) { s.hud->toggle_quests(); }},
        {"map", [](Stage& s) { s.hud->toggle_map(); }},
        {"book", [](Stage& s) { s.hud->game_windows()->toggle_book(); }},
        {"settings", [](Stage& s) { s.hud->game_windows()->toggle_settings(); }},
        {"keys", [](Stage& s) { s.hud->game_windows()->toggle_keys(); }},
        {"factions", [](Stage& s) { s.hud->game_windows()->toggle_factions(); }},
        {"friends", [](Stage& s) { s.hud->game_windows()->toggle_friends(); }},
        {"enchanting", [](Stage& s) { s.hud->game_windows()->toggle_enchant(); }},
        {"trainer", [](Stage& s) { s.hud->game_windows()->toggle_trainer(); }},
        {"cosmetics", [](Stage& s) { s.hud->game_windows()->toggle_cosmetics(); }},
        {"loot", [](Stage& s) { s.hud->game_windows()->open_loot(corpse_beside_hero(*s.world)); }},
    };
    return list;
}

void close_windows(Stage& s) {
    s.hud->game_windows()->close_all();
    while (Control* top = s.hud->_topmost_window()) {
        top->hide();
    }
    if (HUDTestAccess::map_open(*s.hud)) {
        s.hud->toggle_map();
    }
}

// What this run measured, for the closing table: the world + HUD frame, then each window's.
double world_hud_ms = 0;
std::vector<double> window_ms;

// Paintings of every kept picture under the node so far.
int paints_below(const Node& node) {
    int paints = 0;
    for (const auto& child : node.children()) {
        if (const auto* kept = dynamic_cast<const CachedPanel*>(child.get())) {
            paints += kept->paints();
        }
        paints += paints_below(*child);
    }
    return paints;
}

void time_frames(benchmark::State& state, Stage& s, double* median_out) {
    const int paints_before = paints_below(*s.hud);
    test::time_frames(state, [&s] { return s.frame(); }, [](std::int64_t) {});
    if (median_out != nullptr) {
        *median_out = state.counters["median_ms"];
    }
    // Ten settling frames come first; a window that shows nothing new paints in those alone.
    state.counters["kept_paints"] = paints_below(*s.hud) - paints_before;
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
    close_windows(s);
}

// One opening's fill of the bestiary: every species of the catalogue with its picture and lines.
void BM_BestiaryRefill(benchmark::State& state) {
    Stage& s = stage();
    if (s.world == nullptr) {
        state.SkipWithError("no forged data, window or map");
        return;
    }
    give_kills(s.world->game());
    GameWindows* windows = s.hud->game_windows();
    windows->toggle_bestiary();
    for (auto _ : state) {
        windows->_fill_bestiary();
    }
    close_windows(s);
}

// The world and the HUD alone: what every window frame is compared with, measured after them,
// once the background work of the start (the guide's grids) has finished.
void BM_WorldAndHudFrame(benchmark::State& state) {
    Stage& s = stage();
    if (s.world == nullptr) {
        state.SkipWithError("no forged data, window or map");
        return;
    }
    close_windows(s);
    time_frames(state, s, &world_hud_ms);
}

void BM_WindowFrame(benchmark::State& state, std::size_t index) {
    Stage& s = stage();
    if (s.world == nullptr) {
        state.SkipWithError("no forged data, window or map");
        return;
    }
    close_windows(s);
    windows()[index].open(s);
    time_frames(state, s, &window_ms[index]);
    close_windows(s);
}

void print_goals() {
    if (world_hud_ms <= 0) {
        return;
    }
    std::printf("\nThe world + HUD frame of this run: %.2f ms\n", world_hud_ms);
    std::printf("| %-12s | %-22s | %-26s | %-8s |\n", "window", "this run", "goal", "");
    for (std::size_t i = 0; i < windows().size(); ++i) {
        const double ms = window_ms[i];
        if (ms <= 0) {
            continue;
        }
        char figure[64];
        std::snprintf(figure, sizeof figure, "%.2f ms, %.2f x", ms, ms / world_hud_ms);
        const bool met = ms <= 2.0 && ms <= 1.3 * world_hud_ms;
        std::printf("| %-12s | %-22s | %-26s | %-8s |\n", windows()[i].name, figure, "<= 2 ms and <= 1.3 x",
                    met ? "met" : "NOT met");
    }
}

}  // namespace
}  // namespace quelmar

int main(int argc, char** argv) {
    using namespace quelmar;
    benchmark::RegisterBenchmark("BM_BagRefreshFullBag", BM_BagRefreshFullBag)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_BestiaryRefill", BM_BestiaryRefill)->Unit(benchmark::kMillisecond);
    window_ms.assign(windows().size(), 0.0);
    for (std::size_t i = 0; i < windows().size(); ++i) {
        benchmark::RegisterBenchmark(("BM_WindowFrame/" + std::string(windows()[i].name)).c_str(),
                                     [i](benchmark::State& state) { BM_WindowFrame(state, i); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(200);
    }
    benchmark::RegisterBenchmark("BM_WorldAndHudFrame", BM_WorldAndHudFrame)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(200);
    return bench::run_then_print(argc, argv, print_goals);
}
