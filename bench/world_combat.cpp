// Every monster near the hero fighting: the forged world with the hero where the active square
// holds the most spawn points, all spawned, aggressive and too tough to die, the hero attacking
// and casting as the automatic fight does; and 120 mixed monsters round the hero on a small field.
// Each case runs 600 frames of 1/60 s and reports the combat logic (the automatic attack, the
// monsters' decisions and the combat rules) and the whole frame drawn by the software renderer.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/files.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "game/game.hpp"
#include "map/otbm_writer.hpp"
#include "map/view_fixture.hpp"
#include "support/bench_env.hpp"
#include "world/combat_rules.hpp"
#include "world/dev/world_dev_seam.hpp"
#include "world/world.hpp"
#include "world/world_loader.hpp"
#include "world/world_rig.hpp"

namespace {

using namespace quelmar;

// Ten simulated seconds, 600 / 60. The means below divide by this count too, so loop and divisor
// must stay the same.
constexpr int FRAMES = 600;
constexpr double DT = 1.0 / 60.0;
// Fits a 32-bit int. keep_fighting writes it back before every frame, so damage never adds up from
// one frame to the next.
constexpr int TOUGH = 1000000000;

using test::QuietStdout;

// A rig with an offscreen software window drawing its viewport.
struct Stage {
    // The process id in the name keeps two runs at the same time out of each other's files.
    std::filesystem::path dir;
    std::unique_ptr<test::WorldRig> rig;
    std::unique_ptr<Window> window;
    // Null when no window could be opened. The fight then runs undrawn and the "drawn" counter
    // reads 0.
    std::unique_ptr<Viewport> viewport;

