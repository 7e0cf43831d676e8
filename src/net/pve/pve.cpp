/*
 * Joins the server and client halves of the monsters behind one service. Both halves register
 * their calls whatever the role, while the methods check the role or the connection when they are
 * called. Requests from the hero go out through Net, and server work is passed to _server.
 */
#include "net/pve/pve.hpp"

#include <algorithm>
#include <set>

#include "net/core/net.hpp"
#include "net/pve/pve_calls.hpp"

namespace quelmar {

Pve::Pve() : NetService("Pve") {}

void Pve::register_calls() {
    _server.register_calls();
    _client.register_calls();
}

std::string Pve::server_start() {
    _server.server_start();
    return "";
}

void Pve::peer_left(int peer) {
    if (net() != nullptr && net()->is_server()) {
        _server.peer_left(peer);
    }
}

std::string Pve::final_busy_for_me() const {
    const Net* online = net();
    if (online == nullptr || !online->online()) {
        return "";
    }
    // The hero's own id is put in first, so the check also works without a party.
    std::set<std::int64_t> own{online->my_id};
    for (const Json& member : json_list(online->party_info, "members")) {
        own.insert(json_int(member, "peer", 0));
    }
    const Json& peers = json_list(final_room, "peers");
    const Json& names = json_list(final_room, "names");
    for (std::size_t i = 0; i < peers.size(); ++i) {
        if (own.contains(as_int(peers[i], 0))) {
            continue;
        }
        if (i < names.size() && names[i].is_string() && !names[i].get_ref<const std::string&>().empty()) {
            return names[i].get<std::string>();
        }
        return "outro grupo";
    }
    return "";
}

void Pve::hit(int sid, std::int64_t dmg) {
    if (Net* online = net()) {
        // Clamped while still 64 bits wide, because a larger number could change its value in the
        // cast to int. Negative damage is kept.
        online->request(protocol::Hit{sid, static_cast<int>(std::clamp<std::int64_t>(dmg, -protocol::VITAL_MAX, protocol::VITAL_MAX))});
    }
}

void Pve::test_spawn(const std::string& name, const TilePos& tile) {
    if (Net* online = net(); online != nullptr && in_map_range(tile)) {
        online->request(protocol::TestSpawn{name, tile});
    }
}

int Pve::gm_spawn(const std::string& name, const TilePos& tile, int count) {
    // Off the server nothing is made and the count is 0.
    return net() != nullptr && net()->is_server() ? _server.gm_spawn(name, tile, count) : 0;
}

}  // namespace quelmar
