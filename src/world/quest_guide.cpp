/*
 * Works out where the main story sends the hero next and keeps a walking route, a label and a
 * compass hint for it. Each update picks an objective from the story stage, turns a goal on
 * another floor into a waypoint at a dungeon entrance, and searches the current floor's grid.
 * Grids are built once per floor, on the pool when there is one, and pass from _builds to grids
 * when finished. Until then routes come back empty, and the arrival of a grid makes the guide
 * search again.
 */
#include "world/quest_guide.hpp"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "data/main_story.hpp"
#include "data/monster_db.hpp"
#include "data/npcs.hpp"
#include "engine/thread_pool.hpp"
#include "game/game.hpp"
#include "map/map_data.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

long long sq_dist(int ax, int ay, int bx, int by) {
    // The squares are taken in 64 bits: a difference of 50000 gives 2500000000, more than a 32-bit
    // int holds.
    const long long dx = ax - bx;
    const long long dy = ay - by;
    return dx * dx + dy * dy;
}

}  // namespace

QuestGuide::QuestGuide(World& owner, ThreadPool* pool, MainQueue* queue) : world(owner), _pool(pool), _queue(queue) {}

QuestGuide::~QuestGuide() {
    // Running jobs read the map through a plain pointer, so the guide does not go away before they
    // have ended.
    for (auto& [z, build] : _builds) {
        if (build.valid()) {
            build.wait();
        }
    }
}

AStarGrid QuestGuide::build_grid(const MapData& map, int z) {
    // The floor's positions, copied under the store's lock; the tiles are then asked one by one,
    // so the main loop's writes never wait for the whole build.
    std::vector<TilePos> positions;
    map.store().for_each_tile_on_floor(z, [&](TilePos pos, auto /*ids*/) { positions.push_back(pos); });
    if (positions.empty()) {
        return AStarGrid{};
    }
    int min_x = positions.front().x;
    int max_x = min_x;
    int min_y = positions.front().y;
    int max_y = min_y;
    for (const TilePos& p : positions) {
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y);
        max_y = std::max(max_y, p.y);
    }
    // The bounds are inclusive, hence the + 1: x from 10 to 14 makes 5 columns.
    AStarGrid grid(min_x, min_y, max_x - min_x + 1, max_y - min_y + 1);
    for (int y = min_y; y <= max_y; ++y) {
        for (int x = min_x; x <= max_x; ++x) {
            // Everything starts solid, so gaps in the rectangle where the map has no tile stay
            // blocked.
            grid.set_solid(x, y, true);
        }
    }
    for (const TilePos& p : positions) {
        if (map.is_walkable(p)) {
            grid.set_solid(p.x, p.y, false);
        }
    }
    return grid;
}

// Needs an entry for z in _builds. get() blocks until the result is there and leaves the future
// spent, so the entry is erased at once.
void QuestGuide::_take(int z) {
    auto it = _builds.find(z);
    grids[z] = std::make_shared<AStarGrid>(it->second.get());
    _builds.erase(it);
    // Makes the next stage comparison in update fail, so a route that came out empty for want of
    // this grid is searched again even if the hero stands still.
    _last_stage = -1;
}

// Returns the finished grid, or null while its build is running or there is no map. It never waits
// for a pool job; without a pool or queue it builds on the spot and the caller pays the full time.
const AStarGrid* QuestGuide::grid_for(int z) {
    if (const auto found = grids.find(z); found != grids.end()) {
        return found->second.get();
    }
    if (const auto running = _builds.find(z); running != _builds.end()) {
        if (running->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return nullptr;
        }
        _take(z);
        return grids[z].get();
    }
    const MapData* map = world.map.get();
    if (map == nullptr) {
        return nullptr;
    }
    MainQueue* queue = _queue;
    // Captures the map, floor and queue by value and not the guide, so the job touches none of the
    // guide's members from another thread.
    auto work = [map, z, queue] {
        const auto start = std::chrono::steady_clock::now();
        AStarGrid grid = build_grid(*map, z);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        char line[96];
        std::snprintf(line, sizeof line, "Grade do guia (andar %d): %d ms, em segundo plano", z, static_cast<int>(ms.count()));
        // Printed by the main loop, so it never cuts another line in two.
        const std::string text = line;
        const auto print = [text] {
            std::printf("%s\n", text.c_str());
            std::fflush(stdout);
        };
        if (queue != nullptr) {
            queue->post(print);
        } else {
            print();
        }
        return grid;
    };
    if (_pool != nullptr && _queue != nullptr) {
        _builds[z] = _pool->submit(std::move(work));
        return nullptr;
    }
    // The direct result goes through a ready future too, so _take handles both ways of building.
    std::promise<AStarGrid> done;
    done.set_value(work());
    _builds[z] = done.get_future();
    _take(z);
    return grids[z].get();
}

