// Who stands where, who may step where, and the story NPCs at their posts.
#include <algorithm>
#include <cstdlib>

#include "data/npcs.hpp"
#include "engine/scene_tree.hpp"
#include "map/map_view.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Keeps the occupied map, which links a tile to the creature standing on it, and decides from it
// and the map who may enter a tile. _entry_allowed is the shared gate: can_enter uses it with
// spoken refusals, while searches such as _walkable_near use it silently. Story NPCs are spawned
// on a free tile near their town's temple, registered through place_creature, and then stroll
// around that post on random timers.
constexpr int NPC_SPEED = 120;
constexpr int NPC_WANDER = 2;
constexpr std::array<std::array<int, 2>, 4> WANDER_DIRS{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};

}  // namespace

// Counts steps with diagonals costing one, so (0,0) to (3,2) is 3. Floors are ignored, so callers
// must compare z themselves.
int World::_dist(TilePos a, TilePos b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

bool World::_has_floor_change(TilePos tile) const {
    const std::vector<MapData::Id> ids = map->get_tile(tile);
    return std::any_of(ids.begin(), ids.end(), [](MapData::Id id) { return id == HOLE || id == LADDER; });
}

bool World::_near_temple(TilePos tile) const {
    return std::any_of(map->towns().begin(), map->towns().end(), [&](const MapData::Town& town) {
        return town.temple.z == tile.z && std::abs(town.temple.x - tile.x) <= TEMPLE_RADIUS &&
               std::abs(town.temple.y - tile.y) <= TEMPLE_RADIUS;
    });
}

bool World::can_enter(TilePos tile, const Creature* creature) { return _entry_allowed(tile, creature, true); }

// Tests run from occupancy through the special rules to plain walkability, and the first failure
// decides. A null creature skips the rules tied to who is moving, but any occupant still blocks
// it. Pass speak as false when probing tiles, or a search would send the player refusal messages.
bool World::_entry_allowed(TilePos tile, const Creature* creature, bool speak) {
    if (const auto it = occupied.find(tile); it != occupied.end() && it->second != creature) {
        return false;
    }
    const bool is_player = creature != nullptr && creature == player;
    Net& online = net();
    if (is_player && !online.eco().house_allows(tile)) {
        if (speak) {
            _refusal("Esta casa é de outro jogador. Só o dono e os convidados entram.");
        }
        return false;
    }
    // Monsters are kept out of protection zones here; NPCs are exempt because their posts lie
    // around temples.
    if (creature != nullptr && !is_player && !creature->is_npc && map->is_protection_zone(tile)) {
        return false;
    }
    // Only crossing into the temple area is refused: a marked player already inside can still move
    // about there and leave.
    if (is_player && online.online() && online.my_skull >= 2 && _near_temple(tile) && !_near_temple(player->tile)) {
        if (speak) {
            _refusal("Os sacerdotes não deixam assassinos entrarem no templo. Tire a marca vermelha primeiro.");
        }
        return false;
    }
    // Holes and ladders are closed to everyone but the player, whose floor changes are handled
    // after the step.
    if (creature != nullptr && !is_player && _has_floor_change(tile)) {
        return false;
    }
    return map->is_walkable(tile);
}

void World::_refusal(const std::string& text) {
    const std::int64_t now = tree() != nullptr ? tree()->clock().ticks_ms() : 0;
    // A suppressed refusal doesn't renew the timer, so repeated bumping still shows a message once
    // the interval has passed. The first refusal passes because no time is stored yet.
    if (_last_refusal_ms && now - *_last_refusal_ms <= REFUSAL_THROTTLE_MS) {
        return;
    }
    _last_refusal_ms = now;
    msg(text);
}

// Puts a creature on a tile outright, updating both its own tile and the map. The old entry is
// erased only if it still names this creature, since another may have taken that tile meanwhile.
void World::place_creature(Creature& creature, TilePos tile) {
    if (const auto it = occupied.find(creature.tile); it != occupied.end() && it->second == &creature) {
        occupied.erase(it);
    }
    creature.set_tile(tile);
    occupied[tile] = &creature;
}

// Unlike place_creature, this leaves creature.tile alone. It must run while that field still holds
// the old tile, or the old entry won't be found and stays behind.
void World::move_creature(Creature& creature, TilePos tile) {
    if (const auto it = occupied.find(creature.tile); it != occupied.end() && it->second == &creature) {
        occupied.erase(it);
    }
    occupied[tile] = &creature;
}

void World::remove_creature(Creature& creature) {
    if (const auto it = occupied.find(creature.tile); it != occupied.end() && it->second == &creature) {
        occupied.erase(it);
    }
}

// Searches growing squares, k from 0 to bound - 1, so the point itself is tried first. Entry is
// judged as for the player, and tiles with a hole or ladder are refused. When nothing fits it
// returns point, even if point is in avoid, so callers can't take the result as free.
TilePos World::_walkable_near(TilePos point, const std::vector<TilePos>& avoid, int bound) {
    for (int k = 0; k < bound; ++k) {
        for (int y = point.y - k; y <= point.y + k; ++y) {
            for (int x = point.x - k; x <= point.x + k; ++x) {
                const TilePos tile{x, y, point.z};
                if (std::find(avoid.begin(), avoid.end(), tile) != avoid.end()) {
                    continue;
                }
                if (_entry_allowed(tile, player, false) && !_has_floor_change(tile)) {
                    return tile;
                }
            }
        }
    }
    return point;
}

void World::_refresh_visibility() {
    const int shown = view->floor_z();
    for (Creature* monster : monsters) {
        monster->set_visible(monster->tile.z == shown);
    }
    for (const auto& [id, npc] : npcs) {
        npc->set_visible(npc->tile.z == shown);
    }
    for (Creature* guard : guards) {
        guard->set_visible(guard->tile.z == shown);
    }
    for (const auto& [peer, held] : remotes) {
        if (Creature* c = held.get()) {
            _remote_visibility(*c);
        }
    }
    _refresh_flags();
}

void World::_spawn_npcs() {
    for (const NpcDef& def : Npcs::NPCS) {
        const auto town = map->town_temple(def.city);
        if (!town) {
            continue;
        }
        // The tile found becomes the NPC's home, the centre its later strolls are measured from.
        const TilePos post = _walkable_near(TilePos{town->x + def.offset[0], town->y + def.offset[1], town->z});
        Creature* npc = _make_creature(def.look);
        npc->is_npc = true;
        npc->npc_id = std::string(def.id);
        npc->display_name = std::string(def.name);
        npc->speed = NPC_SPEED;
        // A random first delay keeps the NPCs from all acting on the same tick.
        _npc_state[npc] = NpcState{post, rng.randf_range(0.0, 3.0), false};
        place_creature(*npc, post);
        npcs[npc->npc_id] = npc;
    }
}

// Needs player to be set. NPCs marked stall are skipped before their timer is touched, so they
// neither turn nor walk.
void World::_npcs_think(double dt) {
    for (const auto& [id, npc] : npcs) {
        NpcState& state = _npc_state[npc];
        if (state.stall) {
            continue;
        }
        state.think -= dt;
        if (state.think > 0.0) {
            continue;
        }
        state.think = rng.randf_range(2.0, 5.0);
        if (npc->moving) {
            continue;
        }
        // A hero within two tiles on the same floor is faced instead of walked away from.
        if (player->tile.z == npc->tile.z && _dist(player->tile, npc->tile) <= NPC_WANDER) {
            npc->turn_to(player->tile);
            continue;
        }
        const auto& step = WANDER_DIRS[static_cast<std::size_t>(rng.randi_range(0, 3))];
        const TilePos next{npc->tile.x + step[0], npc->tile.y + step[1], npc->tile.z};
        // The limit is measured from home, not from the current tile, so strolls can't drift: two
        // tiles east of home, another step east is dropped.
        if (_dist(next, state.home) <= NPC_WANDER) {
            npc->try_step(step[0], step[1]);
        }
    }
}

}  // namespace quelmar
