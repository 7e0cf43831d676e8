// Path finding for chases and clicks, what follows each of the player's steps (holes, ladders,
// dungeon gates, the home town), the headquarters recall, the surface under upper floors, the
// footsteps and the music of the place.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>

#include "audio/music.hpp"
#include "audio/sfx.hpp"
#include "data/houses.hpp"
#include "data/monster_db.hpp"
#include "data/regions.hpp"
#include "engine/scene_tree.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "map/map_view.hpp"
#include "net/core/net.hpp"
#include "net/pve/pve.hpp"
#include "net/realm/realm.hpp"
#include "world/quest_guide.hpp"
#include "world/world.hpp"
#include "world/endgame.hpp"
#include "world/world_secrets.hpp"

namespace quelmar {

namespace {

// Finds routes for chasing monsters and clicked tiles, and runs what follows when the player
// arrives on a tile. _on_player_stepped is the centre of the second part: it updates sound, views
// and network, then lets the endgame, the secrets and finally _floor_rules react, the last of
// which may move the hero to another floor through change_floor. Path searches share the occupied
// map and the silent form of _entry_allowed, so a route obeys the same entry rules as a real step.
// A larger z is deeper underground.
constexpr Color UNDERLAY_TINT{0.45f, 0.45f, 0.52f, 1.0f};
constexpr Color WARNING{1.0f, 0.55f, 0.35f, 1.0f};
constexpr int DEEP_FLOOR = 9;
constexpr double STEP_VARIATION = 0.06;
constexpr double STEP_DB_A = -9.0;
constexpr double STEP_DB_B = -10.5;

// Expansion order of the breadth-first search: E, W, S, N, SE, SW, NE, NW.
constexpr std::array<World::Step, 8> NEIGHBOURS{
    {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}}};

// The table is built once, on the first call. It holds single ids that step_sound looks up before
// its ranges.
const std::map<int, std::string_view>& ground_sounds() {
    static const std::map<int, std::string_view> table = [] {
        std::map<int, std::string_view> t;
        t[116] = "step_mud";
        for (const int id : {126, 127, 128, 133, 151}) {
            t[id] = "step_sand";
        }
        for (const int id : {145, 175, 190, 200, 201, 202}) {
            t[id] = "step_snow";
        }
        for (const int id : {143, 144, 162}) {
            t[id] = "step_ash";
        }
        for (const int id : {166, 167, 168, 173, 183}) {
            t[id] = "step_wood";
        }
        return t;
    }();
    return table;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 10> BIOME_MUSIC{{
    {"meadow", "campo"},
    {"plains", "campo"},
    {"forest", "floresta"},
    {"coast", "costa"},
    {"desert", "deserto"},
    {"swamp", "pantano"},
    {"mountain", "montanha"},
    {"snow", "neve"},
    {"volcano", "vulcao"},
    {"abyss", "abismo"},
}};

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

// Tries cheap direct steps before paying for a search. From (5,5) to (8,3) it tries (1,-1), then
// (1,0), then (0,-1), and returns the first one allowed; if all fail, _find_path looks for a way
// round. The mover is whoever stands on from, so the entry rules fit that creature. An empty Step
// means there is no move to make.
World::Step World::_next_step_towards(TilePos from, TilePos to) {
    const auto occupant = occupied.find(from);
    const Creature* mover = occupant != occupied.end() ? occupant->second : nullptr;
    const Step d{sign(to.x - from.x), sign(to.y - from.y)};
    std::vector<Step> tries{d};
    if (d.x != 0 && d.y != 0) {
        tries.push_back(Step{d.x, 0});
        tries.push_back(Step{0, d.y});
    }
    for (const Step s : tries) {
        if (s.none()) {
            continue;
        }
        const TilePos at{from.x + s.x, from.y + s.y, from.z};
        // The target's own tile is never offered as a step, since a chase ends beside it.
        if (at == to) {
            continue;
        }
        // A diagonal needs both tiles flanking it to be walkable, so nobody cuts a wall corner.
        // Creatures on those tiles don't matter, as only the map is asked.
        if (s.x != 0 && s.y != 0 &&
            (!map->is_walkable(TilePos{from.x + s.x, from.y, from.z}) ||
             !map->is_walkable(TilePos{from.x, from.y + s.y, from.z}))) {
            continue;
        }
        if (_entry_allowed(at, mover, false)) {
            return s;
        }
    }
    // The route leaves out the starting tile, so its front is the very next tile and the
    // difference is one step.
    const std::vector<TilePos> route = _find_path(from, to, true, CHASE_BOUND);
    if (route.empty()) {
        return Step{};
    }
    return Step{route.front().x - from.x, route.front().y - from.y};
}

// Breadth-first search inside a square of bound tiles each way round from. Each step costs the
// same, so the first hit has the fewest steps possible within that square. The result runs from
// the first step to the end tile, without the start. It is empty when the goal can't be reached,
// lies on another floor or equals the start, and also when adjacent is set and the start is
// already beside the goal.
std::vector<TilePos> World::_find_path(TilePos from, TilePos to, bool adjacent, int bound) {
    if (from == to || to.z != from.z || bound < 0) {
        return {};
    }
    const auto occupant = occupied.find(from);
    const Creature* mover = occupant != occupied.end() ? occupant->second : nullptr;
    const int side = 2 * bound + 1;
    // Rows of the square are laid end to end. With bound 2 and from (10,10), side is 5 and tile
    // (11,9) gets 1 * 5 + 3 = 8.
    const auto index = [&](int x, int y) {
        return static_cast<std::size_t>(y - from.y + bound) * static_cast<std::size_t>(side) +
               static_cast<std::size_t>(x - from.x + bound);
    };
    // Per cell: -2 not reached, -1 the start, else the predecessor's index.
    std::vector<int> came(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), -2);
    // Per cell: 0 unknown, 1 walkable, 2 not; the map is asked once per tile.
    std::vector<std::uint8_t> walk(came.size(), 0);
    const auto walkable = [&](int x, int y) {
        // Tiles outside the square have no slot in the cache, so they must not reach index.
        if (std::abs(x - from.x) > bound || std::abs(y - from.y) > bound) {
            return map->is_walkable(TilePos{x, y, from.z});
        }
        std::uint8_t& w = walk[index(x, y)];
        if (w == 0) {
            w = map->is_walkable(TilePos{x, y, from.z}) ? 1 : 2;
        }
        return w == 1;
    };
    std::deque<std::pair<int, int>> queue;
    came[index(from.x, from.y)] = -1;
    queue.emplace_back(from.x, from.y);
    std::optional<std::pair<int, int>> end;
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        const TilePos here{x, y, from.z};
        if (here == to || (adjacent && _dist(here, to) <= 1)) {
            end = std::make_pair(x, y);
            break;
        }
        for (const Step s : NEIGHBOURS) {
            const int nx = x + s.x;
            const int ny = y + s.y;
            if (std::abs(nx - from.x) > bound || std::abs(ny - from.y) > bound || came[index(nx, ny)] != -2) {
                continue;
            }
            if (s.x != 0 && s.y != 0 && (!walkable(x + s.x, y) || !walkable(x, y + s.y))) {
                continue;
            }
            const TilePos next{nx, ny, from.z};
            const bool goal = next == to;
            // The goal only has to be walkable, so a tile with a creature on it can still be a
            // destination. Tiles on the way must pass the mover's entry rules.
            if (goal ? !walkable(nx, ny) : !_entry_allowed(next, mover, false)) {
                continue;
            }
            // Marking a cell when it is queued, not when it is taken out, keeps it from being
            // queued twice.
            came[index(nx, ny)] = static_cast<int>(index(x, y));
            queue.emplace_back(nx, ny);
        }
    }
    if (!end) {
        return {};
    }
    std::vector<TilePos> route;
    // Follows predecessors back to the start, whose -1 ends the loop before it is added, hence the
    // reversal below. Index 8 from the example above decodes to x = 10 - 2 + 3 = 11 and y = 10 - 2
    // + 1 = 9.
    for (int at = static_cast<int>(index(end->first, end->second)); came[static_cast<std::size_t>(at)] != -1;
         at = came[static_cast<std::size_t>(at)]) {
        route.push_back(TilePos{from.x - bound + at % side, from.y - bound + at / side, from.z});
    }
    std::reverse(route.begin(), route.end());
    return route;
}