// Blocks until no build is left; _take erases the entry it handles, which is what ends the loop.
void QuestGuide::finish_builds() {
    while (!_builds.empty()) {
        _builds.begin()->second.wait();
        _take(_builds.begin()->first);
    }
}

std::optional<QuestGuide::Objective> QuestGuide::current_objective() const {
    const Game& hero = world.game();
    const StoryStage& stage = MainStory::stage(hero.main_stage);
    const auto npc_objective = [&](std::string_view id) -> std::optional<Objective> {
        // An NPC that is not in the world gives no objective, even if the table knows it.
        const auto it = world.npcs.find(std::string(id));
        if (it == world.npcs.end()) {
            return std::nullopt;
        }
        const NpcDef* def = Npcs::NPCS.find(id);
        return Objective{it->second->tile, def != nullptr ? std::string(def->name) : it->second->display_name};
    };
    if (stage.type == "talk") {
        return npc_objective(stage.npc);
    }
    if (stage.type == "kill") {
        for (const DungeonRecord& d : world.dungeons) {
            if (d.boss_name == stage.boss) {
                return Objective{d.boss, d.boss_name};
            }
        }
        return std::nullopt;
    }
    if (stage.type != "fragments") {
        return std::nullopt;
    }
    // With enough fragments the goal is the stage's NPC; if that NPC is absent, the search for
    // missing fragments below still runs.
    if (hero.fragments_count() >= FRAGMENTS_NEEDED) {
        if (auto found = npc_objective(stage.npc)) {
            return found;
        }
    }
    const TilePos at = world.player->tile;
    std::optional<Objective> best;
    long long best_d = 0;
    for (const std::string_view fragment : MainStory::FRAGMENTS) {
        if (hero.count_item(fragment) > 0) {
            continue;
        }
        for (const DungeonRecord& d : world.dungeons) {
            const MonsterDef& boss = MonsterDB::get_def(d.boss_name);
            // A dungeon counts for a fragment only when it is the first entry of its boss's loot.
            if (boss.loot.empty() || boss.loot.front().key != fragment) {
                continue;
            }
            // Nearness is measured to the entrance, ignoring floors, while the objective is the
            // boss's tile. Entrances 3,4 and 6,0 tiles away give 25 and 36, so the first wins; a
            // tie keeps the earlier find.
            if (const long long dd = sq_dist(at.x, at.y, d.entrance_x, d.entrance_y); !best || dd < best_d) {
                best = Objective{d.boss, d.boss_name};
                best_d = dd;
            }
        }
    }
    return best;
}

// Both tiles must lie on a.z, as b.z is not looked at. An empty result can mean no way through, an
// end outside the grid or a grid not ready yet.
std::vector<GridPoint> QuestGuide::_grid_path(TilePos a, TilePos b) {
    if (grid_for(a.z) == nullptr) {
        return {};
    }
    AStarGrid& grid = *grids.at(a.z);
    if (!grid.contains(a.x, a.y) || !grid.contains(b.x, b.y)) {
        return {};
    }
    // Both ends passable for the search (the player's own cell, an NPC's post), then restored.
    const bool a_solid = grid.is_solid(a.x, a.y);
    const bool b_solid = grid.is_solid(b.x, b.y);
    grid.set_solid(a.x, a.y, false);
    grid.set_solid(b.x, b.y, false);
    std::vector<GridPoint> route = grid.find_path(GridPoint{a.x, a.y}, GridPoint{b.x, b.y});
    grid.set_solid(a.x, a.y, a_solid);
    grid.set_solid(b.x, b.y, b_solid);
    return route;
}

