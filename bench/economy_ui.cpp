// The economy's windows on the software renderer at 1280 x 720 over the forged map's Aurora,
// online through a null wire: a full rebuild of each window (the market with 80 listed items,
// 12 + 12 book lines and 50 own orders; the mail tab with 12 parcels; Aurora's houses with a
// 100-entry chest and a full bag; the arena with 10 + 10 + 10 rows), one frame with each window
// open, and one search keystroke over the catalogue. A table of the goals closes the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_stage.hpp"
#include "data/houses.hpp"
#include "data/items.hpp"
#include "engine/ui/line_edit.hpp"
#include "game/game.hpp"
#include "net/economy/economy.hpp"
#include "support/bench_env.hpp"
#include "ui/online/economy_ui.hpp"
#include "ui/online/online_ui.hpp"

namespace quelmar {
namespace {

// The non-quest items of the catalogue, in its order.
std::vector<std::string> tradable_items() {
    std::vector<std::string> keys;
    for (const ItemDef& item : Items::ITEMS) {
        if (item.type != "quest") {
            keys.emplace_back(item.key);
        }
    }
    return keys;
}

// Member order matters here. The lambda given to base runs while base is being constructed and
// hands sink to the net, so sink is declared first; it also outlives base, whose destructor leaves
// the world. ui reads base.hud, so it comes after base.
struct Stage {
    bench::NullSink sink;
    bench::BenchStage base{"economy", [this](test::WorldRig& rig) {
                               rig.game.home_city = "Aurora";
                               rig.game.gold = 50'000;
                               _fill_bag(rig.game);
                               bench::go_online(rig, sink);
                           }};
    // Null when base stopped early, for instance with no data, window or map. This pointer is the
    // single sign of failure that ready() tests.
    EconomyUI* ui = base.hud != nullptr && base.hud->online_ui != nullptr ? base.hud->online_ui->economy_ui : nullptr;

