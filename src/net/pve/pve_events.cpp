// The world events the server runs for everyone online (a world boss, an invasion of a city),
// the region lookups they place them with, and the temporary monsters of game masters and test
// servers.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>

#include "data/regions.hpp"
#include "data/world_events.hpp"
#include "map/map_data.hpp"
#include "net/core/net.hpp"
#include "net/pve/pve_calls.hpp"
#include "net/pve/pve_server.hpp"

namespace quelmar {

// Keeps at most one world boss and one invasion running, in wb and inv. _tick_events counts down
// to a start and ends what outlives its time; _event_mob_died handles kills, and _event_state
// tells a single peer what is going on. Monsters made here have spawn index -1, so no spawn point
// brings them back. Those of game masters and test servers also get an end time and an entry in
// _temporary.
int PveServer::_region_at(const TilePos& tile) const { return _net().world_info.region_at(tile); }

// Draws random tiles in a square round the region's centre on floor 7. The square can reach into a
// neighbouring region, hence the region check on each tile. An x of -1 means failure: an unknown
// region, or no free tile within SPOT_TRIES draws.
TilePos PveServer::_spot_in_region(int region) {
    const auto& centers = _net().world_info.region_centers();
    if (region < 0 || static_cast<std::size_t>(region) >= centers.size()) {
        return TilePos{-1, -1, -1};
    }
    const auto [cx, cy] = centers[static_cast<std::size_t>(region)];
    for (int attempt = 0; attempt < SPOT_TRIES; ++attempt) {
        const TilePos tile{cx + static_cast<int>(rng.randi_range(-WorldEvents::SPOT_SPREAD, WorldEvents::SPOT_SPREAD)),
                           cy + static_cast<int>(rng.randi_range(-WorldEvents::SPOT_SPREAD, WorldEvents::SPOT_SPREAD)), 7};
        if (in_map_range(tile) && _region_at(tile) == region && _free(tile)) {
            return tile;
        }
    }
    return TilePos{-1, -1, -1};
}

void PveServer::_tick_events(double dt, const std::vector<Active>& active) {
    // The timers count only time with someone in the world.
    if (active.empty()) {
        return;
    }
    const double t = now();
    if (wb.empty()) {
        wb_timer -= dt;
        if (wb_timer <= 0.0) {
            _start_wb();
        }
    } else if (t >= wb.until) {
        // Copied first, because resetting wb clears the name the broadcast still needs.
        const std::string name = wb.name;
        if (mobs.contains(wb.id)) {
            _remove_mob(wb.id, false);
        }
        wb = WorldBossState{};
        _broadcast_event(ServerEvent::wb_end(name, false, {}));
    }
    if (inv.empty()) {
        inv_timer -= dt;
        if (inv_timer <= 0.0) {
            _start_inv();
        }
    } else if (t >= inv.until) {
        _end_inv(false);
    }
}

void PveServer::_start_wb() {
    // Armed before the early returns, so a start that fails waits another 40 to 70 minutes instead
    // of trying again on the next tick.
    wb_timer = rng.randf_range(40.0 * 60.0, 70.0 * 60.0);
    const auto& bosses = WorldEvents::WORLD_BOSSES;
    const WorldBossDef& row = bosses[static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(bosses.size()) - 1))];
    if (row.regions.empty() || !MonsterDB::has(row.name)) {
        return;
    }
    const int region = row.regions[static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(row.regions.size()) - 1))];
    const TilePos spot = _spot_in_region(region);
    if (spot.x < 0) {
        return;
    }
    const std::string name(row.name);
    // The kind "wb" also makes _new_mob flag the monster as a boss, whatever its definition says.
    wb.id = _new_mob(name, spot, -1, spot, 6, MobExtras{{1.0, 1.0, 1.0, 1.0}, "wb", ""});
    wb.name = name;
    wb.until = now() + WORLD_BOSS_LIFE;
    wb.region = std::string(Regions::region(region).name);
    std::cout << "SERVIDOR chefe mundial " << name << " em " << to_text(spot) << std::endl;
    _broadcast_event(ServerEvent::wb_start(name, wb.region, spot, false));
}

