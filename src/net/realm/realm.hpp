#pragma once

#include <string>
#include <vector>

#include "engine/json_util.hpp"
#include "engine/signal.hpp"
#include "engine/tile_pos.hpp"
#include "net/core/service.hpp"
#include "net/realm/realm_client.hpp"
#include "net/realm/realm_records.hpp"
#include "net/realm/realm_server.hpp"

namespace quelmar {

// The realm: fortress sieges, the bounty board, player stalls, group arenas and the market tax.
class Realm : public NetService {
public:
    Realm();
    void register_calls() override;

    // --- server: the frame's hooks
    std::string server_start() override { return _server.server_start(); }
    void persist() override { _server.persist(); }
    void peer_left(int peer) override { _server.peer_left(peer); }
    // Stalls and siege state, sent to a player who enters the world.
    virtual void send_login_state(int peer) { _server.send_login_state(peer); }

    // --- server: what the other services call
    // The tax of a sale in `town`: 5 % to the guild of a fort that taxes it, else 2 %.
    virtual MarketTax market_tax(const std::string& town) const { return _server.market_tax(town); }
    // What the group arenas say of a hit from a on b: "" (no arena between them), "foe" (it may
    // land) or why not.
    virtual std::string arena_rule(int a, int b) const { return _server.arena_rule(a, b); }
    // Both stand in a running siege's zone, in different guilds.
    virtual bool siege_pvp(const PeerRecord& a, const PeerRecord& b) const { return _server.siege_pvp(a, b); }
    // A judged kill in a siege, and the bounty a judged kill may claim.
    virtual void siege_kill(int killer, int victim) { _server.siege_kill(killer, victim); }
    virtual void claim_bounty(int killer, int victim) { _server.claim_bounty(killer, victim); }
    // The names of the forts the guild owns, in table order.
    virtual Json forts_of(const std::string& guild) const { return _server.forts_of(guild); }
    RealmServer& server() { return _server; }
    const RealmServer& server() const { return _server; }

    // --- client
    // A realm request to the server; says whether it went out (never offline).
    virtual bool send(const std::string& action, const std::string& arg = "", std::int64_t num = 0,
              const Json& items = Json::array());
    // The last siege record and stall list the server sent.
    const Json& siege_state() const { return _siege_state; }
    const Json& shop_list() const { return _shop_list; }
    // Why a fortress's hunting room refuses this player's hole, "" when it does not.
    virtual std::string room_blocked(const TilePos& tile) const;
    // The kind of arena match the hero is in, "" for none.
    virtual std::string arena_kind() const { return _arena_kind; }
    // Peer ids of the players the hero fights in the current arena match.
    virtual std::vector<int> arena_foes() const { return _arena_foes; }
    Signal<Json> info;
    Signal<Json> shops_changed;
    Signal<Json> siege_changed;

private:
    friend class RealmClient;
    Json _siege_state = Json::object();
    Json _shop_list = Json::array();
    std::string _arena_kind;
    std::vector<int> _arena_foes;
    RealmServer _server{*this};
    RealmClient _client{*this};
};

}  // namespace quelmar
