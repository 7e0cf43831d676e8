// Frame cost of drawing a busy town with 30 creatures by day, at night and at a fractional zoom
// on the software renderer, and the cost of loading one chunk. Each frame is also given as a
// ratio to one opaque full-screen copy timed in the same run, so the figures hold across
// machines; a table of the goals closes the run. Uses the forged sprite pack of the build's
// data folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/camera.hpp"
#include "engine/clock.hpp"
#include "engine/files.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "map/creature.hpp"
#include "map/day_night.hpp"
#include "map/item_flag_source.hpp"
#include "map/map_data.hpp"
#include "map/map_view.hpp"
#include "map/pack_paths.hpp"
#include "map/view_fixture.hpp"

namespace {

using namespace quelmar;
using test::view::TownWorld;

// Forged ids: grass, flagstones, planks, stone walls, roof tiles, lit torch, barrel, crate, tree.
constexpr int GRASS = 101, STONE = 146, WOOD = 167, WALL = 535, ROOF = 180, TORCH = 1178, BARREL = 1110,
              CRATE = 1109, TREE = 1505;
constexpr int SIDE = 96;  // tiles of town on each side
constexpr int ORIGIN = 200;

void put(MapData& map, int x, int y, int z, std::initializer_list<int> ids) {
    const std::vector<MapData::Id> list(ids.begin(), ids.end());
    map.set_tile(TilePos{x, y, z}, list);
}

// Houses on a grid of streets, each with walls, a floor, a roof above and furniture; stalls,
// torches and trees in the streets.
void build_town(MapData& map) {
    Rng rng(77);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            const int tx = ORIGIN + x;
            const int ty = ORIGIN + y;
            const int bx = x % 12;
            const int by = y % 12;
            const bool house = bx >= 2 && bx <= 8 && by >= 2 && by <= 7;
            if (house) {
                const bool edge = bx == 2 || bx == 8 || by == 2 || by == 7;
                if (edge && !(bx == 5 && by == 7)) {
                    put(map, tx, ty, 7, {WOOD, WALL});
                } else if (rng.chance(0.3)) {
                    put(map, tx, ty, 7, {WOOD, rng.chance(0.5) ? BARREL : CRATE});
                } else {
                    put(map, tx, ty, 7, {WOOD});
                }
                put(map, tx, ty, 6, {ROOF, WALL});
            } else if (by >= 9 || bx >= 10) {
                if (rng.chance(0.06)) {
                    put(map, tx, ty, 7, {STONE, TORCH});
                } else if (rng.chance(0.1)) {
                    put(map, tx, ty, 7, {STONE, BARREL, CRATE});
                } else {
                    put(map, tx, ty, 7, {STONE});
                }
            } else if (rng.chance(0.12)) {
                put(map, tx, ty, 7, {GRASS, TREE});
            } else {
                put(map, tx, ty, 7, {GRASS});
            }
        }
    }
}

struct Scene {
    ManualClock time;
    SceneTree tree{time};
    Viewport viewport{tree};
    std::unique_ptr<Window> window;
    Things things;
    GroundTileset tileset;
    ItemFlagTables flags;
    MapData own_map;
    std::unique_ptr<MapData> forged;
    MapData* map = &own_map;
    TownWorld town;
    MapView* view = nullptr;
    Camera* camera = nullptr;
    DayNight* day_night = nullptr;
    std::vector<Creature*> walkers;
    std::vector<TilePos> homes;
    bool ok = false;