    explicit Stage(const std::string& name)
        : dir(std::filesystem::temp_directory_path() / ("quelmar-bench-" + name + "-" + std::to_string(getpid()))) {
        // The last argument 0 keeps a driver the caller has already chosen. Both variables must be
        // set before the window opens, because SDL reads them when it starts its subsystems.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        test::use_bench_folders(dir / "user");
        std::filesystem::create_directories(dir);
        rig = std::make_unique<test::WorldRig>(dir);
        window = Window::open(Window::Options{"Quelmar", 1280, 720, true, false});
        if (window) {
            viewport = std::make_unique<Viewport>(rig->tree);
            viewport->set_size(Vec2{1280, 720});
            rig->tree.set_viewport(viewport.get());
        }
    }
    // The tree belongs to the rig, so it lets go of the viewport while it still exists. The folder
    // goes after the rig that works in it, and the error code keeps a failed removal from throwing
    // out of the destructor.
    ~Stage() {
        rig->tree.set_viewport(nullptr);
        rig.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// A level-100 mage with a bolt and an area spell, starting on that tile.
void ready_hero(Game& hero, TilePos at) {
    // new_game comes first, so that the level, spells and tile written afterwards have the last
    // word.
    hero.new_game("Bench", "mago");
    hero.seen_intro = true;
    hero.level = 100;
    hero.learned = {"bola_fogo", "explosao"};
    hero.pos = at;
}

// Makes every living monster aggressive and too tough to die, the hero fit to go on.
void keep_fighting(World& world) {
    for (Creature* m : world.monsters) {
        m->max_hp = TOUGH;
        // A boss stays in its third phase, striking the ground.
        m->hp = m->is_boss ? TOUGH / 4 : TOUGH;
        // A monster without meta gets its hit points and nothing else.
        if (MonsterMeta* meta = world.meta_of(*m)) {
            meta->aggro = true;
        }
    }
    Game& hero = world.game();
    // Refilled every frame, so that neither wounds nor spent mana build up and slow the hero's
    // attacks during the run.
    hero.hp = hero.max_hp();
    hero.mana = hero.max_mana();
}

// 600 frames; logic and whole-frame figures as counters.
void fight(benchmark::State& state, Stage& s, World& world) {
    // Needed before the first frame, or the hero would not attack on his own.
    WorldDevSeam::autofight(world) = true;
    for (auto _ : state) {
        // Lives for one iteration only, so standard output is back before the benchmark library
        // prints its report.
        const QuietStdout quiet;
        double logic_total = 0.0;
        double logic_worst = 0.0;
        double frame_total = 0.0;
        double frame_worst = 0.0;
        for (int i = 0; i < FRAMES; ++i) {
            // Done before the clock starts, so the cost of healing everyone stays out of the frame
            // time.
            keep_fighting(world);
            const auto start = std::chrono::steady_clock::now();
            s.rig->advance(DT);
            if (s.viewport) {
                s.viewport->draw(s.window->renderer());
            }
            const double frame_ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            // The world and its rules time themselves inside advance, so this is read after it. It
            // is a part of frame_ms, not an addition to it: a 5 ms frame with 2 ms of logic has 3
            // ms for the rest and the drawing.
            const double logic_ms = world.combat_ms + world.rules->update_ms;
            logic_total += logic_ms;
            logic_worst = std::max(logic_worst, logic_ms);
            frame_total += frame_ms;
            frame_worst = std::max(frame_worst, frame_ms);
        }
        state.counters["logic_mean_ms"] = logic_total / FRAMES;
        state.counters["logic_worst_ms"] = logic_worst;
        state.counters["frame_mean_ms"] = frame_total / FRAMES;
        state.counters["frame_worst_ms"] = frame_worst;
    }
    state.counters["monsters"] = static_cast<double>(world.monsters.size());
    state.counters["drawn"] = s.viewport ? 1 : 0;
}

void BM_ForgedWorldEverySpawnFighting(benchmark::State& state) {
    Stage s("combat-forged");
    // load returns an error text, so an empty one means success.
    if (!s.rig->things.load(data_dir()).empty()) {
        state.SkipWithError("no forged data");
        return;
    }
    std::unique_ptr<WorldBundle> bundle;
    {
        const QuietStdout quiet;
        bundle = WorldLoader::load_now(WorldLoader::default_map_path(), &s.rig->things);
    }
    if (!bundle || !bundle->map) {
        state.SkipWithError("no forged map");
        return;
    }
    // The surface spawn point whose 81 x 81 square holds the most points.
    TilePos best{};
    // Starts below any possible count, so the first surface point is taken. If there is none, best
    // keeps its default tile.
    int most = -1;
    for (const SpawnPoint& c : bundle->spawns) {
        if (c.pos.z != 7) {
            continue;
        }
        int n = 0;
        for (const SpawnPoint& p : bundle->spawns) {
            // 40 tiles to each side and the centre make 81: a centre at x = 100 covers 60 to 140.
            // Each point counts itself too, and on a tie the earlier one stays because the test
            // below is strict.
            n += p.pos.z == c.pos.z && std::abs(p.pos.x - c.pos.x) <= 40 && std::abs(p.pos.y - c.pos.y) <= 40 ? 1 : 0;
        }
        if (n > most) {
            most = n;
            best = c.pos;
        }
    }
    ready_hero(s.rig->game, best);
    World* world = nullptr;
    {
        const QuietStdout quiet;
        // The bundle is given away here, so best and most had to be worked out from its spawn list
        // before this.
        world = s.rig->enter(std::move(bundle));
        s.rig->advance(DT);
        world->change_floor(world->walkable_near(best));
        // Fills the square that was counted above. Points that already have a monster are passed
        // over so none is spawned twice, and the loop goes by reference because spawn works on the
        // world's own entry.
        for (LiveSpawn& point : world->spawns) {
            const TilePos p = point.point.pos;
            if (!point.mob && p.z == best.z && std::abs(p.x - best.x) <= 40 && std::abs(p.y - best.y) <= 40) {
                world->spawn(point);
            }
        }
    }
    state.counters["points"] = most;
    fight(state, s, *world);
    s.rig->leave(world);
}
// One iteration is already 600 frames, so the library is kept from repeating it.
BENCHMARK(BM_ForgedWorldEverySpawnFighting)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FieldOf120MixedMonsters(benchmark::State& state) {
    Stage s("combat-field");
    test::view::load(s.rig->things);
    OtbmMap m;
    m.width = 256;
    m.height = 256;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            OtbmTile tile;
            tile.pos = TilePos{x, y, 7};
            tile.ground = test::view::GRASS;
            m.tiles.push_back(tile);
        }
    }
    m.towns = {{1, "Porto Alvorada", TilePos{5, 5, 7}}};
    auto bundle = std::make_unique<WorldBundle>();
    bundle->map = std::make_unique<MapData>();
    const auto bytes = OtbmWriter::encode(m);
    if (!bytes || !bundle->map->read_otbm(*bytes, {})) {
        state.SkipWithError("the field did not build");
        return;
    }
    // The flags come from the catalogue loaded at the top, and the map has to be read before they
    // are applied.
    bundle->map->set_item_flags(&s.rig->things);
    const TilePos hero_at{30, 30, 7};
    ready_hero(s.rig->game, hero_at);
    World* world = nullptr;
    {
        const QuietStdout quiet;
        world = s.rig->enter(std::move(bundle));
        s.rig->advance(DT);
        const char* kinds[] = {"Goblin", "Lobo", "Porco"};
        // The fixed seed gives the same sequence of offsets in every run, which keeps results
        // comparable.
        Rng rng(9);
        int made = 0;
        // The cap on tries ends the loop even if tiles or spawns keep failing, in which case there
        // are fewer than 120 monsters.
        for (int tries = 0; made < 120 && tries < 5000; ++tries) {
            // Offsets of up to 12 from 30 give 18 to 42, well inside the 60 x 60 grass.
            const TilePos at{hero_at.x + static_cast<int>(rng.randi_range(-12, 12)),
                             hero_at.y + static_cast<int>(rng.randi_range(-12, 12)), 7};
            if (at == hero_at || world->occupied.count(at) != 0) {
                continue;
            }
            LiveSpawn point;
            point.point = SpawnPoint{at, kinds[made % 3], 3, 60};
            world->spawns.push_back(std::move(point));
            Creature* c = world->spawn(world->spawns.back());
            // made does not advance here, so the next try takes the same kind and role and the mix
            // stays even.
            if (c == nullptr) {
                continue;
            }
            MonsterMeta& meta = *world->meta_of(*c);
            // Three kinds and five roles share no factor, so all 15 pairs occur, 8 times each in
            // 120. For example, made = 7 gives kinds[1], "Lobo", as a healer.
            switch (made % 5) {
                case 1:  // missile
                    meta.db.range = 4;
                    meta.db.missile = test::view::ARROW_MISSILE;
                    break;
                case 2:
                    meta.db.healer = true;
                    break;
                case 3:
                    meta.db.summon = "Porco";
                    break;
                case 4:  // a boss in its third phase
                    c->is_boss = true;
                    meta.phase = 3;
                    break;
                default:
                    break;
            }
            meta.db.cond = "veneno";
            ++made;
        }
    }
    fight(state, s, *world);
    s.rig->leave(world);
}
BENCHMARK(BM_FieldOf120MixedMonsters)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
