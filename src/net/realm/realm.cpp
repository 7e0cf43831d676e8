/*
 * Joins the server and client halves of the realm to one service: both register their calls
 * through it, requests go out over the net when there is one, and the siege record decides which
 * hunting rooms are closed to the player.
 */
#include "net/realm/realm.hpp"

#include "engine/format.hpp"
#include "net/core/net.hpp"

namespace quelmar {

Realm::Realm() : NetService("Realm") {}

void Realm::register_calls() {
    _server.register_calls();
    _client.register_calls();
}

bool Realm::send(const std::string& action, const std::string& arg, std::int64_t num, const Json& items) {
    Net* online = net();
    return online != nullptr && online->request(protocol::RealmAction{action, arg, num, items});
}

std::string Realm::room_blocked(const TilePos& tile) const {
    const Net* online = net();
    const std::string mine = online != nullptr ? online->my_guild : "";
    for (const Json& fort : json_list(_siege_state, "forts")) {
        const std::string owner = json_text(fort, "owner");
        const std::optional<TilePos> room = tile_of(json_list(fort, "room"));
        if (owner.empty() || owner == mine || !room || room->x < 0) {
            continue;
        }
        // The room is a 3 by 3 block on one floor: a centre of (10, 20) closes x 9 to 11 and y 19
        // to 21.
        if (tile.z == room->z && std::abs(tile.x - room->x) <= 1 && std::abs(tile.y - room->y) <= 1) {
            return fmt("Esta caverna é a sala de caça da guilda %s, dona %s %s. Só membros dela entram.", owner.c_str(),
                       json_text(fort, "do", "da").c_str(), json_text(fort, "name").c_str());
        }
    }
    return "";
}

}  // namespace quelmar