    // The fixture town, or (real) the forged world's first town about its temple.
    explicit Scene(bool real) {
        if (std::getenv("QUELMAR_DATA") == nullptr) {
            const auto exe = std::filesystem::read_symlink("/proc/self/exe");
            setenv("QUELMAR_DATA", (exe.parent_path().parent_path() / "data").c_str(), 1);
        }
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!things.load(data_dir()).empty()) {
            return;
        }
        window = Window::open(Window::Options{"Quelmar", 1280, 720, true, false});
        if (!window) {
            return;
        }
        flags = ItemFlagTables(things.lut_block().size());
        for (std::size_t i = 0; i < flags.block.size(); ++i) {
            flags.block[i] = things.lut_block()[i];
            flags.ground[i] = things.lut_ground()[i];
            flags.speed[i] = things.lut_speed()[i];
        }
        TilePos centre{ORIGIN + 48 + 10, ORIGIN + 48 + 10, 7};  // in a street: the roofs show
        if (real) {
            const auto map_path = data_dir() / "maps" / "quelmar.otbm";
            forged = MapData::read_otbm_file(map_path, data_dir() / pack_paths::SERVER_TO_CLIENT_FILE);
            const auto temple = forged ? forged->town_temple("Porto Alvorada") : std::nullopt;
            if (!temple) {
                return;
            }
            centre = *temple;
            map = forged.get();
        } else {
            build_town(own_map);
        }
        map->set_item_flags(&flags);
        viewport.set_size(Vec2{1280, 720});
        tree.set_viewport(&viewport);
        auto* world = tree.root().add<CanvasItem>("World");
        view = world->add<MapView>(things, tileset);
        view->set_map(map);
        town.map_data = map;
        town.view = view;
        town.catalogue = &things;
        Rng rng(5);
        for (int i = 0; i < 30; ++i) {
            auto* c = view->add<Creature>(things, &town, i % 2 == 0 ? 20 : 7);
            c->display_name = i == 0 ? "Aline" : "Goblin";
            c->set_tile(TilePos{centre.x + static_cast<int>(rng.randi_range(-9, 9)), centre.y + static_cast<int>(rng.randi_range(-5, 5)), 7});
            walkers.push_back(c);
        }
        town.hero = walkers[0];
        walkers[0]->set_tile(centre);
        walkers[0]->is_player = true;
        view->update_view(centre.x, centre.y);
        view->update_roof(centre);
        camera = world->add<Camera>();
        camera->set_zoom(Vec2{2, 2});
        camera->make_current();
        camera->set_position(Vec2{32.0f * centre.x + 16, 32.0f * centre.y + 16});
        day_night = world->add<DayNight>(town);
        for (const Creature* c : walkers) {
            homes.push_back(c->tile);
        }
        ok = true;
    }

    // Every benchmark starts from the same square: the figures home, the hour and the zoom set.
    void reset(double minutes, float zoom) {
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            walkers[i]->set_tile(homes[i]);
        }
        town.minutes = minutes;
        camera->set_zoom(Vec2{zoom, zoom});
        day_night->refresh();
    }

    // The figures pace between their home and the next tile, so the square stays as busy.
    void frame() {
        for (std::size_t i = 1; i < walkers.size(); ++i) {
            Creature& c = *walkers[i];
            if (!c.moving) {
                const int d = static_cast<int>(i % 4);
                const int sign = c.tile == homes[i] ? 1 : -1;
                c.try_step(sign * (d == 0 ? 1 : d == 1 ? -1 : 0), sign * (d == 2 ? 1 : d == 3 ? -1 : 0));
            }
        }
        time.advance_ms(16);
        things.process(0.016);
        tree.frame();
        viewport.draw(window->renderer());
        window->renderer().present();
    }
};

Scene& scene() {
    static Scene s(false);
    return s;
}

// The forged world is a million tiles: read once, and only when its benchmarks run.
Scene& real_scene() {
    static Scene s(true);
    return s;
}

// What this run measured, for the closing table (0 where a benchmark did not run).
struct Figures {
    double copy_ms = 0;
    double noon_ms = 0;
    double night_ms = 0;
    double fractional_ms = 0;
    double load_ms = 0;
};
Figures figures;

using Ms = std::chrono::duration<double, std::milli>;

double mean_frame_ms(Scene& s, int frames) {
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        s.frame();
    }
    return Ms(std::chrono::steady_clock::now() - started).count() / frames;
}

