// The online client on the software renderer at 1280 x 720 over the forged map's Porto
// Alvorada: frames with 0 and 100 players announced through the real client dispatch, each
// stepping once a second, ten chat lines a second, a party of five and the trade window open;
// 60 mirrored monsters walking besides; the dispatch of 100 moves; the online layer's share of
// a frame; a guild window fill of 100 members. A table of the goals closes the run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/items.hpp"
#include "engine/files.hpp"
#include "engine/rpc_host.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "map/things_item_images.hpp"
#include "bench_stage.hpp"
#include "net/pve/mob_records.hpp"
#include "support/bench_env.hpp"
#include "ui/hud/hud.hpp"
#include "ui/online/online_ui.hpp"
#include "ui/ui_style.hpp"
#include "world/world.hpp"
#include "world/world_loader.hpp"
#include "world/world_rig.hpp"

namespace quelmar {
namespace {

constexpr int PLAYERS = 100;
// Divided by 10 this gives 6, the number of frames between two beats of moves, monster updates and
// chat.
constexpr int FRAMES_PER_SECOND = 60;

constexpr int MONSTERS = 60;

// The scene shared by the benchmarks. Its members are initialised in the order they stand: the
// sink must come before the base, whose setup hands it to go_online, and the pointers below are
// read from the finished base.
struct Stage {
    bench::NullSink sink;
    bench::BenchStage base{"online", [this](test::WorldRig& rig) {
                               rig.game.level = 40;
                               bench::go_online(rig, sink);
                           }};
    test::WorldRig* rig = base.rig.get();
    World* world = base.world;
    HUD* hud = base.hud;
    // Null when there is no HUD. Each benchmark tests this pointer before it uses the scene and
    // skips itself when it is null.
    OnlineUI* ui = hud != nullptr ? hud->online_ui : nullptr;
    TilePos temple{};
    int frame_count = 0;
    int players = 0;
    int monsters = 0;

    Stage() {
        if (ui == nullptr) {
            return;
        }
        // The spots of players, party and monsters are offsets from this tile, so it is set before
        // anything is placed.
        temple = world->player->tile;
        _party_and_trade();
        add_monsters(MONSTERS);
    }