// Near clicks use the search that sees creatures. Far ones use the guide's grid for that floor
// when there is one, and otherwise the same search with a wider bound.
std::vector<TilePos> World::_click_path(TilePos tile) {
    if (_dist(tile, player->tile) <= CLICK_NEAR) {
        return _find_path(player->tile, tile, false, PATH_BOUND);
    }
    const AStarGrid* ready = guide ? guide->grid_for(tile.z) : nullptr;
    if (ready == nullptr) {
        return _find_path(player->tile, tile, false, FAR_PATH_BOUND);
    }
    const TilePos at = player->tile;
    if (!ready->contains(at.x, at.y) || !ready->contains(tile.x, tile.y) || ready->is_solid(tile.x, tile.y)) {
        return {};
    }
    // The grid ignores creatures: a step refused on the way clears the path.
    AStarGrid& grid = *guide->grids.at(tile.z);
    // The hero's tile may be marked solid in the grid, which would spoil it as a start. It is
    // opened for this one search and then put back, because the grid belongs to the guide.
    const bool own_solid = grid.is_solid(at.x, at.y);
    grid.set_solid(at.x, at.y, false);
    const std::vector<GridPoint> route = grid.find_path(GridPoint{at.x, at.y}, GridPoint{tile.x, tile.y});
    grid.set_solid(at.x, at.y, own_solid);
    std::vector<TilePos> tiles;
    // Starts at 1 because the first point of the route is the hero's own tile.
    for (std::size_t i = 1; i < route.size(); ++i) {
        tiles.push_back(TilePos{route[i].x, route[i].y, tile.z});
    }
    return tiles;
}

