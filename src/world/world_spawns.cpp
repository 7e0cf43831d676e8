// Monsters at their spawn points: read at start-up, spawned near the player, out of sight.
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/scene_tree.hpp"
#include "game/game.hpp"
#include "map/map_view.hpp"
#include "net/core/net.hpp"
#include "world/endgame.hpp"
#include "world/monster.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr int SPOT_TRIES = 12;
constexpr int SPOT_SPREAD = 2;
constexpr double SIGHT_WAIT = 3.0;
constexpr double DORMANT_WAIT = 2.0;
constexpr double NO_SPOT_WAIT = 10.0;
constexpr double SLOW_SPAWN_MS = 20.0;
constexpr int BOSS_RADIUS = 3;
constexpr int BOSS_RESPAWN_FALLBACK = 600;
constexpr Color BOSS_NEWS{1.0f, 0.55f, 0.3f, 1.0f};

// Straight-line distance on the map plane. It ignores z, so callers compare floors themselves.
double straight(TilePos a, TilePos b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }

}  // namespace

// All points are added before the first monster is spawned. _spawn keeps the address of its
// LiveSpawn in the monster, and a later push_back could move the vector's elements and leave that
// pointer dangling. When online, the points are loaded but nothing is spawned here.
void World::_load_spawns(const std::vector<SpawnPoint>& points) {
    for (const SpawnPoint& point : points) {
        spawns.push_back(LiveSpawn{point, {}, 0.0, std::nullopt});
    }
    std::printf("Spawns: %d\n", static_cast<int>(spawns.size()));
    if (net().online()) {
        return;
    }
    for (LiveSpawn& point : spawns) {
        if (_spawn_active(point)) {
            _spawn(point);
        }
    }
}

// Bosses become spawn points with their dungeon attached, which is what _boss_allowed reads.
// Nothing is spawned yet; _spawn_tick does that later. A boss name missing from MonsterDB is
// skipped, which also keeps get_def from being asked for an unknown name.
void World::_setup_bosses() {
    for (const DungeonRecord& dungeon : dungeons) {
        if (!MonsterDB::has(dungeon.boss_name)) {
            continue;
        }
        const MonsterDef& def = MonsterDB::get_def(dungeon.boss_name);
        SpawnPoint point;
        point.pos = dungeon.boss;
        point.name = dungeon.boss_name;
        point.radius = BOSS_RADIUS;
        point.respawn = def.respawn ? static_cast<int>(*def.respawn) : BOSS_RESPAWN_FALLBACK;
        bosses.push_back(LiveSpawn{point, {}, 0.0, dungeon});
    }
}

bool World::_boss_allowed(const LiveSpawn& point) const {
    return point.dungeon && game().main_stage >= point.dungeon->requires_stage;
}

// A square around the player on the same floor, measured per axis, unlike the round sight test in
// _tick_spawn.
bool World::_spawn_active(const LiveSpawn& point) const {
    const TilePos at = player->tile;
    const TilePos p = point.point.pos;
    return p.z == at.z && std::abs(p.x - at.x) <= SPAWN_ACTIVE_RADIUS && std::abs(p.y - at.y) <= SPAWN_ACTIVE_RADIUS;
}

void World::_spawn_tick(double dt) {
    _spawned_this_frame = 0;
    for (LiveSpawn& point : spawns) {
        _tick_spawn(point, dt);
    }
    for (LiveSpawn& point : bosses) {
        // The timer of a boss that is not yet allowed stands still, because _tick_spawn is not
        // reached for it.
        if (!point.mob && _boss_allowed(point)) {
            _tick_spawn(point, dt);
        }
    }
}

