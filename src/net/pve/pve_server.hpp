#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/json_util.hpp"
#include "engine/rng.hpp"
#include "engine/tile_pos.hpp"
#include "net/pve/mob_buckets.hpp"
#include "net/pve/mob_records.hpp"
#include "net/pve/server_mob.hpp"

namespace quelmar {

class Pve;
class Net;
class MapData;
struct PeerRecord;
namespace protocol {
struct Hit;
struct TestSpawn;
}  // namespace protocol

// The monster service's server half: the spawn points and their monsters, a tick of 0.2 s in
// which the monsters near players decide, what each player sees of them, the hits the clients
// report and the rewards of a kill, the abilities and the final boss's room, and the world
// events. Nothing of it is written to disk: every start spawns the world afresh.
class PveServer {
public:
    static constexpr double TICK = 0.2;
    static constexpr int ACTIVE_R = 40;
    static constexpr int SEND_R = 18;
    static constexpr int HOLE = 996;
    static constexpr int LADDER = 1009;
    static constexpr int FINAL_R = 22;
    static constexpr int SIGHT = 7;
    static constexpr int BOSS_SIGHT = 9;
    static constexpr int AGGRO_R = 12;
    // Nothing respawns, and no hit counts, from further than this.
    static constexpr int CLEAR_R = 9;
    static constexpr int HIT_R = 9;
    // The level range "/nivel" gives: a level a client reports is held to it.
    static constexpr std::int64_t LEVEL_MIN = 1;
    static constexpr std::int64_t LEVEL_MAX = 300;
    static constexpr double WORLD_BOSS_LIFE = 1200.0;
    static constexpr double INVASION_LIFE = 900.0;
    static constexpr double SUMMON_LIFE = 180.0;
    static constexpr double TEST_LIFE = 300.0;
    static constexpr double GM_LIFE = 600.0;
    static constexpr double BLOW_DELAY = 1.4;
    static constexpr int SPOT_TRIES = 300;
    static constexpr int CITY_R = 80;
    static constexpr int GM_SPAWN_MAX = 100;

    // A player in the world, gathered once per tick in the order of the peer table.
    struct Active {
        int peer = 0;
        const PeerRecord* rec = nullptr;
        bool safe = false;  // in a protection zone: no monster takes it for a target
    };
    // What a peer was last told of a monster: its revision, and the tick it was last in view.
    struct Seen {
        int rev = 0;
        std::uint64_t stamp = 0;
    };

    explicit PveServer(Pve& owner) : _owner(owner) {}
    PveServer(const PveServer&) = delete;
    PveServer& operator=(const PveServer&) = delete;

    void register_calls();
    // Reads the points, spawns each once and arms the event timers.
    void server_start();
    void peer_left(int peer);
    // For the game master's command: up to `count` monsters round the tile, never on it.
    int gm_spawn(const std::string& name, const TilePos& tile, int count);

    // The service clock: seconds since the program started.
    double now() const;

    std::vector<LivePoint> spawns;
    std::unordered_map<int, ServerMob> mobs;
    std::unordered_map<std::uint64_t, int> occ;  // tile key -> monster
    std::map<int, std::unordered_map<int, Seen>> seen;
    std::vector<AreaBlow> teles;
    WorldBossState wb;
    InvasionState inv;
    double wb_timer = 0.0;
    double inv_timer = 0.0;
    int final_si = -1;
    std::vector<int> final_peers;
    Rng rng;
    // What the ticks cost, for the load bench: wall time, and monsters that thought.
    struct TickStats {
        std::uint64_t ticks = 0;
        double total_ms = 0.0;
        double worst_ms = 0.0;
        std::uint64_t thinking = 0;
    };
    TickStats stats;
    std::size_t thinking_last_tick = 0;
    // Who owns a kill's loot: the party service's rule (tests put their own).
    std::function<int(int top, const TilePos& tile)> loot_owner;

    static std::uint64_t tile_key(const TilePos& pos) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pos.z)) << 32) |
               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pos.y)) << 16) |
               static_cast<std::uint64_t>(static_cast<std::uint32_t>(pos.x));
    }
    static int _dist(const TilePos& a, const TilePos& b);
    static int _sign(int v) { return (v > 0) - (v < 0); }
    static TilePos _offset(const TilePos& p, int dx, int dy) { return TilePos{p.x + dx, p.y + dy, p.z}; }

private:
    friend struct PveTestAccess;

    Net& _net() const;
    const MapData& _map() const;
    std::vector<Active> _gather_active() const;
    // Peers in the world, in peer order.
    std::vector<int> _in_world() const;
    bool _player_on(const TilePos& tile) const;

    // --- spawns, the tick, decisions and steps
    void _frame(double dt);
    void _tick(double dt);
    int _new_mob(const std::string& name, const TilePos& tile, int si, const TilePos& home, int radius,
                 const MobExtras& extras = {});
    bool _free(const TilePos& tile) const;
    bool _spawn(int si);
    void _move(ServerMob& m, const TilePos& tile);
    void _think(ServerMob& m, double dt, const std::vector<Active>& active);
    static int _dir_to(const TilePos& from, const TilePos& to, int current);
    void _step_towards(ServerMob& m, const TilePos& to);
    int _speed(const ServerMob& m) const;

    // --- view
    void _send_view(const Active& player);
    // Takes the monster out of every view and the world; hands back its record.
    ServerMob _remove_mob(int id, bool died);
    void _send_fx(const TilePos& center, const Json& fx);
    void _broadcast_event(const Json& event);
    static MobAddEntry _add_entry(const ServerMob& m);
    static MobUpdEntry _upd_entry(const ServerMob& m);

    // --- hits and death
    void c_hit(const protocol::Hit& call);
    void _die(int id);
    static std::int64_t _held_level(std::int64_t level);

    // --- abilities and the final room
    bool _abilities(ServerMob& m, int target, const TilePos& tpos, int d, const std::vector<Active>& active);
    void _tick_teles(const std::vector<Active>& active);
    void _tick_final(const std::vector<Active>& active);

    // --- world events
    void _tick_events(double dt, const std::vector<Active>& active);
    void _event_state(int peer);
    void _event_mob_died(const ServerMob& m);
    void _start_wb();
    void _start_inv();
    void _end_inv(bool won);
    int _region_at(const TilePos& tile) const;
    TilePos _spot_in_region(int region);
    void c_test_spawn(const protocol::TestSpawn& call);

    Pve& _owner;
    MobBuckets _buckets;
    std::set<int> _temporary;  // monsters with an end time
    int _last_id = 0;
    double _acc = 0.0;
    std::uint64_t _ticks = 0;
    bool _hooked = false;
    // While a tick runs: the tiles players stand on.
    bool _in_tick = false;
    std::unordered_set<std::uint64_t> _player_tiles;
};

}  // namespace quelmar
