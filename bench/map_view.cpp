// Frame cost of drawing a busy town with 30 creatures at night on the software renderer, and
// the cost of loading one chunk. Uses the forged sprite pack of the build's data folder.
#include <benchmark/benchmark.h>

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
    std::vector<Creature*> walkers;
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
        world->add<DayNight>(town);
        ok = true;
    }

    void frame() {
        for (std::size_t i = 1; i < walkers.size(); ++i) {
            if (!walkers[i]->moving) {
                const int d = static_cast<int>(i % 4);
                walkers[i]->try_step(d == 0 ? 1 : d == 1 ? -1 : 0, d == 2 ? 1 : d == 3 ? -1 : 0);
                walkers[i]->dir = static_cast<Dir>((static_cast<int>(walkers[i]->dir) + 2) % 4);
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

// Frames at a world minute, once every chunk has been loaded and drawn once.
void frames_at(benchmark::State& state, Scene& s, double minutes) {
    if (!s.ok) {
        state.SkipWithError("no forged data or no offscreen window");
        return;
    }
    s.town.minutes = minutes;  // the world clock starts at noon
    for (int i = 0; i < 30; ++i) {
        s.frame();
    }
    for (auto _ : state) {
        s.frame();
    }
}

void chunk_loads(benchmark::State& state, Scene& s, const TilePos& tile) {
    if (!s.ok) {
        state.SkipWithError("no forged data or no offscreen window");
        return;
    }
    for (auto _ : state) {
        s.view->refresh_tile(tile);
    }
}

void BM_TownFrameAtNight(benchmark::State& state) { frames_at(state, scene(), 0); }
BENCHMARK(BM_TownFrameAtNight)->Unit(benchmark::kMillisecond);

void BM_TownFrameAtNoon(benchmark::State& state) { frames_at(state, scene(), 12 * 60); }
BENCHMARK(BM_TownFrameAtNoon)->Unit(benchmark::kMillisecond);

void BM_ChunkLoad(benchmark::State& state) { chunk_loads(state, scene(), TilePos{ORIGIN + 40, ORIGIN + 40, 7}); }
BENCHMARK(BM_ChunkLoad)->Unit(benchmark::kMicrosecond);

// A chunk load with its first drawing: the grounds baked, the rows and roofs drawn once.
void BM_ChunkLoadAndFirstDraw(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok) {
        state.SkipWithError("no forged data or no offscreen window");
        return;
    }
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

// Porto Alvorada about its temple in the forged world, 30 figures walking, by night and by day.
void BM_PortoAlvoradaFrameAtNight(benchmark::State& state) { frames_at(state, real_scene(), 0); }
BENCHMARK(BM_PortoAlvoradaFrameAtNight)->Unit(benchmark::kMillisecond);

void BM_PortoAlvoradaFrameAtNoon(benchmark::State& state) { frames_at(state, real_scene(), 12 * 60); }
BENCHMARK(BM_PortoAlvoradaFrameAtNoon)->Unit(benchmark::kMillisecond);

void BM_PortoAlvoradaChunkLoad(benchmark::State& state) {
    Scene& s = real_scene();
    chunk_loads(state, s, s.ok ? s.town.hero->tile : TilePos{});
}
BENCHMARK(BM_PortoAlvoradaChunkLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
