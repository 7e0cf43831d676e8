#pragma once

#include <string>

#include "engine/json_util.hpp"
#include "engine/signal.hpp"
#include "engine/tile_pos.hpp"
#include "net/core/service.hpp"
#include "net/economy/economy_client.hpp"
#include "net/economy/economy_server.hpp"

namespace quelmar {

// The online economy: mail, market, rented houses, furniture and the ranked arena.
class Economy : public NetService {
public:
    Economy();
    void register_calls() override;

    virtual void tick_houses() {}
    // Mail count and the house table, sent to a player who enters the world.
    virtual void send_mail_count(int /*peer*/) {}
    // Whether the hero may step onto the tile as far as rented houses go; true while the
    // server has sent no house table (offline, always).
    virtual bool house_allows(const TilePos& /*tile*/) const { return true; }

    // Client: the last public house table (house id -> entry with "owner_name", "guests",
    // "paid_until", "guild", "furn" and "hidden"); empty until the server sends one.
    const Json& house_owners() const { return _house_owners; }
    // Client: {"owners": table} after a new house table, {"chest": items, "id": house id} for
    // a house chest.
    Signal<Json> houses_data;
    // Client: a new public house table arrived (the server's house-table call hands it here).
    void houses_received(const Json& table);
    // Client: a house action ("place", "rotate", "pick", "hide", ...) for the server to check
    // and store. The request goes out with the online economy; offline nothing is sent.
    virtual void house(const std::string& /*action*/, const std::string& /*house_id*/, const std::string& /*arg*/) {}
    // Server: a duel's loser has reported; true when it was a ranked arena match, which the arena
    // then settles itself.
    virtual bool duel_finished(int /*loser*/, int /*winner*/) { return false; }

protected:
    Json _house_owners = Json::object();

private:
    EconomyServer _server{*this};
    EconomyClient _client{*this};
};

}  // namespace quelmar