    // Fills both panels by emitting the net's signals directly, without a call through the
    // dispatch. It runs once, from the constructor, so the panels already have content when the
    // first benchmark starts.
    void _party_and_trade() {
        Json members = Json::array();
        for (int i = 0; i < 5; ++i) {
            members.push_back(Json{{"peer", i + 1}, {"name", "Membro" + std::to_string(i)}, {"level", 40}, {"hp", 200},
                                   {"max_hp", 300}, {"x", temple.x + i}, {"y", temple.y}, {"z", temple.z},
                                   {"leader", i == 0}});
        }
        rig->net.party_changed.emit(Json{{"members", members}, {"loot", "dano"}});
        // One offer serves both sides of the trade; an item is a pair of key and count.
        const Json offer{{"items", Json::array({Json::array({"pocao_vida", 3})})}, {"gold", 50}};
        rig->net.trade_state.emit(Json{{"active", true}, {"with", "Bia"}, {"mine", offer}, {"theirs", offer},
                                       {"my_ok", false}, {"their_ok", false}, {"rev", 1}});
    }
    // Lays players out in rows of 20, two tiles apart, and an odd step shifts them one tile east.
    // Player 45 at step 1 stands at x = -10 + 5 + 1 = -4 and y = -6 + 4 = -2 from the temple.
    TilePos spot(int i, int step) const {
        return TilePos{temple.x - 10 + (i % 20) + (step % 2), temple.y - 6 + i / 20 * 2, temple.z};
    }
    // The players the server announces, as it would: name, guild, mark, health.
    void announce(int count) {
        // Ids start at 2, and moves() must use the same ones. A count of 0 only sets the number of
        // players to 0; it removes nobody announced before, so the order of the benchmarks
        // matters.
        for (int i = 0; i < count; ++i) {
            const TilePos at = spot(i, 0);
            // The remainders vary what is drawn: of 100 players 34 carry a guild name, and the
            // marks and emblems take turns.
            const Json data{{"name", "Jogador" + std::to_string(i)}, {"x", at.x}, {"y", at.y}, {"z", at.z},
                            {"dir", 2}, {"level", 20 + i % 50}, {"hp", 100 + i}, {"max_hp", 300},
                            {"guild", i % 3 == 0 ? "Lobos do Norte" : ""}, {"skull", i % 4}, {"emblem", i % 96},
                            {"app", Json{{"look", 18}}}};
            rig->net.dispatch(RpcHost::SERVER_ID, RpcCall{"Net", "s_player", Json::array({i + 2, data})});
        }
        players = count;
    }
    void moves(int step) {
        for (int i = 0; i < players; ++i) {
            const TilePos at = spot(i, step);
            rig->net.dispatch(RpcHost::SERVER_ID, RpcCall{"Net", "s_move", Json::array({i + 2, at.x, at.y, at.z, 1})});
        }
    }
    // Monsters the server mirrors, in a band south of the players, each with its health.
    TilePos monster_spot(int i, int step) const {
        // Begins three tiles south of the temple, while the last row of 100 players lies two tiles
        // south, so the groups do not overlap.
        return TilePos{temple.x - 12 + (i % 20) + (step % 2), temple.y + 3 + i / 20 * 2, temple.z};
    }
    void add_monsters(int count) {
        const std::vector<std::string_view> names = {"Lobo", "Porco", "Goblin", "Urso"};
        Json entries = Json::array();
        for (int i = 0; i < count; ++i) {
            MobAddEntry e;
            // monster_steps() addresses the monsters by these same ids, so both must keep the base
            // of 1000.
            e.id = 1000 + i;
            e.name = std::string(names[static_cast<std::size_t>(i) % names.size()]);
            e.pos = monster_spot(i, 0);
            // With 60 monsters the health runs from 40 to 99 and stays below the maximum of 100.
            e.hp = 40 + i;
            e.max_hp = 100;
            entries.push_back(e.to_json());
        }
        // The call has a single argument, the list of entries, hence the array around an array.
        rig->net.dispatch(RpcHost::SERVER_ID, RpcCall{"Pve", "s_mob_add", Json::array({entries})});
        monsters = count;
    }
    // A tenth of a second of the monsters' walk: every one steps once a second.
    void monster_steps(int step) {
        Json entries = Json::array();
        // Picks every tenth monster from the last digit of the step: step 12 updates monsters 2,
        // 12, 22 and so on up to 52. Their shift comes from step / 10 = 1, and monster 2 gets
        // health 40 + 14 = 54.
        for (int i = step % 10; i < monsters; i += 10) {
            MobUpdEntry e;
            e.id = 1000 + i;
            e.pos = monster_spot(i, step / 10);
            e.hp = 40 + (i + step) % 60;
            entries.push_back(e.to_json());
        }
        rig->net.dispatch(RpcHost::SERVER_ID, RpcCall{"Pve", "s_mob_upd", Json::array({entries})});
    }
    // One frame of play: a tenth of the players step, and a chat line every sixth frame.
    double frame() {
        ++frame_count;
        const auto start = std::chrono::steady_clock::now();
        if (players > 0 && frame_count % (FRAMES_PER_SECOND / 10) == 0) {
            moves(frame_count);
        }
        if (frame_count % (FRAMES_PER_SECOND / 10) == 0) {
            // Each line is also a report line; the table should stay readable.
            const test::QuietStdout quiet;
            rig->net.chat.emit("mundo", "Jogador7", "Vendo poções em Porto Alvorada, chamem!");
        }
        if (monsters > 0 && frame_count % (FRAMES_PER_SECOND / 10) == 0) {
            monster_steps(frame_count);
        }
        // The calls are timed here and the frame by the base; their sum is returned, so the cost
        // of handling messages counts towards the frame.
        const double dispatch = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return dispatch + base.frame();
    }
    // Switches the party panel, the trade window, the prompts and the log, and leaves the world as
    // it is. The difference between a shown and a hidden run is therefore the cost of these
    // panels.
    void set_layer_shown(bool shown) {
        for (Control* c : {static_cast<Control*>(ui->party_panel), static_cast<Control*>(ui->trade_window.panel),
                           static_cast<Control*>(ui->prompts)}) {
            c->set_visible(shown);
        }
        hud->log_panel->set_visible(shown);
    }
};

// Built at the first call and kept until the program ends. Players, panels and the frame count
// carry over from one benchmark to the next.
Stage& stage() {
    static Stage s;
    return s;
}

// Filled by the benchmarks and read by print_goals() once they are done. A figure whose benchmark
// did not run stays 0.
double worst_0 = 0, worst_100 = 0;
double mean_0 = 0, mean_100 = 0, layer_shown = 0, layer_hidden = 0, moves_ms = 0, fill_ms = 0;

void run_frames(benchmark::State& state, double* mean_out, double* worst_out = nullptr) {
    Stage& s = stage();
    // time_frames leaves its mean and worst in the state's counters, so they can be copied out
    // only after it returns.
    test::time_frames(state, [&s] { return s.frame(); }, [](std::int64_t) {});
    *mean_out = state.counters["mean_ms"];
    if (worst_out != nullptr) {
        *worst_out = state.counters["worst_ms"];
    }
}

void BM_Frame(benchmark::State& state, int count, double* out, double* worst) {
    Stage& s = stage();
    if (s.ui == nullptr) {
        state.SkipWithError("no forged data, window or map");
        return;
    }
    s.announce(count);
    run_frames(state, out, worst);
}

void BM_OnlineLayer(benchmark::State& state, bool shown, double* out) {
    Stage& s = stage();
    if (s.ui == nullptr) {
        state.SkipWithError("no forged data, window or map");
        return;
    }
    s.set_layer_shown(shown);
    run_frames(state, out);
    // Shown again, because the benchmarks that follow use the same scene.
    s.set_layer_shown(true);
}

void BM_Dispatch100Moves(benchmark::State& state) {
    Stage& s = stage();
    if (s.ui == nullptr) {
        state.SkipWithError("no forged data, window or map");
        return;
    }
    // Puts the players at their spots for step 0. The step then rises by one each time, so its
    // parity alternates and every dispatched move leads to another tile.
    s.announce(PLAYERS);
    int step = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.moves(++step);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // The mean for a batch of 100 moves, not for one. The library may call this function several
    // times while it looks for an iteration count, and the last call's figure stays.
    moves_ms = total / static_cast<double>(state.iterations());
}

void BM_GuildFill100(benchmark::State& state) {
    Stage& s = stage();
    if (s.ui == nullptr) {
        state.SkipWithError("no forged data, window or map");
        return;
    }
    Json members = Json::array();
    for (int i = 0; i < 100; ++i) {
        members.push_back(Json{{"name", i == 0 ? "Bench" : "Membro" + std::to_string(i)},
                               {"rank", i == 0 ? "Líder" : "Membro"}, {"online", i % 2 == 0}});
    }
    // Set before the window is toggled, so that it has the members at hand. The second toggle at
    // the end undoes the first.
    s.ui->guild_data = Json{{"name", "Lobos do Norte"}, {"rank", "Líder"}, {"level", 8}, {"members", members},
                            {"xp", 5000}, {"xp_cur", 4000}, {"xp_next", 9000}, {"emblem", 37}, {"slots", 100}};
    s.ui->toggle_guild();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.ui->_fill_guild();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Runs the scene for a frame between fills, outside the measured span, so fill_ms holds
        // the filling alone.
        s.rig->advance(1.0 / 60.0);
    }
    fill_ms = total / static_cast<double>(state.iterations());
    s.ui->toggle_guild();
}

// Rows without a goal pass an empty text and true, so they read as met.
void row(const char* what, double figure, const char* goal, bool met) {
    std::printf("| %-34s | %9.3f ms | %-18s | %-7s |\n", what, figure, goal, met ? "met" : "NOT met");
}

void print_goals() {
    std::printf("\n| %-34s | %12s | %-18s | %-7s |\n", "measure", "this run", "goal", "");
    row("frame mean, 0 players", mean_0, "", true);
    row("frame worst, 0 players", worst_0, "", true);
    row("frame mean, 100 players", mean_100, "", true);
    row("frame worst, 100 players", worst_100, "", true);
    // Means of 4.0 and 6.2 ms give 2.2 ms, which meets the goal. The worst frames are shown but
    // not judged.
    row("100 players added to the mean", mean_100 - mean_0, "<= 3 ms", mean_100 - mean_0 <= 3.0);
    row("100 s_move dispatched", moves_ms, "< 0.2 ms", moves_ms < 0.2);
    row("online layer's share of a frame", layer_shown - layer_hidden, "< 1 ms", layer_shown - layer_hidden < 1.0);
    row("guild window fill, 100 members", fill_ms, "< 5 ms", fill_ms < 5.0);
}

}  // namespace
}  // namespace quelmar