// One opaque 1280 x 720 picture copied to the window and shown, as a frame is.
struct FullScreenCopy {
    std::shared_ptr<Texture> picture = Texture::from_image(Image(1280, 720, Rgba8{90, 120, 60, 255}));
    void run(Renderer& renderer) const {
        renderer.set_transform({});
        renderer.draw_texture(*picture, FRect{0, 0, 1280, 720}, FRect{0, 0, 1280, 720}, Color{}, 0.0f, false, false,
                              BlendMode::none);
        renderer.present();
    }
};

double copy_ms(Scene& s) {
    if (figures.copy_ms == 0) {
        const FullScreenCopy copy;
        double best = 1e9;
        for (int block = 0; block < 5; ++block) {
            const auto started = std::chrono::steady_clock::now();
            for (int i = 0; i < 40; ++i) {
                copy.run(s.window->renderer());
            }
            best = std::min(best, Ms(std::chrono::steady_clock::now() - started).count() / 40);
        }
        figures.copy_ms = best;
    }
    return figures.copy_ms;
}

// The noon frame at zoom 2 of this run, measured now when its benchmark has not run.
double noon_ms(Scene& s) {
    if (figures.noon_ms == 0) {
        s.reset(12 * 60, 2.0f);
        mean_frame_ms(s, 30);
        figures.noon_ms = mean_frame_ms(s, 100);
    }
    return figures.noon_ms;
}

// Frames at a world minute and zoom, once every chunk has been loaded and drawn once; the mean
// frame goes to `out` and the counters give it as ratios (to the scene's noon frame when asked).
void frames_at(benchmark::State& state, Scene& s, double minutes, float zoom, double* out, bool against_noon = false) {
    if (!s.ok) {
        state.SkipWithError("no forged data or no offscreen window");
        return;
    }
    const double copy = copy_ms(s);
    const double noon = against_noon ? noon_ms(s) : 0.0;
    s.reset(minutes, zoom);  // the world clock starts at noon
    mean_frame_ms(s, 30);
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        s.frame();
    }
    const double mean = Ms(std::chrono::steady_clock::now() - started).count() / static_cast<double>(state.iterations());
    *out = mean;
    state.counters["copy_ms"] = copy;
    state.counters["x_copy"] = mean / copy;
    if (noon > 0) {
        state.counters["x_noon"] = mean / noon;
    }
}

void chunk_loads(benchmark::State& state, Scene& s, const TilePos& tile, double* out) {
    if (!s.ok) {
        state.SkipWithError("no forged data or no offscreen window");
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        s.view->refresh_tile(tile);
    }
    if (out != nullptr) {
        *out = Ms(std::chrono::steady_clock::now() - started).count() / static_cast<double>(state.iterations());
    }
}

void BM_FullScreenCopy(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok) {
        state.SkipWithError("no offscreen window");
        return;
    }
    const FullScreenCopy copy;
    for (auto _ : state) {
        copy.run(s.window->renderer());
    }
}
BENCHMARK(BM_FullScreenCopy)->Unit(benchmark::kMillisecond);

double unused_ms = 0;

void BM_TownFrameAtNight(benchmark::State& state) { frames_at(state, scene(), 0, 2.0f, &unused_ms); }
BENCHMARK(BM_TownFrameAtNight)->Unit(benchmark::kMillisecond);

void BM_TownFrameAtNoon(benchmark::State& state) { frames_at(state, scene(), 12 * 60, 2.0f, &unused_ms); }
BENCHMARK(BM_TownFrameAtNoon)->Unit(benchmark::kMillisecond);

void BM_ChunkLoad(benchmark::State& state) {
    chunk_loads(state, scene(), TilePos{ORIGIN + 40, ORIGIN + 40, 7}, nullptr);
}
BENCHMARK(BM_ChunkLoad)->Unit(benchmark::kMicrosecond);

