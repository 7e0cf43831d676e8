#pragma once

#include <cstdint>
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

    // --- server: the frame's hooks
    std::string server_start() override { return _server.server_start(); }
    void persist() override { _server.persist(); }
    void peer_left(int peer) override { _server.peer_left(peer); }
    virtual void tick_houses() { _server.tick_houses(); }
    // Mail count and the house table, sent to a player who enters the world.
    virtual void send_mail_count(int peer) { _server.send_mail_count(peer); }
    // A duel's loser has reported; true when it was a ranked match, which the arena settles.
    virtual bool duel_finished(int loser, int winner) { return _server.duel_finished(loser, winner); }

    // --- server: what the other services call
    // One parcel into an account's mailbox; false when there is no such account.
    bool _mail(const std::string& acc, const Json& items, std::int64_t gold, const std::string& from,
               const std::string& text) {
        return _server._mail(acc, items, gold, from, text);
    }
    std::string _owned_by(const std::string& acc) const { return _server._owned_by(acc); }
    void _broadcast_houses() { _server._broadcast_houses(); }
    Json _houses_public() const { return _server._houses_public(); }
    EconomyServer& server() { return _server; }
    const EconomyServer& server() const { return _server; }

    // --- client (the half in EconomyClient)
    // Whether the hero may step onto the tile as far as rented houses go; true offline and
    // while the server has sent no house table.
    bool house_allows(const TilePos& tile) const { return _client.house_allows(tile); }
    // The last public house table (house id -> entry with "owner_name", "guests",
    // "paid_until", "guild", "furn" and "hidden"); empty until the server sends one.
    const Json& house_owners() const { return _client.house_owners(); }
    // Parcels waiting, as the server last said.
    std::int64_t my_mail() const { return _client.my_mail(); }
    // {"owners": table} after a new house table, {"chest": items, "id": house id} for a chest.
    Signal<Json> houses_data;
    // A market view, {"box": parcels} of the mailbox, the arena's information.
    Signal<Json> market_data;
    Signal<Json> mail_data;
    Signal<Json> arena_data;
    // A new public house table arrived.
    void houses_received(const Json& table) { _client.houses_received(table); }

    // The player's requests: each goes out only while online and says whether it did. The
    // paying ones ("send", "return", "sell", "buy", "rent", "deposit", "place") expect the
    // goods or gold already taken from the hero; the hero is saved right after them.
    bool mail(const std::string& action, const std::string& to = "", const Json& items = Json::array(),
              std::int64_t gold = 0) {
        return _client.mail(action, to, items, gold);
    }
    bool market_order(const std::string& action, const std::string& item, std::int64_t count = 0,
                      std::int64_t price = 0, std::int64_t id = 0) {
        return _client.market_order(action, item, count, price, id);
    }
    bool house(const std::string& action, const std::string& id, const std::string& arg = "",
               const Json& items = Json::array()) {
        return _client.house(action, id, arg, items);
    }
    bool arena(const std::string& action) { return _client.arena(action); }

private:
    EconomyServer _server{*this};
    EconomyClient _client{*this};
};

}  // namespace quelmar