void World::toggle_guide() {
    Game& hero = game();
    hero.guide_on = !hero.guide_on;
    if (guide) {
        guide->enabled = hero.guide_on;
        guide->update(0.0, true);
    }
    msg(std::string("Guia de missão ") + (hero.guide_on ? "ligado" : "desligado") + " (tecla G).");
}

// The order of tests matters. An empty tile gives no name, which _play_step treats as silence, and
// a mount hides the ground altogether. Single ids come before ranges: 151 lies within 146 to 189
// but sounds as sand from the table, while 150 falls through to stone.
std::string World::step_sound(TilePos tile) const {
    const std::vector<MapData::Id> ids = map->get_tile(tile);
    if (ids.empty()) {
        return "";
    }
    if (!game().mount.empty()) {
        return "step_mount";
    }
    const int ground = static_cast<int>(ids.front());
    if (const auto it = ground_sounds().find(ground); it != ground_sounds().end()) {
        return std::string(it->second);
    }
    if (ground >= 101 && ground <= 125) {
        return "step_grass";
    }
    if (ground >= 191 && ground <= 199) {
        return "step_wood";
    }
    if (ground == 134 || (ground >= 146 && ground <= 189)) {
        return "step_stone";
    }
    return "step_dirt";
}

void World::_play_step(TilePos tile) {
    if (!settings().footsteps) {
        return;
    }
    const std::string sound = step_sound(tile);
    if (sound.empty()) {
        return;
    }
    // The foot changes only when a step is actually played, so the two volumes alternate without
    // gaps.
    _left_foot = !_left_foot;
    sfx().play(sound, STEP_VARIATION, _left_foot ? STEP_DB_A : STEP_DB_B);
}

// The first match wins, so a targeted boss or an arena outranks the place, and depth outranks town
// and biome. A tile outside every region sounds as coast, and a biome missing from the table as
// meadow.
std::string World::music_mood() const {
    const TilePos at = player->tile;
    for (const Creature* monster : monsters) {
        // Aggressive bosses join once monsters think.
        if (monster->is_boss && !monster->dead && monster->tile.z == at.z && _dist(monster->tile, at) <= BOSS_MUSIC_RADIUS &&
            target.get() == monster) {
            return "chefe";
        }
    }
    if (!_services.net.realm().arena_kind().empty()) {
        return "chefe";
    }
    if (at.z == RIFT_FLOOR) {
        return "abismo";
    }
    if (at.z > SURFACE_FLOOR) {
        return "masmorra";
    }
    if (map->is_protection_zone(at)) {
        return "cidade";
    }
    const int region = region_at(at);
    if (region < 0) {
        return "costa";
    }
    const std::string_view biome = Regions::region(region).biome;
    for (const auto& [key, mood] : BIOME_MUSIC) {
        if (key == biome) {
            return std::string(mood);
        }
    }
    return "campo";
}

