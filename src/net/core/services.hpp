#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/json_util.hpp"
#include "engine/node.hpp"
#include "engine/signal.hpp"
#include "engine/tile_pos.hpp"

namespace quelmar {

class Net;

// The online services that live under `Net`. Each is a shell with the hooks the frame calls;
// their own calls and state come with their own features.
class NetService : public Node {
public:
    using Node::Node;
    Net* net() const;
};

class Economy : public NetService {
public:
    Economy() : NetService("Economy") {}
    virtual void server_start() {}
    virtual void persist() {}
    virtual void peer_left(int /*peer*/) {}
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
    void houses_received(const Json& table) {
        _house_owners = table.is_object() ? table : Json::object();
        houses_data.emit(Json{{"owners", _house_owners}});
    }
    // Client: a house action ("place", "rotate", "pick", "hide", ...) for the server to check
    // and store. The request goes out with the online economy; offline nothing is sent.
    virtual void house(const std::string& /*action*/, const std::string& /*house_id*/, const std::string& /*arg*/) {}

protected:
    Json _house_owners = Json::object();
};

class Realm : public NetService {
public:
    Realm() : NetService("Realm") {}
    virtual void server_start() {}
    virtual void persist() {}
    virtual void peer_left(int /*peer*/) {}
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
};

class Pve : public NetService {
public:
    Pve() : NetService("Pve") {}
    virtual void server_start() {}
    virtual void peer_left(int /*peer*/) {}
    // The player whose group holds the final boss's room, "" when it is free (offline).
    virtual std::string final_busy_for_me() const { return ""; }
    // Client: the hero hit a server monster for that real damage; the server decides its death.
    void hit(int sid, std::int64_t dmg);
    // Client: the server's last "final_room" event, as the world handed it over.
    Json final_room = Json::object();
};

class Gm : public NetService {
public:
    Gm() : NetService("Gm") {}
    virtual void server_start() {}
    virtual bool is_gm(const std::string& /*account*/) const { return false; }
    // True when the line was a command and has been handled.
    virtual bool command(int /*peer*/, const std::string& /*text*/) { return false; }
};

class Web : public NetService {
public:
    Web() : NetService("Web") {}
    // A site that cannot open its port does not stop the game server.
    virtual void start() {}
};

}  // namespace quelmar