// Picks the city with the most players near its temple, fits the invaders to those players' mean
// level and sets them in a ring 20 to 30 tiles from the temple. The floor is ignored when
// counting, so players above or below the city count too.
void PveServer::_start_inv() {
    inv_timer = rng.randf_range(45.0 * 60.0, 90.0 * 60.0);
    const MapData& map = _map();
    const std::vector<int> peers = _in_world();
    const auto near_count = [&](const TilePos& city) {
        int count = 0;
        for (const int peer : peers) {
            const TilePos& p = _net()._p(peer)->pos;
            count += std::max(std::abs(p.x - city.x), std::abs(p.y - city.y)) <= CITY_R ? 1 : 0;
        }
        return count;
    };
    std::string city;
    TilePos city_tile;
    // Starts below zero so that a city with nobody near can still be chosen.
    int most = -1;
    for (const CityDef& row : Regions::CITIES) {
        const std::optional<TilePos> temple = map.town_temple(row.name);
        if (!temple) {
            continue;
        }
        const int count = near_count(*temple);
        // A tie passes to the later city with a chance of 0.3. With three cities all tied, the
        // first keeps it at 0.7 * 0.7 = 0.49, the second gets 0.21 and the third 0.3.
        if (count > most || (count == most && rng.chance(0.3))) {
            most = count;
            city = std::string(row.name);
            city_tile = *temple;
        }
    }
    if (city.empty()) {
        return;
    }
    // The mean of the levels near the city, each held to the game's range and summed in 64 bits.
    std::int64_t sum = 0;
    int n = 0;
    for (const int peer : peers) {
        const PeerRecord& r = *_net()._p(peer);
        if (std::max(std::abs(r.pos.x - city_tile.x), std::abs(r.pos.y - city_tile.y)) <= CITY_R) {
            sum += _held_level(r.level);
            ++n;
        }
    }
    // Levels 50, 80 and 81 give 211 / 3 = 70. With nobody near, n is 0 and the level is 20, which
    // also avoids the division.
    const int level = static_cast<int>(std::clamp<std::int64_t>(n > 0 ? sum / n : 20, 10, 140));
    const auto kinds = WorldEvents::invaders(level);
    // Level 70 gives 1.75 for hp, damage and the first reward multiplier. The floor of 0.6 holds
    // up to level 24, and 3.5 is reached at level 140.
    const double m = std::clamp(level / 40.0, 0.6, 3.5);
    const int attempts = WorldEvents::INVASION_ATTEMPTS + 2 * std::min(n, 6);
    std::vector<int> ids;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const double angle = rng.randf_range(0.0, 2.0 * std::numbers::pi);
        const double reach = rng.randf_range(20.0, 30.0);
        TilePos tile{city_tile.x + static_cast<int>(std::lround(std::cos(angle) * reach)),
                     city_tile.y + static_cast<int>(std::lround(std::sin(angle) * reach)), city_tile.z};
        // Each nudge starts from the last tile, so a blocked spot drifts until it is free. If it
        // never is, the attempt is dropped, and the total counts only the invaders really placed.
        for (int nudge = 0; nudge < WorldEvents::INVASION_NUDGES && !_free(tile); ++nudge) {
            tile.x += static_cast<int>(rng.randi_range(-2, 2));
            tile.y += static_cast<int>(rng.randi_range(-2, 2));
        }
        if (!_free(tile)) {
            continue;
        }
        const std::string kind(kinds[static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(kinds.size()) - 1))]);
        ids.push_back(_new_mob(kind, tile, -1, tile, 4, MobExtras{{m, m, m, 1.5}, "inv", "Invasor do Véu"}));
    }
    // inv is still untouched here, so an invasion without monsters never counts as running.
    if (ids.empty()) {
        return;
    }
    inv.city = city;
    inv.total = static_cast<int>(ids.size());
    inv.ids = std::move(ids);
    inv.until = now() + INVASION_LIFE;
    inv.helpers.clear();
    std::cout << "SERVIDOR invasão em " << city << ": " << inv.total << " invasores (nível " << level << ")" << std::endl;
    _broadcast_event(ServerEvent::inv_start(city, inv.total, false));
}

// Moves the state out and clears inv before removing monsters, so the invasion is already over
// while they go. Each player gets a message of their own, because it says whether that player
// helped.
void PveServer::_end_inv(bool won) {
    const InvasionState ended = std::move(inv);
    inv = InvasionState{};
    for (const int id : ended.ids) {
        if (mobs.contains(id)) {
            _remove_mob(id, false);
        }
    }
    Net& net = _net();
    for (const int peer : _in_world()) {
        net.send(peer, protocol::WorldEvent{ServerEvent::inv_end(ended.city, won, ended.helpers.contains(peer))});
    }
    std::cout << "SERVIDOR invasão em " << ended.city << " terminou: " << (won ? "repelida" : "recuou") << ", "
              << ended.helpers.size() << " ajudaram" << std::endl;
}

