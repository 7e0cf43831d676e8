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

// The realm: fortress sieges, the bounty board, player stalls, group arenas and the market tax.
class Realm : public NetService {
public:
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

    // Server: what the group arenas say of a hit from a on b: "" (no arena between them), "foe"
    // (it may land) or why not.
    virtual std::string arena_rule(int /*a*/, int /*b*/) const { return ""; }
    // Server: both stand in a running siege's zone, in different guilds.
    virtual bool siege_pvp(const PeerRecord& /*a*/, const PeerRecord& /*b*/) const { return false; }
    // Server: a judged kill in a siege, and the bounty a judged kill may claim.
    virtual void siege_kill(int /*killer*/, int /*victim*/) {}
    virtual void claim_bounty(int /*killer*/, int /*victim*/) {}

private:
    RealmServer _server{*this};
    RealmClient _client{*this};
};

}  // namespace quelmar
