// Town guards, the players' stalls and the fortresses' flags that the realm announces, and the
// guild experience summed for the server.
#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/sfx.hpp"
#include "game/game.hpp"
#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "net/core/net.hpp"
#include "world/siege_flag.hpp"
#include "world/siege_flag_label.hpp"
#include "world/wire_read.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Posts guards in the towns and has them shoot a marked hero, mirrors stall and fortress records
// as creatures and flags, and reports guild experience to the server. _spawn_guards fills the list
// that _guards_think searches for a shooter. _on_shops rebuilds the stalls from each list it gets,
// while _on_siege updates existing flags in place and _refresh_flags recomputes their visibility.
// The guard and guild timers are fields that count down by dt across calls.
constexpr int GUARD_SPEED = 120;
constexpr int GUARD_OFFSET_X = 7;
constexpr int GUARD_OFFSET_Y = 3;
constexpr int STALL_LOOK = 22;
constexpr double STALL_THINK = 9999.0;
constexpr int STALL_BOUND = 3;
// Marks the keys in npcs that belong to stalls, so a rebuild can remove those and leave the other
// NPCs alone.
constexpr std::string_view STALL_PREFIX = "shop:";
// Over the ground, under the items and creatures of the rows.
constexpr int FLAG_LAYER = -5;

}  // namespace

void World::_spawn_guards() {
    for (const MapData::Town& town : map->towns()) {
        for (const int side : {-GUARD_OFFSET_X, GUARD_OFFSET_X}) {
            // A temple at (100, 50) asks for posts near (93, 53) and (107, 53), one guard on each
            // side.
            const TilePos post =
                _walkable_near(TilePos{town.temple.x + side, town.temple.y + GUARD_OFFSET_Y, town.temple.z});
            Creature* guard = _make_creature(GUARD_LOOK);
            guard->is_npc = true;
            guard->display_name = "Guarda de " + town.name;
            guard->speed = GUARD_SPEED;
            place_creature(*guard, post);
            guards.push_back(guard);
        }
    }
}

void World::_guards_think(double dt) {
    Net& online = net();
    if (!online.online() || online.my_skull < 2 || _player_dead || !map->is_protection_zone(player->tile)) {
        // Clearing the flag here makes the guards warn again on the next offence. The cooldown is
        // left as it was, so it resumes where it stopped.
        _guard_warned = false;
        return;
    }
    _guard_cd -= dt;
    if (_guard_cd > 0.0) {
        return;
    }
    // Restarted before the search, so a turn with no guard in reach also waits the full interval.
    _guard_cd = GUARD_SHOT_TIME;
    Creature* shooter = nullptr;
    int best = std::numeric_limits<int>::max();
    for (Creature* guard : guards) {
        if (guard->tile.z != player->tile.z) {
            continue;
        }
        // A guard at exactly GUARD_REACH does not shoot, and on a tie the earlier guard in the
        // list does.
        if (const int d = _dist(guard->tile, player->tile); d < GUARD_REACH && d < best) {
            best = d;
            shooter = guard;
        }
    }
    if (shooter == nullptr) {
        return;
    }
    if (!_guard_warned) {
        _guard_warned = true;
        msg(shooter->display_name + ": \"Assassino! Saia da cidade!\" Os guardas atacam quem tem marca vermelha.");
    }
    shooter->turn_to(player->tile);
    FX::missile(*view, things(), shooter->tile, player->tile, GUARD_MISSILE);
    Game& hero = game();
    // A tenth of maximum health, at least 5, then capped at what is left. A maximum of 240 gives
    // 24, 30 gives 5, and a hero with 3 left loses 3 and lands on exactly 0.
    const std::int64_t damage = std::max<std::int64_t>(hero.max_hp() / 10, 5);
    const std::int64_t real = std::min(damage, hero.hp);
    hero.hp -= real;
    player->hp = static_cast<int>(hero.hp);
    show_damage(*player, static_cast<int>(real));
    sfx().play("hurt");
    online.send_hurt(real);
    if (hero.hp <= 0) {
        _on_player_died();
    }
}