    Stage() {
        // _contents reads ui->mk_item, so it runs only with a window to fill. It runs in the
        // constructor body, after arena has had its empty default, so the value it stores there
        // stays.
        if (ui != nullptr) {
            _contents();
        }
    }
    Economy& eco() { return base.rig->net.eco(); }
    // The arena's answer; opening the window asks again, so it comes after.
    Json arena = Json::object();
    // One step of 1/60 s. The benchmarks that keep their own clock call it outside the timed span,
    // so its cost never enters their medians.
    void settle() { base.rig->advance(1.0 / 60.0); }

private:
    static void _fill_bag(Game& game) {
        const std::vector<std::string> keys = tradable_items();
        // Every slot is taken. The index wraps, so a bag longer than the catalogue repeats items
        // from the start; this needs at least one tradable item.
        for (std::size_t i = 0; i < game.bag.size(); ++i) {
            game.bag[i] = BagEntry{keys[i % keys.size()], 1, {}};
        }
    }
    // The null sink answers nothing, so what a server would send back is built here and emitted by
    // hand, once, for all the benchmarks.
    void _contents() {
        const std::vector<std::string> keys = tradable_items();
        Json listed = Json::array();
        for (std::size_t i = 0; i < 80 && i < keys.size(); ++i) {
            listed.push_back(keys[i]);
        }
        Json sells = Json::array(), buys = Json::array(), mine = Json::array();
        // Sells climb from 50 to 61 and buys fall from 40 to 29, so both sides start at their best
        // price and never cross.
        for (int i = 0; i < 12; ++i) {
            sells.push_back(Json{{"count", 1 + i}, {"price", 50 + i}, {"name", "Vendedor" + std::to_string(i)}});
            buys.push_back(Json{{"count", 2 + i}, {"price", 40 - i}, {"name", "Comprador" + std::to_string(i)}});
        }
        // Ids run from 1 to 50, sells on even i and buys on odd, with counts cycling from 1 to 9
        // and prices from 10 to 59.
        for (int i = 0; i < 50; ++i) {
            mine.push_back(Json{{"id", i + 1}, {"type", i % 2 == 0 ? "sell" : "buy"}, {"item", keys[static_cast<std::size_t>(i) % keys.size()]},
                                {"count", 1 + i % 9}, {"price", 10 + i}});
        }
        // The answer names the item the window has selected, mk_item, so the book belongs to what
        // is on show.
        eco().market_data.emit(Json{{"item", ui->mk_item}, {"sells", sells}, {"buys", buys}, {"mine", mine},
                                    {"avg", 50}, {"listed", listed}});
        Json box = Json::array();
        // keys is indexed without wrapping here, so the catalogue must hold at least 12 tradable
        // items. Gold goes from 0 to 110: the first parcel carries items alone.
        for (int i = 0; i < 12; ++i) {
            box.push_back(Json{{"from", i % 2 == 0 ? "Mercado" : "Bia"}, {"gold", 10 * i},
                               {"items", Json::array({Json::array({keys[static_cast<std::size_t>(i)], 1 + i})})},
                               {"text", "Encomenda " + std::to_string(i)}, {"t", i}});
        }
        eco().mail_data.emit(Json{{"box", box}});
        std::string own;
        for (const HouseDef& house : Houses::all()) {
            if (house.city == "Aurora") {
                own = house.id;
                break;
            }
        }
        // The hero, named Bench, is made owner of the first Aurora house in the catalogue; the
        // chest emitted below carries the same house id.
        eco().houses_received(Json{{own,
                                    {{"owner_name", "Bench"},
                                     {"guests", Json::array({"Bia", "Caio"})},
                                     {"paid_until", 1'900'000'000},
                                     {"guild", ""},
                                     {"furn", Json::array()},
                                     {"hidden", Json::array()}}}});
        Json chest = Json::array();
        // The chest always gets 100 entries: keys repeat when the catalogue is shorter, and counts
        // cycle from 1 to 5.
        for (int i = 0; i < 100; ++i) {
            chest.push_back(Json::array({keys[static_cast<std::size_t>(i) % keys.size()], 1 + i % 5}));
        }
        eco().houses_data.emit(Json{{"chest", chest}, {"id", own}});
        Json top = Json::array(), rift = Json::array(), guilds = Json::array();
        for (int i = 0; i < 10; ++i) {
            top.push_back(Json{{"name", "Jogador" + std::to_string(i)}, {"elo", 1600 - 20 * i}, {"league", "Lenda"}});
            rift.push_back(Json{{"name", "Fendeiro" + std::to_string(i)}, {"floor", 40 - i}, {"guild", i % 2 == 0 ? "Lobos" : ""}});
            guilds.push_back(Json{{"guild", "Guilda" + std::to_string(i)}, {"points", 200 - i}, {"best", 40 - i}, {"members", 5}});
        }
        arena = Json{{"elo", 1000}, {"wins", 3}, {"losses", 2}, {"league", "Bronze"}, {"queued", false},
                     {"top", top}, {"season", 2934}, {"rift", rift}, {"rift_guilds", guilds}};
    }
};

// Built on the first call, which is the one in ready(), so loading the world falls outside every
// timed loop. All benchmarks share this one stage, and each must leave its windows closed for the
// next.
Stage& stage() {
    static Stage s;
    return s;
}

// open brings the window up from closed; redraw asks for a rebuild, which BM_Rebuild then times
// through flush().
struct EconomyWindow {
    const char* name;
    std::function<void(EconomyUI&)> open;
    std::function<void(EconomyUI&)> redraw;
};

// The position in this list is also the index into rebuild_ms and frame_ms, which are sized for
// four entries, and BM_SearchKeystroke takes entry 0 as the market. Adding or reordering windows
// means changing those too.
const std::vector<EconomyWindow>& windows() {
    static const std::vector<EconomyWindow> list = {
        {"market",
         [](EconomyUI& ui) {
             ui.toggle_market();
             ui._set_tab("mercado");
         },
         [](EconomyUI& ui) { ui.redraw_market(); }},
        {"mail",
         [](EconomyUI& ui) {
             // Mail is a tab of the market window, so it opens with the same toggle and is redrawn
             // by the same call.
             ui.toggle_market();
             ui._set_tab("correio");
         },
         [](EconomyUI& ui) { ui.redraw_market(); }},
        {"houses", [](EconomyUI& ui) { ui.toggle_houses(); }, [](EconomyUI& ui) { ui.redraw_houses(); }},
        {"arena",
         [](EconomyUI& ui) {
             ui.toggle_arena();
             stage().eco().arena_data.emit(stage().arena);
         },
         [](EconomyUI& ui) { ui.redraw_arena(); }},
    };
    return list;
}

// The benchmarks leave their medians here for print_goals, which runs after them all. A figure
// stays 0 when its benchmark was skipped or filtered out.
double world_ms = 0, keystroke_ms = 0;
std::vector<double> rebuild_ms(4, 0.0), frame_ms(4, 0.0);

// On false the benchmark is already marked as skipped, and the caller must return before touching
// the stage's ui.
bool ready(benchmark::State& state) {
    if (stage().ui == nullptr) {
        state.SkipWithError("no forged data, window or map");
        return false;
    }
    return true;
}

void BM_WorldFrame(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    Stage& s = stage();
    test::time_frames(state, [&s] { return s.base.frame(); }, [](std::int64_t) {});
    // time_frames leaves its median in the state's counters; the figure is copied out because the
    // state does not last until the table.
    world_ms = state.counters["median_ms"];
}

void BM_Rebuild(benchmark::State& state, std::size_t which) {
    if (!ready(state)) {
        return;
    }
    Stage& s = stage();
    const EconomyWindow& w = windows()[which];
    // The arena's fill prints its report line; the table should stay readable.
    const test::QuietStdout quiet;
    // The window is opened and settled before the loop, so the samples hold rebuilds of a window
    // already up.
    w.open(*s.ui);
    s.settle();
    std::vector<double> times;
    for (auto _ : state) {
        // The request is made before the clock starts; only flush() is measured.
        w.redraw(*s.ui);
        const auto start = std::chrono::steady_clock::now();
        s.ui->flush();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        s.settle();
    }
    // Finds the median without a full sort. With 50 samples it is index 25, the upper of the two
    // middle ones.
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    rebuild_ms[which] = times[times.size() / 2];
    state.counters["median_ms"] = rebuild_ms[which];
    // The open functions toggle, so a window left up here would be closed, not opened, by the next
    // benchmark.
    s.ui->close_all();
    s.settle();
}

void BM_FrameOpen(benchmark::State& state, std::size_t which) {
    if (!ready(state)) {
        return;
    }
    Stage& s = stage();
    const test::QuietStdout quiet;
    windows()[which].open(*s.ui);
    // Baseline taken after opening: the rebuilds counter then shows how many builds happened while
    // the frames were being timed.
    const int builds = s.ui->market_builds + s.ui->houses_builds + s.ui->arena_builds;
    test::time_frames(state, [&s] { return s.base.frame(); }, [](std::int64_t) {});
    frame_ms[which] = state.counters["median_ms"];
    state.counters["rebuilds"] = s.ui->market_builds + s.ui->houses_builds + s.ui->arena_builds - builds;
    s.ui->close_all();
    s.settle();
}

// Rounds alternate between typing "p" and clearing the field, so the median covers both the
// narrowed and the full list. The 100 registered rounds end on a clearing, which leaves the search
// empty.
void BM_SearchKeystroke(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    Stage& s = stage();
    windows()[0].open(*s.ui);
    s.settle();
    std::vector<double> times;
    bool typed = false;
    for (auto _ : state) {
        // Fetched anew each round, so a field replaced by a rebuild is never used through an old
        // pointer.
        LineEdit* field = s.ui->search_field;
        if (field == nullptr) {
            state.SkipWithError("the market shows no search field");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        // Clearing emits text_changed by hand after set_text; the insertion below has no such
        // line.
        if (typed) {
            field->set_text("");
            field->text_changed.emit("");
        } else {
            field->insert_text_at_caret("p");
        }
        s.ui->flush();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        typed = !typed;
        s.settle();
    }
    // A break in the first round leaves no samples, and there would be no middle element to read.
    if (!times.empty()) {
        std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
        keystroke_ms = times[times.size() / 2];
        state.counters["median_ms"] = keystroke_ms;
    }
    s.ui->close_all();
    s.settle();
}

// goal is only printed; met is worked out by the caller, so a changed limit must be changed in
// both the text and the comparison.
void row(const std::string& what, double figure, const char* goal, bool met) {
    std::printf("| %-34s | %9.3f ms | %-10s | %-7s |\n", what.c_str(), figure, goal, met ? "met" : "NOT met");
}

void print_goals() {
    std::printf("\n| %-34s | %12s | %-10s | %-7s |\n", "measure (medians)", "this run", "goal", "");
    // The baseline for the frame rows below; it has no goal of its own and passes true.
    row("world + HUD frame, no window", world_ms, "", true);
    for (std::size_t i = 0; i < windows().size(); ++i) {
        row(std::string("rebuild, ") + windows()[i].name, rebuild_ms[i], "<= 3 ms", rebuild_ms[i] <= 3.0);
    }
    for (std::size_t i = 0; i < windows().size(); ++i) {
        row(std::string("frame, ") + windows()[i].name + " open", frame_ms[i], "<= 3 ms", frame_ms[i] <= 3.0);
    }
    row("search keystroke", keystroke_ms, "<= 0.5 ms", keystroke_ms <= 0.5);
}

}  // namespace
}  // namespace quelmar

int main(int argc, char** argv) {
    using namespace quelmar;
    // Iteration counts are fixed, so each function body, with its opening and closing of windows,
    // runs once per repetition instead of being rerun to find a count.
    benchmark::RegisterBenchmark("BM_WorldFrame", BM_WorldFrame)->Unit(benchmark::kMillisecond)->Iterations(200);
    for (std::size_t i = 0; i < windows().size(); ++i) {
        benchmark::RegisterBenchmark((std::string("BM_Rebuild/") + windows()[i].name).c_str(),
                                     [i](benchmark::State& s) { BM_Rebuild(s, i); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(50);
    }
    for (std::size_t i = 0; i < windows().size(); ++i) {
        benchmark::RegisterBenchmark((std::string("BM_FrameOpen/") + windows()[i].name).c_str(),
                                     [i](benchmark::State& s) { BM_FrameOpen(s, i); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(200);
    }
    benchmark::RegisterBenchmark("BM_SearchKeystroke", BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(100);
    // Everything must be registered before this call, which runs the benchmarks and then prints
    // the table.
    return bench::run_then_print(argc, argv, print_goals);
}