// A chunk load with its first drawing: the grounds baked, the rows and roofs drawn once.
void BM_ChunkLoadAndFirstDraw(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok) {
        state.SkipWithError("no forged data or no offscreen window");
        return;
    }
    s.reset(12 * 60, 2.0f);
    const TilePos centre = s.town.hero->tile;
    for (auto _ : state) {
        state.PauseTiming();
        s.frame();
        state.ResumeTiming();
        s.view->refresh_tile(centre);
        s.viewport.draw(s.window->renderer());
    }
}
BENCHMARK(BM_ChunkLoadAndFirstDraw)->Unit(benchmark::kMillisecond);

// Porto Alvorada about its temple in the forged world, 30 figures walking: by day, at midnight
// with the lamps, and by day at a fractional zoom.
void BM_PortoAlvoradaFrameAtNoon(benchmark::State& state) {
    frames_at(state, real_scene(), 12 * 60, 2.0f, &figures.noon_ms);
}
BENCHMARK(BM_PortoAlvoradaFrameAtNoon)->Unit(benchmark::kMillisecond);

void BM_PortoAlvoradaFrameAtMidnight(benchmark::State& state) {
    frames_at(state, real_scene(), 0, 2.0f, &figures.night_ms, true);
}
BENCHMARK(BM_PortoAlvoradaFrameAtMidnight)->Unit(benchmark::kMillisecond);

void BM_PortoAlvoradaFrameAtZoom1_5(benchmark::State& state) {
    frames_at(state, real_scene(), 12 * 60, 1.5f, &figures.fractional_ms, true);
}
BENCHMARK(BM_PortoAlvoradaFrameAtZoom1_5)->Unit(benchmark::kMillisecond);

void BM_PortoAlvoradaChunkLoad(benchmark::State& state) {
    Scene& s = real_scene();
    chunk_loads(state, s, s.ok ? s.town.hero->tile : TilePos{}, &figures.load_ms);
}
BENCHMARK(BM_PortoAlvoradaChunkLoad)->Unit(benchmark::kMicrosecond);

void goal_row(const char* what, double value, const char* figure, const char* goal, bool met) {
    if (value > 0) {
        std::printf("| %-44s | %-26s | %-30s | %-8s |\n", what, figure, goal, met ? "met" : "NOT met");
    }
}

// The goals of the frame budget against this run's figures.
void print_goals() {
    const Figures& f = figures;
    char noon[64];
    char night[64];
    char fractional[64];
    char load[64];
    std::snprintf(noon, sizeof noon, "%.2f ms, %.2f x copy", f.noon_ms, f.copy_ms > 0 ? f.noon_ms / f.copy_ms : 0.0);
    std::snprintf(night, sizeof night, "%.2f ms, %.2f x noon", f.night_ms, f.noon_ms > 0 ? f.night_ms / f.noon_ms : 0.0);
    std::snprintf(fractional, sizeof fractional, "%.2f ms, %.2f x noon", f.fractional_ms,
                  f.noon_ms > 0 ? f.fractional_ms / f.noon_ms : 0.0);
    std::snprintf(load, sizeof load, "%.3f ms", f.load_ms);
    std::printf("\nFull-screen copy on this renderer: %.3f ms\n", f.copy_ms);
    std::printf("| %-44s | %-26s | %-30s | %-8s |\n", "benchmark", "this run", "goal", "");
    goal_row("Porto Alvorada at noon, 30 figures, zoom 2", f.noon_ms, noon, "<= 4 ms and <= 8 x copy",
             f.noon_ms <= 4.0 && f.noon_ms <= 8 * f.copy_ms);
    goal_row("the same at midnight with the lamps", f.night_ms, night, "<= 1.25 x noon", f.night_ms <= 1.25 * f.noon_ms);
    goal_row("the same at zoom 1.5 (fractional)", f.fractional_ms, fractional, "<= 1.2 x noon",
             f.fractional_ms <= 1.2 * f.noon_ms);
    goal_row("one chunk load", f.load_ms, load, "<= 2 ms", f.load_ms <= 2.0);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    print_goals();
    benchmark::Shutdown();
    return 0;
}
