#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_util.hpp"
#include "engine/tile_pos.hpp"
#include "net/realm/realm_calls.hpp"
#include "net/realm/realm_records.hpp"

namespace quelmar {

class Net;
class Realm;
struct PeerRecord;

// The realm's server half: its calls from clients, its state and its files. Forts and sieges,
// the group arenas, the bounty board and the stalls each have a file of their own. Every payout
// and refund is a parcel posted by the economy's mail.
class RealmServer {
public:
    // What the realm took out of the game (the stalls' tax) and put in (arena prizes).
    struct Books {
        std::int64_t taxes = 0;
        std::int64_t prizes = 0;
    };

    explicit RealmServer(Realm& owner) : _owner(owner) {}
    RealmServer(const RealmServer&) = delete;
    RealmServer& operator=(const RealmServer&) = delete;

    void register_calls();

    // --- the frame's hooks
    // Reads bounties.json, forts.json, siege.json and shops.json: "" or why the start cannot go on.
    std::string server_start();
    void persist();
    void peer_left(int peer);
    void send_login_state(int peer);
    // The realm's work of one frame: the sieges' scoring, the arenas' countdowns, the stall list.
    void frame(double dt);
    const Books& books() const { return _books; }

    // --- forts and sieges
    MarketTax market_tax(const std::string& town) const;
    bool siege_pvp(const PeerRecord& a, const PeerRecord& b) const;
    void siege_kill(int killer, int victim);
    Json forts_of(const std::string& guild) const;
    // The flag's tile and the hunting room's entrance of a fort; (-1, -1, -1) when none.
    TilePos site_of(std::string_view key);
    TilePos room_of(std::string_view key);
    // The next start at that UTC weekday (0 = Sunday) and hour after now.
    double _next_siege_time(int wd, int hour) const;
    const std::vector<FortState>& forts() const { return _forts; }
    Json siege_public();

    // --- arenas
    std::string arena_rule(int a, int b) const;
    int team_size() const { return _team_size; }
    int ffa_min() const { return _ffa_min; }
    const std::map<int, ArenaMatch>& matches() const { return _matches; }
    const std::vector<int>& queue_3x3(const std::string& city) { return _q3[city]; }
    const std::vector<int>& queue_ffa(const std::string& city) { return _qffa[city]; }
    // Seconds left of a town's last-man-standing countdown, nothing when none runs.
    std::optional<double> ffa_countdown(const std::string& city) const;
    static TilePos arena_pos(const TilePos& town, int team, int index, int count);

    // --- bounties
    void claim_bounty(int killer, int victim);
    const std::map<std::string, BountyRecord>& bounties() const { return _bounties; }
    Json _bounty_list() const;

    // --- stalls
    const std::map<std::string, StallRecord>& shops() const { return _shops; }
    // Times the stall list was encoded.
    std::uint64_t shop_encodings() const { return _shop_encodings; }

    RealmInfo _info(int peer);

private:
    Net& _net() const;
    const PeerRecord* _in_world(int peer) const;
    void _notice(int peer, const std::string& text);
    void _world_chat(const std::string& text);
    std::vector<int> _world_peers() const;
    bool _mail(const std::string& acc, const Json& items, std::int64_t gold, const std::string& from,
               const std::string& text);
    void c_realm(const protocol::RealmAction& call);
    // The options of creation: team size and last-man-standing minimum.
    void _read_options();

    // forts and sieges
    std::string _load_forts(const Json& siege_file);
    void _tick_siege(double dt);
    void _start_siege(const FortDef& def, FortState& state);
    void _end_siege(const FortDef& def, FortState& state);
    bool _near_fort(std::size_t fort, const PeerRecord& record, int half) const;
    void _send_siege();

    // arenas
    void _join(int peer, const std::string& city, bool team);
    void _leave_queues(int peer);
    void _clean(std::vector<int>& queue);
    void _try_team(const std::string& city);
    void _start_ffa(const std::string& city);
    void _begin(const std::string& kind, const std::string& city, const std::vector<std::pair<int, int>>& team);
    void _out(int peer, const std::string& reason);
    void _check_end(int id);
    void _tick_arenas(double dt);
    bool _queued(int peer) const;
    std::string _names(const std::vector<int>& peers) const;

    // bounties
    void _post_bounty(int peer, const PeerRecord& me, const protocol::RealmAction& call);

    // stalls
    void _shop_open(int peer, const PeerRecord& me, const protocol::RealmAction& call);
    void _shop_close(int peer, const PeerRecord& me);
    void _shop_buy(int peer, const PeerRecord& me, const protocol::RealmAction& call);
    void _shops_changed() { _shops_dirty = true; }
    void _flush_shops();
    const protocol::ShopsCall& _shops_call();

    Realm& _owner;
    bool _ticks_started = false;
    bool _test_server = false;
    int _team_size = 3;
    int _ffa_min = 4;
    Books _books;

    std::vector<FortState> _forts;
    std::map<std::string, std::string> _forts_aside;  // key -> the record's text as read
    double _score_cd = RealmRules::SIEGE_TICK;
    std::map<std::string, TilePos, std::less<>> _sites;
    std::map<std::string, TilePos, std::less<>> _rooms;

    std::map<std::string, std::vector<int>> _q3;
    std::map<std::string, std::vector<int>> _qffa;
    std::map<std::string, double> _ffa_cd;
    std::map<int, ArenaMatch> _matches;
    std::map<int, int> _in_match;
    int _next_match = 1;

    std::map<std::string, BountyRecord> _bounties;
    std::map<std::string, std::string> _bounties_aside;

    std::map<std::string, StallRecord> _shops;
    std::map<std::string, std::string> _shops_aside;
    bool _shops_dirty = false;
    std::optional<protocol::ShopsCall> _shops_wire;
    std::uint64_t _shop_encodings = 0;
};

}  // namespace quelmar
