// The server's monsters: the spawn points, the 0.2-s tick, each monster's decision and its steps.
#include "net/pve/pve_server.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <span>

#include "map/map_data.hpp"
#include "net/core/net.hpp"
#include "net/pve/pve.hpp"
#include "net/pve/pve_calls.hpp"

namespace quelmar {

namespace {

// East, west, south, north: the wander's choices.
constexpr std::array<std::array<int, 2>, 4> WANDER{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};

}  // namespace

// Gathers frame time until a tick is due, then refills spawn points, lets the monsters near
// players decide, runs events, abilities and the final room, and sends the views. The records live
// in mobs; occ and _buckets mirror their positions, so a monster must be placed through _new_mob
// and moved through _move, or the three disagree. _free decides where one may stand, and callers
// ask it first. server_start must run before the first tick, as it fills the points and hooks the
// frame.
Net& PveServer::_net() const { return *_owner.net(); }

const MapData& PveServer::_map() const { return *_net().map; }

double PveServer::now() const { return static_cast<double>(_net().clock().ticks_ms()) / 1000.0; }

// A diagonal step counts as one: 3 across and 5 down is 5. The floor is ignored, so callers for
// whom it matters compare z themselves.
int PveServer::_dist(const TilePos& a, const TilePos& b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

// The entries point into the peer table, so the list is good only while that table stays
// unchanged; each tick gathers its own.
std::vector<PveServer::Active> PveServer::_gather_active() const {
    std::vector<Active> active;
    const MapData& map = _map();
    for (const auto& [peer, record] : _net().players) {
        if (record.in_world) {
            active.push_back(Active{peer, &record, map.is_protection_zone(record.pos)});
        }
    }
    return active;
}

std::vector<int> PveServer::_in_world() const {
    std::vector<int> peers;
    for (const auto& [peer, record] : _net().players) {
        if (record.in_world) {
            peers.push_back(peer);
        }
    }
    return peers;
}

// Within a tick the set built at its start answers at once. Outside a tick that set is stale, so
// the peer table is searched.
bool PveServer::_player_on(const TilePos& tile) const {
    if (_in_tick) {
        return _player_tiles.contains(tile_key(tile));
    }
    for (const auto& [peer, record] : _net().players) {
        if (record.in_world && record.pos == tile) {
            return true;
        }
    }
    return false;
}

void PveServer::register_calls() {
    Net& net = _net();
    net.on<protocol::Hit>([this](const protocol::Hit& call) { c_hit(call); });
    net.on<protocol::TestSpawn>([this](const protocol::TestSpawn& call) { c_test_spawn(call); });
}

void PveServer::server_start() {
    Net& net = _net();
    spawns.clear();
    mobs.clear();
    occ.clear();
    seen.clear();
    teles.clear();
    wb = WorldBossState{};
    inv = InvasionState{};
    final_si = -1;
    final_peers.clear();
    _buckets.clear();
    _temporary.clear();
    _acc = 0.0;
    rng.seed(static_cast<std::uint64_t>(net.clock().ticks_ms()) ^
             (static_cast<std::uint64_t>(net.clock().unix_time()) << 20));
    // Set only when empty, so a rule put in before the start survives it.
    if (!loot_owner) {
        loot_owner = [this](int top, const TilePos& tile) { return _net().party_loot_owner(top, tile); };
    }

    for (const SpawnPoint& point : net.spawns) {
        spawns.push_back(LivePoint{point});
    }
    for (const DungeonRecord& dungeon : net.world_info.dungeons()) {
        if (!MonsterDB::has(dungeon.boss_name) || !in_map_range(dungeon.boss)) {
            continue;
        }
        const MonsterDef& def = MonsterDB::get_def(dungeon.boss_name);
        if (def.final) {
            // The index the push_back below is about to fill.
            final_si = static_cast<int>(spawns.size());
        }
        spawns.push_back(LivePoint{SpawnPoint{dungeon.boss, dungeon.boss_name, 3,
                                              static_cast<int>(def.respawn.value_or(600.0))}});
    }
    for (std::size_t i = 0; i < spawns.size(); ++i) {
        _spawn(static_cast<int>(i));
    }
    std::cout << "SERVIDOR PvE: " << spawns.size() << " pontos de nascimento, " << mobs.size() << " monstros"
              << std::endl;

    wb_timer = rng.randf_range(25.0 * 60.0, 45.0 * 60.0);
    inv_timer = rng.randf_range(15.0 * 60.0, 30.0 * 60.0);
    // Matched by substring, so one value naming both brings both events after 12 seconds of play.
    const std::string soon = net.args().value("--event-now=");
    if (soon.find("boss") != std::string::npos) {
        wb_timer = 12.0;
    }
    if (soon.find("invasion") != std::string::npos) {
        inv_timer = 12.0;
    }
    // A second start must not hook again, or each frame would count its time twice.
    if (!_hooked) {
        _hooked = true;
        net.ticks().on(Ticks::Slot::FRAME, [this](double dt) { _frame(dt); });
    }
}

void PveServer::_frame(double dt) {
    _acc += dt;
    if (_acc < TICK) {
        return;
    }
    // The whole gathered time is passed on, not TICK: with frames of 0.15 s the second one ticks
    // with 0.30. A long stall therefore makes one long tick, not a burst of short ones.
    const double step = _acc;
    _acc = 0.0;
    const auto started = std::chrono::steady_clock::now();
    _tick(step);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    ++stats.ticks;
    stats.total_ms += ms;
    stats.worst_ms = std::max(stats.worst_ms, ms);
    stats.thinking += thinking_last_tick;
}

void PveServer::_tick(double dt) {
    ++_ticks;
    const std::vector<Active> active = _gather_active();
    _player_tiles.clear();
    for (const Active& a : active) {
        _player_tiles.insert(tile_key(a.rec->pos));
    }
    // Set only once the tiles are complete, since from here _player_on trusts them.
    _in_tick = true;

    for (std::size_t i = 0; i < spawns.size(); ++i) {
        LivePoint& point = spawns[i];
        if (point.mob != 0) {
            continue;
        }
        point.timer -= dt;
        if (point.timer > 0.0) {
            continue;
        }
        const bool watched = std::any_of(active.begin(), active.end(), [&](const Active& a) {
            return a.rec->pos.z == point.point.pos.z && _dist(a.rec->pos, point.point.pos) <= CLEAR_R;
        });
        if (watched) {
            // A player within 9 tiles on the same floor would see the monster appear, so the point
            // asks again in 3 seconds.
            point.timer = 3.0;
        } else {
            _spawn(static_cast<int>(i));
        }
    }

    // Only monsters with a player within 40 tiles on their floor think; the rest stand still.
    std::vector<int> thinking;
    for (const Active& a : active) {
        _buckets.each_near(a.rec->pos, ACTIVE_R, [&](int id) {
            if (_dist(mobs.at(id).pos, a.rec->pos) <= ACTIVE_R) {
                thinking.push_back(id);
            }
        });
    }
    // A monster near two players is listed twice; without this it would think twice and its timers
    // would run at double speed. Sorting also fixes the order of the turns by id.
    std::sort(thinking.begin(), thinking.end());
    thinking.erase(std::unique(thinking.begin(), thinking.end()), thinking.end());
    thinking_last_tick = thinking.size();
    for (const int id : thinking) {
        // Looked up afresh, so an id that left mobs during an earlier turn is skipped.
        const auto it = mobs.find(id);
        if (it != mobs.end()) {
            _think(it->second, dt, active);
        }
    }

    _tick_events(dt, active);
    _tick_teles(active);
    _tick_final(active);
    // Views go last, so players are sent the state after all of the tick's changes.
    for (const Active& a : active) {
        _send_view(a);
    }
    _in_tick = false;
}

// Adds the monster to occ, _buckets and mobs together and returns its id. The tile must already
// have passed _free, since the entry in occ is overwritten unasked. The name must be known to
// MonsterDB; the callers check it or take it from a spawn point.
int PveServer::_new_mob(const std::string& name, const TilePos& tile, int si, const TilePos& home, int radius,
                        const MobExtras& extras) {
    const MonsterDef& def = MonsterDB::get_def(name);
    ServerMob m;
    // Ids start at 1, which leaves 0 to mean no monster in LivePoint::mob.
    m.id = ++_last_id;
    m.name = name;
    m.si = si;
    m.pos = tile;
    m.home = home;
    m.radius = radius;
    m.mult = extras.mult;
    // Cut down to a whole number: 250 hp at a multiplier of 1.75 is 437.5 and becomes 437.
    m.hp = static_cast<std::int64_t>(std::trunc(static_cast<double>(def.hp) * m.mult[0]));
    m.max_hp = m.hp;
    // A random first delay keeps monsters spawned together from all deciding on the same tick.
    m.think = rng.randf_range(0.0, 0.5);
    m.boss = def.boss || extras.kind == "wb";
    m.label = extras.label;
    m.kind = extras.kind;
    m.def = &def;
    occ[tile_key(tile)] = m.id;
    _buckets.add(m.id, tile);
    // Kept apart because m is moved from on the next line.
    const int id = m.id;
    mobs.emplace(id, std::move(m));
    return id;
}

bool PveServer::_free(const TilePos& tile) const {
    if (!in_map_range(tile) || occ.contains(tile_key(tile))) {
        return false;
    }
    const MapData& map = _map();
    if (!map.is_walkable(tile) || map.is_protection_zone(tile)) {
        return false;
    }
    // Monsters never stand on a way down or up, so they never change floor.
    const bool stairs = map.store().visit(tile, [](std::span<const TileStore::Id> ids) {
        return std::any_of(ids.begin(), ids.end(), [](TileStore::Id id) { return id == HOLE || id == LADDER; });
    });
    return !stairs && !_player_on(tile);
}

// Tries the point's own tile, then 12 random ones within 2 tiles of it. Home stays the point's
// tile even when the monster appears beside it. On failure the point stays empty and _tick tries
// again after 10 seconds.
bool PveServer::_spawn(int si) {
    LivePoint& point = spawns[static_cast<std::size_t>(si)];
    TilePos tile = point.point.pos;
    if (!_free(tile)) {
        bool found = false;
        for (int attempt = 0; attempt < 12 && !found; ++attempt) {
            const TilePos near = _offset(point.point.pos, static_cast<int>(rng.randi_range(-2, 2)),
                                        static_cast<int>(rng.randi_range(-2, 2)));
            if (_free(near)) {
                tile = near;
                found = true;
            }
        }
        if (!found) {
            point.timer = 10.0;
            return false;
        }
    }
    point.mob = _new_mob(point.point.name, tile, si, point.point.pos, point.point.radius);
    return true;
}

int PveServer::_speed(const ServerMob& m) const {
    const int base = m.def->speed > 0 ? m.def->speed : 200;
    // At least 1, because _move divides by it.
    return std::max(1, static_cast<int>(static_cast<double>(base) * m.spd));
}

// The steps that need the old position (occ, _buckets, direction) come before m.pos changes. The
// old tile is released only if occ still names this monster there, so another's claim is never
// wiped.
void PveServer::_move(ServerMob& m, const TilePos& tile) {
    const auto held = occ.find(tile_key(m.pos));
    if (held != occ.end() && held->second == m.id) {
        occ.erase(held);
    }
    _buckets.move(m.id, m.pos, tile);
    m.dir = _dir_to(m.pos, tile, m.dir);
    m.pos = tile;
    occ[tile_key(tile)] = m.id;
    // Ground speed 150 with monster speed 200 gives 150 / 200 * 0.8 = 0.6 seconds until the next
    // step; a higher ground value is slower.
    const double cooldown = static_cast<double>(_map().ground_speed(tile)) / static_cast<double>(_speed(m)) * 0.8;
    m.move_cd = std::clamp(cooldown, 0.2, 1.2);
    // A new revision marks the record as changed against the one in Seen.
    ++m.rev;
}

// Directions are 0 north, 1 east, 2 south and 3 west. An exact diagonal faces north or south: dx 1
// and dy 1 give 2. With no offset the current direction stays.
int PveServer::_dir_to(const TilePos& from, const TilePos& to, int current) {
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if (std::abs(dx) > std::abs(dy)) {
        return dx > 0 ? 1 : 3;
    }
    if (dy != 0) {
        return dy > 0 ? 2 : 0;
    }
    return current;
}

// Takes at most one step, to the first candidate that passes, and stays put if none does. The
// target's own tile is never entered.
void PveServer::_step_towards(ServerMob& m, const TilePos& to) {
    const int sx = _sign(to.x - m.pos.x);
    const int sy = _sign(to.y - m.pos.y);
    if (sx == 0 && sy == 0) {
        return;
    }
    // Straight at it; a diagonal falls back to its two straight parts, a straight step to the
    // two sidesteps across it.
    std::array<std::array<int, 2>, 3> candidates{};
    if (sx != 0 && sy != 0) {
        candidates = {{{sx, sy}, {sx, 0}, {0, sy}}};
    } else if (sx != 0) {
        candidates = {{{sx, 0}, {0, 1}, {0, -1}}};
    } else {
        candidates = {{{0, sy}, {1, 0}, {-1, 0}}};
    }
    const MapData& map = _map();
    for (const auto& [cx, cy] : candidates) {
        const TilePos tile = _offset(m.pos, cx, cy);
        if ((cx == 0 && cy == 0) || tile == to || !_free(tile)) {
            continue;
        }
        // No cutting of corners.
        if (cx != 0 && cy != 0 && (!map.is_walkable(_offset(m.pos, cx, 0)) || !map.is_walkable(_offset(m.pos, 0, cy)))) {
            continue;
        }
        _move(m, tile);
        return;
    }
}

// One decision: choose a target, then wander without one, or else use an ability, attack or step
// closer. The attack and step timers run down on every tick, even when the decision itself has to
// wait.
void PveServer::_think(ServerMob& m, double dt, const std::vector<Active>& active) {
    m.atk -= dt;
    m.move_cd -= dt;
    m.think -= dt;
    if (m.think > 0.0) {
        return;
    }
    // Set, not added: with the 0.2-s tick a monster decides on every second tick.
    m.think = 0.25;
    const MonsterDef& def = *m.def;
    const MapData& map = _map();
    const int sight = m.boss ? BOSS_SIGHT : SIGHT;

    int target = 0;
    TilePos tpos;
    int best = std::numeric_limits<int>::max();
    for (const Active& a : active) {
        const PeerRecord& r = *a.rec;
        if (r.pos.z != m.pos.z || r.hp <= 0 || a.safe) {
            continue;
        }
        int d = _dist(m.pos, r.pos);
        if (a.peer == m.aggro) {
            if (d > AGGRO_R) {
                continue;
            }
            // Puts the last hitter ahead of everyone: at 12 tiles it scores -88 and beats a player
            // standing at 1. It may also be further off than sight allows, up to AGGRO_R. Between
            // equal scores the earlier peer wins.
            d -= 100;
        } else if (d > sight) {
            continue;
        }
        if (d < best) {
            best = d;
            target = a.peer;
            tpos = r.pos;
        }
    }

    if (target == 0) {
        if (m.move_cd <= 0.0 && rng.chance(0.25)) {
            const auto& [dx, dy] = WANDER[static_cast<std::size_t>(rng.randi_range(0, 3))];
            const TilePos tile = _offset(m.pos, dx, dy);
            // The range is measured from home, so wandering cannot carry the monster away from its
            // place.
            if (_dist(tile, m.home) <= m.radius && _free(tile)) {
                _move(m, tile);
            }
        }
        return;
    }

    const int d = _dist(m.pos, tpos);
    const int range = def.reach();
    // An ability that returns true uses up the turn, with no attack or step after it.
    if (_abilities(m, target, tpos, d, active)) {
        return;
    }
    // A neighbour needs no line of sight; only a shot from further off does.
    if (d <= range && (d <= 1 || map.has_los(m.pos, tpos))) {
        const int dir = _dir_to(m.pos, tpos, m.dir);
        if (dir != m.dir) {
            m.dir = dir;
            ++m.rev;
        }
        if (m.atk <= 0.0) {
            m.atk = m.boss ? 1.6 : 2.0;
            // The roll runs from 30% of the damage to all of it: with 100 it is 30 to 100, and a
            // multiplier of 1.75 makes that 52 to 175.
            const std::int64_t rolled = rng.randi_range(static_cast<std::int64_t>(def.dmg * 0.3), def.dmg);
            const std::int64_t dmg = static_cast<std::int64_t>(std::trunc(static_cast<double>(rolled) * m.mult[1]));
            const int missile = d > 1 ? std::clamp(def.missile.value_or(0), 0, 65535) : 0;
            const int held = static_cast<int>(std::clamp<std::int64_t>(dmg, 0, protocol::VITAL_MAX));
            _net().send(target, protocol::MobAttack{m.id, target, held, missile});
            std::vector<int> watchers;
            for (const Active& a : active) {
                if (a.peer != target && a.rec->pos.z == m.pos.z && _dist(a.rec->pos, m.pos) <= SEND_R) {
                    watchers.push_back(a.peer);
                }
            }
            // Watchers on the same floor get 0 damage, as the blow is not theirs and they only
            // need to show it.
            _net().send_many(watchers, protocol::MobAttack{m.id, target, 0, missile});
        }
        // A ranged monster keeps its distance.
        if (range > 1 && d < 3 && m.move_cd <= 0.0 && rng.chance(0.4)) {
            const TilePos away = _offset(m.pos, _sign(m.pos.x - tpos.x), _sign(m.pos.y - tpos.y));
            if (!(away == m.pos) && _free(away)) {
                _move(m, away);
            }
        }
        return;
    }
    // Reached only when the target is out of range or out of sight, so a melee monster beside its
    // target does not shuffle about.
    if (m.move_cd <= 0.0) {
        _step_towards(m, tpos);
    }
}

}  // namespace quelmar