int main(int argc, char** argv) {
    using namespace quelmar;
    // The library runs benchmarks in the order of registration. This one must come before the run
    // with 100 players, since nothing takes announced players away again. Its 300 frames are five
    // seconds of play, or 50 beats.
    benchmark::RegisterBenchmark("BM_Frame/0_players", [](benchmark::State& s) { BM_Frame(s, 0, &mean_0, &worst_0); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(300);
    // Both layer runs come before any player is announced, so the two frames differ only in the
    // panels.
    benchmark::RegisterBenchmark("BM_OnlineLayer/hidden", [](benchmark::State& s) { BM_OnlineLayer(s, false, &layer_hidden); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(300);
    benchmark::RegisterBenchmark("BM_OnlineLayer/shown", [](benchmark::State& s) { BM_OnlineLayer(s, true, &layer_shown); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(300);
    benchmark::RegisterBenchmark("BM_Frame/100_players", [](benchmark::State& s) { BM_Frame(s, PLAYERS, &mean_100, &worst_100); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(300);
    benchmark::RegisterBenchmark("BM_Dispatch100Moves", BM_Dispatch100Moves)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_GuildFill100", BM_GuildFill100)->Unit(benchmark::kMillisecond)->Iterations(50);
    return bench::run_then_print(argc, argv, print_goals);
}