// Waits until the point is empty, its timer has run out, it lies out of the player's sight and it
// is inside the active square. Sight and distance set short waits so the point is not tested again
// in each frame.
void World::_tick_spawn(LiveSpawn& point, double dt) {
    if (point.mob) {
        return;
    }
    point.timer -= dt;
    if (point.timer > 0.0) {
        return;
    }
    const TilePos p = point.point.pos;
    if (p.z == player->tile.z && straight(p, player->tile) <= SIGHT_RADIUS) {
        point.timer = SIGHT_WAIT;
        return;
    }
    if (!_spawn_active(point)) {
        point.timer = DORMANT_WAIT;
        return;
    }
    // One spawn attempt per frame spreads the cost. The timer is left at or below zero, so a point
    // turned away here tries again on the next frame. An attempt that finds no spot also uses up
    // the frame's turn.
    if (_spawned_this_frame > 0) {
        return;
    }
    ++_spawned_this_frame;
    Creature* monster = _spawn(point);
    if (monster != nullptr && monster->is_boss && monster->tile.z == player->tile.z &&
        straight(monster->tile, player->tile) < BOSS_NEWS_RADIUS) {
        msg(monster->display_name + " despertou nas profundezas!", BOSS_NEWS);
    }
}

Creature* World::_spawn(LiveSpawn& point) {
    const auto start = std::chrono::steady_clock::now();
    // The spot: free and walkable; never a hole or a ladder, where a monster would close the way.
    const TilePos home = point.point.pos;
    const auto usable = [&](TilePos tile) { return _entry_allowed(tile, nullptr, false) && !_has_floor_change(tile); };
    std::optional<TilePos> spot;
    // The home tile is taken first, even inside a protection zone; that zone is tested for the
    // random tiles alone. Those lie up to 2 tiles away on each axis, a 5 by 5 square, and 12 draws
    // may repeat a tile, so a free one can be missed. The point then waits NO_SPOT_WAIT.
    if (usable(home)) {
        spot = home;
    } else {
        for (int i = 0; i < SPOT_TRIES && !spot; ++i) {
            const TilePos tile{home.x + static_cast<int>(rng.randi_range(-SPOT_SPREAD, SPOT_SPREAD)),
                               home.y + static_cast<int>(rng.randi_range(-SPOT_SPREAD, SPOT_SPREAD)), home.z};
            if (usable(tile) && !map->is_protection_zone(tile)) {
                spot = tile;
            }
        }
    }
    if (!spot) {
        point.timer = NO_SPOT_WAIT;
        return nullptr;
    }
    const MonsterDef& def = MonsterDB::get_def(point.point.name);
    Monster* monster = _make_monster(def.look);
    monster->hp = def.hp;
    monster->max_hp = def.hp;
    monster->speed = def.speed;
    monster->is_boss = def.boss;
    monster->tint = def.tint.value_or(Color{1, 1, 1, 1});
    monster->display_name = point.point.name;
    monster->meta.db = def;
    // Points into `spawns` or `bosses`, so those vectors must not grow or shrink while monsters
    // from them are alive.
    monster->meta.spawn = &point;
    // A random start of up to half a second keeps monsters spawned together from thinking in step.
    monster->meta.think = rng.randf_range(0.0, 0.5);
    monster->meta.atk = 1.0;
    _death_links[monster] = monster->died.connect([this](Creature* c) { _on_monster_died(*c); });
    place_creature(*monster, *spot);
    // A monster on another floor than the one in view starts hidden.
    monster->set_visible(spot->z == view->floor_z());
    monsters.push_back(monster);
    point.mob = NodeRef<Creature>(monster);
    if (_autowalk) {
        if (const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            ms > SLOW_SPAWN_MS) {
            std::printf("SPAWN LENTO %s: %.1f ms\n", point.point.name.c_str(), ms);
        }
    }
    return monster;
}

// The target and the world's lists let go of the monster before queue_free, so later code does not
// find it there. The death link stored by _spawn is dropped under the same pointer.
void World::remove_monster(Creature& monster) {
    if (target.is(&monster)) {
        set_target(nullptr);
    }
    remove_creature(monster);
    monsters.erase(std::remove(monsters.begin(), monsters.end(), &monster), monsters.end());
    _death_links.erase(&monster);
    monster.queue_free();
}

}  // namespace quelmar
