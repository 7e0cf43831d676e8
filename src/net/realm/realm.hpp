#pragma once

#include <string>
#include <vector>

#include "engine/json_util.hpp"
#include "engine/signal.hpp"
#include "engine/tile_pos.hpp"
#include "net/core/service.hpp"
#include "net/realm/realm_client.hpp"
#include "net/realm/realm_server.hpp"

namespace quelmar {

// The market's tax in a town: the rate, and the guild that takes it ("" when none does).
struct MarketTax {
    double rate = 0.02;
    std::string guild;
};

// The realm: fortress sieges, the bounty board, player stalls, group arenas and the market tax.
class Realm : public NetService {
public:
    // The tax of a sale in `town`: 2 % and no guild until forts tax the towns.
    virtual MarketTax market_tax(const std::string& /*town*/) const { return MarketTax{}; }
    Realm();
    void register_calls() override;

    // Stalls and siege state, sent to a player who enters the world.
    virtual void send_login_state(int /*peer*/) {}
    // Client side: the stall list and the siege record the server sent.
    Signal<Json> shops_changed;
    Signal<Json> siege_changed;
    // Why a fortress's hunting room refuses this player's hole, "" when it does not (offline).
    virtual std::string room_blocked(const TilePos& /*tile*/) const { return ""; }
    // The kind of arena match the hero is in, "" for none.
    virtual std::string arena_kind() const { return ""; }
    // Peer ids of the players the hero fights in the current arena match.
    virtual std::vector<int> arena_foes() const { return {}; }
    // Client: a realm action ("arena_out" takes the hero out of its match); the realm's own
    // client sends it, the plain service drops it.
    virtual void send(const std::string& /*action*/, const std::string& /*text*/ = "", std::int64_t /*number*/ = 0,
                      const Json& /*items*/ = Json::array()) {}

    // Server: what the group arenas say of a hit from a on b: "" (no arena between them), "foe"
    // (it may land) or why not.
    virtual std::string arena_rule(int /*a*/, int /*b*/) const { return ""; }
    // Server: both stand in a running siege's zone, in different guilds.
    virtual bool siege_pvp(const PeerRecord& /*a*/, const PeerRecord& /*b*/) const { return false; }
    // Server: a judged kill in a siege, and the bounty a judged kill may claim.
    virtual void siege_kill(int /*killer*/, int /*victim*/) {}
    virtual void claim_bounty(int /*killer*/, int /*victim*/) {}
    // Server: the names of the forts the guild owns.
    virtual Json forts_of(const std::string& /*guild*/) const { return Json::array(); }

private:
    RealmServer _server{*this};
    RealmClient _client{*this};
};

}  // namespace quelmar