void QuestGuide::update(double dt, bool forced) {
    if (!enabled) {
        path.clear();
        return;
    }
    _timer -= dt;
    const TilePos at = world.player->tile;
    if (!_builds.empty()) {
        // Collects a finished build before the check below, so its reset of _last_stage takes
        // effect in this same call.
        grid_for(at.z);
    }
    const int stage = world.game().main_stage;
    // A new stage or forced searches at once. Otherwise the timer must have run out and the hero
    // must have moved; it keeps falling while he stands, so the first step after a long rest
    // searches immediately.
    if (!forced && stage == _last_stage && (_timer > 0.0 || at == _last_tile)) {
        return;
    }
    _timer = UPDATE_TIME;
    _last_tile = at;
    _last_stage = stage;

    const auto objective = current_objective();
    if (!objective) {
        path.clear();
        label.clear();
        target = NONE;
        return;
    }
    target = objective->tile;
    std::string next_label = objective->name;
    TilePos next_waypoint = target;
    if (target.z != at.z && !world.dungeons.empty()) {
        const auto nearest = [&](int x, int y) {
            const DungeonRecord* best = nullptr;
            long long best_d = 0;
            for (const DungeonRecord& d : world.dungeons) {
                if (const long long dd = sq_dist(x, y, d.entrance_x, d.entrance_y); best == nullptr || dd < best_d) {
                    best = &d;
                    best_d = dd;
                }
            }
            return best;
        };
        // From the surface the way leads to the entrance nearest the target's x and y; dungeons is
        // not empty here, so nearest returns a record.
        if (at.z == SURFACE_FLOOR) {
            const DungeonRecord* d = nearest(target.x, target.y);
            next_waypoint = TilePos{d->entrance_x, d->entrance_y, SURFACE_FLOOR};
            next_label = objective->name + " (" + d->name + ")";
        } else {
            const DungeonRecord* d = nearest(at.x, at.y);
            // Below ground the entrance's x and y are used on the hero's own floor, which keeps
            // the search on one grid.
            next_waypoint = TilePos{d->entrance_x, d->entrance_y, at.z};
            next_label = "Saia da masmorra pela escada";
        }
    }
    // An objective on another floor of a world without dungeons gets no route: it keeps its label.
    const bool reachable_floor = next_waypoint.z == at.z;
    std::vector<GridPoint> route = reachable_floor ? _grid_path(at, next_waypoint) : std::vector<GridPoint>{};
    // No way on foot across the surface: the shortest route to a reachable boat NPC takes its
    // place. Only path and label change, waypoint keeps the original goal.
    if (route.empty() && reachable_floor && at.z == SURFACE_FLOOR) {
        std::vector<GridPoint> boat_route;
        std::string boat_name;
        for (const auto& [id, npc] : world.npcs) {
            const NpcDef* def = Npcs::NPCS.find(id);
            if (def == nullptr || !def->boat || npc->tile.z != at.z) {
                continue;
            }
            std::vector<GridPoint> r = _grid_path(at, npc->tile);
            if (!r.empty() && (boat_route.empty() || r.size() < boat_route.size())) {
                boat_route = std::move(r);
                boat_name = std::string(def->name);
            }
        }
        if (!boat_route.empty()) {
            route = std::move(boat_route);
            next_label = "Pegue o barco com " + boat_name;
        }
    }
    path = std::move(route);
    waypoint = next_waypoint;
    label = next_label;
}

std::string QuestGuide::direction_text() const {
    if (path.size() < 2) {
        return "";
    }
    const TilePos at = world.player->tile;
    const double dx = path.back().x - at.x;
    const double dy = at.y - path.back().y;  // north up
    // The distance is cut to a whole number first, so 4.9 tiles count as 4.
    if (static_cast<int>(std::hypot(dx, dy)) < NEAR) {
        return "aqui perto";
    }
    static constexpr std::array<const char*, 8> NAMES{"leste", "nordeste", "norte", "noroeste",
                                                      "oeste", "sudoeste", "sul",   "sudeste"};
    const double angle = std::atan2(dy, dx);
    // Eighths of a turn, from -4 to 4, counted from east towards north. A goal 3 right and 3 down
    // gives -45 degrees, sector -1, which wraps to index 7, "sudeste".
    const int sector = static_cast<int>(std::lround(angle / (std::numbers::pi / 4.0)));
    const auto index = static_cast<std::size_t>(((sector % 8) + 8) % 8);
    return std::to_string(path.size()) + " passos a " + NAMES[index];
}

}  // namespace quelmar