void World::_guild_xp_tick(double dt) {
    _guild_xp_cd -= dt;
    if (_guild_xp_cd > 0.0) {
        return;
    }
    _guild_xp_cd = GUILD_XP_TIME;
    Net& online = net();
    if (guild_xp >= 1.0 && online.online() && !online.my_guild.empty()) {
        // Only whole points are sent: 12.7 goes out as 12. The total restarts from zero after each
        // interval, whether or not anything was sent.
        online.guild("xp", "", static_cast<std::int64_t>(std::floor(guild_xp)));
    }
    guild_xp = 0.0;
}

void World::_on_shops(const Json& stalls) {
    for (auto it = npcs.begin(); it != npcs.end();) {
        if (!it->first.starts_with(STALL_PREFIX)) {
            ++it;
            continue;
        }
        Creature* stall = it->second;
        remove_creature(*stall);
        // The state is keyed by the creature's pointer, so it is dropped before the creature is
        // queued for freeing.
        _npc_state.erase(stall);
        stall->queue_free();
        it = npcs.erase(it);
    }
    // Anything but an array counts as an empty list, which leaves no stalls standing.
    const Json& list = stalls.is_array() ? stalls : Json::array();
    for (const Json& record : list) {
        const std::optional<TilePos> pos = wire_tile_list(record.is_object() ? json_list(record, "pos") : Json());
        const std::string owner = json_text(record, "owner");
        if (!pos || owner.empty()) {
            continue;
        }
        const std::string id = std::string(STALL_PREFIX) + owner;
        // One stall per owner: the first usable record wins and later ones are ignored.
        if (npcs.contains(id)) {
            continue;
        }
        TilePos tile = *pos;
        const bool on_hero = player != nullptr && tile == player->tile;
        // The stall moves only when another creature holds its tile. On the hero's own tile it
        // stays where the record puts it.
        if (const auto held = occupied.find(tile); !on_hero && held != occupied.end() && held->second != player) {
            tile = _walkable_near(tile, {tile}, STALL_BOUND);
        }
        Creature* stall = _make_creature(STALL_LOOK);
        stall->is_npc = true;
        stall->npc_id = id;
        stall->display_name = json_text(record, "title");
        _npc_state[stall] = NpcState{tile, STALL_THINK, true};
        stall->set_tile(tile);
        // A stall on the hero's own tile only stands there; elsewhere it takes a free tile.
        if (player == nullptr || tile != player->tile) {
            _take_tile_if_free(*stall);
        }
        stall->set_visible(tile.z == view->floor_z());
        npcs[id] = stall;
    }
    // Checked after the rebuild, so a pending talk survives if its stall was listed again and is
    // dropped if it has gone.
    if (pending_talk.starts_with(STALL_PREFIX) && !npcs.contains(pending_talk)) {
        pending_talk.clear();
    }
}

void World::_on_siege(const Json& record) {
    Json forts = Json::array();
    // Accepts either a list under "forts" or a single fort record, which is wrapped in a list so
    // that one loop serves both.
    if (record.is_object() && record.contains("forts")) {
        forts = json_list(record, "forts");
    } else if (record.is_object() && record.contains("site")) {
        forts.push_back(record);
    }
    for (const Json& fort : forts) {
        if (!fort.is_object()) {
            continue;
        }
        const std::string key = json_text(fort, "key", "bastiao");
        // Indexing creates an empty entry for a new key, which is filled just below. Later records
        // for that key reuse the same flag and label.
        SiegeFlag* flag = flags[key].get();
        if (flag == nullptr) {
            flag = view->add<SiegeFlag>();
            flag->set_z_index(FLAG_LAYER);
            flags[key] = NodeRef<SiegeFlag>(flag);
            view->add<SiegeFlagLabel>(*flag);
        }
        flag->set_fort(fort);
        const std::optional<TilePos> site = wire_tile_list(json_list(fort, "site"));
        if (site) {
            flag->set_position(Vec2{static_cast<float>(T * site->x), static_cast<float>(T * site->y)});
        }
        // A fort without a readable site keeps its flag hidden, whatever floor is in view.
        flag->set_visible(site && site->z == view->floor_z());
        flag->queue_redraw();
    }
}

// Reads each site back from the stored fort record, so flags can follow a change of floor without
// a new siege message.
void World::_refresh_flags() {
    for (const auto& [key, held] : flags) {
        if (SiegeFlag* flag = held.get()) {
            const std::optional<TilePos> site = wire_tile_list(json_list(flag->fort(), "site"));
            flag->set_visible(site && site->z == view->floor_z());
        }
    }
}

}  // namespace quelmar