// The mood is worked out once per MUSIC_TICK instead of each frame, so a change of place may be
// heard up to one interval late.
void World::_music_tick(double dt) {
    _music_cd -= dt;
    if (_music_cd > 0.0) {
        return;
    }
    _music_cd = MUSIC_TICK;
    music().set_mood(music_mood());
}

void World::_on_player_stepped(Creature& creature) {
    const TilePos at = creature.tile;
    _play_step(at);
    view->update_view(at.x, at.y);
    view->update_roof(at);
    if (hud != nullptr) {
        hud->reveal(at);
    }
    net().send_move(at, static_cast<int>(creature.dir));
    // The endgame can claim the step by returning true, and then neither the secrets nor the floor
    // rules see it.
    if (endgame != nullptr && endgame->on_step(at)) {
        return;
    }
    if (view_below != nullptr && view_below->is_visible()) {
        view_below->update_view(at.x, at.y);
    }
    if (secrets != nullptr) {
        secrets->on_step(at);
    }
    // Comes last because it may move the hero to another floor, while the calls above describe the
    // tile just entered.
    _floor_rules(at);
}

// Handles one arrival in the order hole, ladder, town. A hole or ladder that is used ends the
// call, so the zone label isn't touched by it.
void World::_floor_rules(TilePos at) {
    const std::vector<MapData::Id> ids = map->get_tile(at);
    const auto holds = [&ids](int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    Game& hero = game();
    const auto go_down = [&] {
        const TilePos below{at.x, at.y, at.z + 1};
        // The tile straight below is passed as one to avoid, so the hero lands beside it.
        // _walkable_near also skips holes and ladders, though it falls back to that same tile when
        // nothing else fits.
        change_floor(_walkable_near(below, {below}));
    };
    // Holes above the surface are plain drops with no story or room checks.
    if (holds(HOLE) && at.z < SURFACE_FLOOR) {
        go_down();
        return;
    }
    if (holds(HOLE)) {
        const DungeonRecord dungeon = _dungeon_at(at);
        // A hole that belongs to no dungeon asks for stage 0. A refusal leaves the hero standing
        // on the hole, and the check runs again the next time they step onto it.
        if (hero.main_stage < (dungeon.empty() ? 0 : dungeon.requires_stage)) {
            msg("Uma barreira de energia sela a entrada. A história ainda não chegou aqui: siga a missão principal.");
            return;
        }
        Net& online = net();
        const int down = at.z + 1;
        if (online.online() && down == 8) {
            // A non-empty answer is both the refusal and the text shown to the player.
            if (const std::string refusal = online.realm().room_blocked(at); !refusal.empty()) {
                msg(refusal);
                return;
            }
        }
        // The order of the tests keeps the boss lookup from running for a hole without a dungeon.
        if (online.online() && down >= DEEP_FLOOR && !dungeon.empty() && MonsterDB::get_def(dungeon.boss_name).final) {
            if (const std::string holder = online.pve().final_busy_for_me(); !holder.empty()) {
                msg("A sala de " + dungeon.boss_name + " está ocupada pelo grupo de " + holder +
                    ". Espere eles saírem (ou entre no grupo deles).");
                return;
            }
        }
        go_down();
        if (dungeon.empty()) {
            return;
        }
        // The floor is read from player after the descent, because at still holds the tile of the
        // hole.
        if (player->tile.z >= DEEP_FLOOR) {
            msg("Andar 2 de " + dungeon.name + ". O chefe espera no fundo.");
            if (hud != nullptr) {
                hud->banner(dungeon.name + " — andar 2");
            }
        } else {
            msg("Você entrou em " + dungeon.name + " (nível recomendado " + std::to_string(dungeon.lvl) + ").",
                hero.level < dungeon.lvl ? WARNING : Color{1, 1, 1, 1});
            if (hud != nullptr) {
                hud->banner(dungeon.name);
            }
        }
        return;
    }
    // Below the surface a ladder always climbs. On the surface or higher it needs a tile directly
    // overhead, otherwise the step goes on to the zone rules.
    if (holds(LADDER) && (at.z > SURFACE_FLOOR || map->has_tile(TilePos{at.x, at.y, at.z - 1}))) {
        const TilePos above{at.x, at.y, at.z - 1};
        change_floor(_walkable_near(above, {above}));
        msg(player->tile.z == SURFACE_FLOOR ? "Você voltou à superfície." : "Você subiu um andar.");
        return;
    }
    if (map->is_protection_zone(at)) {
        const std::string town = _town_name(at);
        if (!town.empty() && town != hero.home_city) {
            hero.home_city = town;
            // The respawn point changes only if the map knows this town's temple; otherwise temple
            // keeps its earlier value.
            if (const auto t = map->town_temple(town)) {
                temple = *t;
            }
            msg("Você agora renasce em " + town + ".");
        }
        if (hud != nullptr) {
            hud->set_zone(town);
        }
        return;
    }
    if (hud != nullptr) {
        hud->set_zone("");
    }
}

// Returns an empty string on success, otherwise the reason to show the player. The checks change
// nothing, so a refused recall doesn't start the cooldown.
std::string World::recall_hq(const std::string& house_id) {
    const HouseDef& house = Houses::by_id(house_id);
    if (house.id.empty()) {
        return "A sede não existe mais.";
    }
    if (_player_dead || player->dead) {
        return "Você está morto.";
    }
    const std::int64_t now = _now_ms();
    if ((last_damage_ms && now - *last_damage_ms < RECALL_COMBAT_MS) || target.get() != nullptr) {
        return "Saia do combate primeiro.";
    }
    if (player->tile.z >= RIFT_FLOOR || net().duel_with != 0) {
        return "Não dá para voltar à sede daqui.";
    }
    if (_last_recall_ms && now - *_last_recall_ms < RECALL_COOLDOWN_MS) {
        // Whole seconds plus one, so the wait never reads as zero: 4500 ms left gives 5, and 300
        // ms gives 1.
        const auto left = static_cast<int>((RECALL_COOLDOWN_MS - (now - *_last_recall_ms)) / 1000) + 1;
        return "Volta à sede disponível em " + std::to_string(left) + " s.";
    }
    // _hq_landing falls back to the first inside tile, so the list must not be empty beyond this
    // point.
    if (house.inside.empty()) {
        return "A sede não existe mais.";
    }
    _last_recall_ms = now;
    const TilePos land = _hq_landing(house);
    change_floor(land);
    msg("Você voltou à sede da guilda.");
    return "";
}

// Prefers a tile the player may enter, then one that is merely walkable though perhaps occupied,
// then the first in the list. Needs house.inside to hold at least one tile.
TilePos World::_hq_landing(const HouseDef& house) {
    const auto tile_of = [&house](const GridPoint& p) { return TilePos{p.x, p.y, house.z}; };
    const auto enterable = std::find_if(house.inside.begin(), house.inside.end(),
                                        [&](const GridPoint& p) { return _entry_allowed(tile_of(p), player, false); });
    if (enterable != house.inside.end()) {
        return tile_of(*enterable);
    }
    const auto walkable = std::find_if(house.inside.begin(), house.inside.end(),
                                       [&](const GridPoint& p) { return map->is_walkable(tile_of(p)); });
    return tile_of(walkable != house.inside.end() ? *walkable : house.inside.front());
}

// Shows the surface as a tinted layer while the hero is above it, and hides that layer on the
// surface or underground. The view is made on first need and kept, so later calls only show, hide
// or move it.
void World::_sync_below(TilePos tile) {
    if (tile.z >= SURFACE_FLOOR) {
        if (view_below != nullptr) {
            view_below->hide();
        }
        return;
    }
    if (view_below == nullptr) {
        view_below = add<MapView>(things(), _tileset);
        // One z index lower than the main view, so the floor the hero stands on is drawn over it.
        view_below->set_z_index(view->z_index() - 1);
        view_below->set_map(map.get());
        view_below->set_modulate(UNDERLAY_TINT);
        view_below->set_roofs_enabled(false);
    }
    view_below->show();
    // The layer shows the surface itself, even when the hero is several floors up.
    view_below->set_floor(SURFACE_FLOOR);
    view_below->update_view(tile.x, tile.y);
}

}  // namespace quelmar