// Called by _die with the removed record, whose dmg_by still names the hitters. For the boss, only
// hitters with a peer record are named. A dead invader leaves inv.ids, so the size of that list is
// the number still to kill, and the last one ends the invasion as won.
void PveServer::_event_mob_died(const ServerMob& m) {
    if (!wb.empty() && m.id == wb.id) {
        std::vector<std::string> by;
        for (const auto& [peer, dmg] : m.dmg_by) {
            if (const PeerRecord* r = _net()._p(peer)) {
                by.push_back(r->name);
            }
        }
        const std::string name = wb.name;
        wb = WorldBossState{};
        _broadcast_event(ServerEvent::wb_end(name, true, by));
        return;
    }
    if (inv.empty()) {
        return;
    }
    const auto it = std::find(inv.ids.begin(), inv.ids.end(), m.id);
    if (it == inv.ids.end()) {
        return;
    }
    inv.ids.erase(it);
    for (const auto& [peer, dmg] : m.dmg_by) {
        inv.helpers.insert(peer);
    }
    if (inv.ids.empty()) {
        _end_inv(true);
    } else {
        _broadcast_event(ServerEvent::inv_progress(inv.city, static_cast<int>(inv.ids.size())));
    }
}

// Catches one peer up on running events. The boss is shown where it stands now, not where it
// appeared, and the invasion with its living monsters only. The true flag tells these messages
// from the broadcasts at the start, which pass false.
void PveServer::_event_state(int peer) {
    Net& net = _net();
    if (!wb.empty()) {
        if (const auto it = mobs.find(wb.id); it != mobs.end()) {
            net.send(peer, protocol::WorldEvent{ServerEvent::wb_start(wb.name, wb.region, it->second.pos, true)});
        }
    }
    if (!final_peers.empty()) {
        std::vector<std::string> names;
        for (const int inside : final_peers) {
            if (const PeerRecord* r = net._p(inside)) {
                names.push_back(r->name);
            }
        }
        net.send(peer, protocol::WorldEvent{ServerEvent::final_room(final_peers, names)});
    }
    if (!inv.empty()) {
        const auto alive = std::count_if(inv.ids.begin(), inv.ids.end(), [&](int id) { return mobs.contains(id); });
        net.send(peer, protocol::WorldEvent{ServerEvent::inv_start(inv.city, static_cast<int>(alive), true)});
    }
}

// Returns how many were placed, which can be fewer than asked: each monster gets 20 random draws
// within 3 tiles. That square has 7 * 7 - 1 = 48 usable tiles, so one call never places more than
// 48.
int PveServer::gm_spawn(const std::string& name, const TilePos& tile, int count) {
    if (!MonsterDB::has(name)) {
        return 0;
    }
    int made = 0;
    for (int i = 0; i < std::min(count, GM_SPAWN_MAX); ++i) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            const int dx = static_cast<int>(rng.randi_range(-3, 3));
            const int dy = static_cast<int>(rng.randi_range(-3, 3));
            const TilePos near{tile.x + dx, tile.y + dy, tile.z};
            if ((dx == 0 && dy == 0) || !_free(near)) {
                continue;
            }
            const int id = _new_mob(name, near, -1, near, 3, MobExtras{{1.0, 1.0, 1.0, 1.0}, "test", ""});
            // The end time is on the now() clock, in seconds.
            mobs.at(id).until = now() + GM_LIFE;
            _temporary.insert(id);
            ++made;
            break;
        }
    }
    return made;
}

void PveServer::c_test_spawn(const protocol::TestSpawn& call) {
    Net& net = _net();
    if (!net.args().has("--testserver")) {
        net.refuse_call("só num servidor de teste");
        return;
    }
    const std::string& name = call.name.value;
    if (!MonsterDB::has(name)) {
        return;
    }
    // Unlike gm_spawn, this may use the named tile itself; if it is taken, the spot wanders up to
    // 10 random steps, and the call makes nothing if it ends on a blocked tile.
    TilePos tile = call.tile.pos;
    for (int shift = 0; shift < 10 && !_free(tile); ++shift) {
        tile.x += static_cast<int>(rng.randi_range(-1, 1));
        tile.y += static_cast<int>(rng.randi_range(-1, 1));
    }
    if (!_free(tile)) {
        return;
    }
    const int id = _new_mob(name, tile, -1, tile, 2, MobExtras{{1.0, 1.0, 1.0, 1.0}, "test", ""});
    mobs.at(id).until = now() + TEST_LIFE;
    _temporary.insert(id);
}

}  // namespace quelmar
