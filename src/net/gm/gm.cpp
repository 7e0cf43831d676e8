#include "net/gm/gm.hpp"

#include "engine/files.hpp"
#include "engine/json_util.hpp"
#include "net/core/net.hpp"

namespace quelmar {

Gm::Gm() : NetService("Gm") {}

void Gm::register_calls() {
    _server.register_calls();
    _client.register_calls();
}

std::string Gm::server_start() {
    _server.load_accounts({executable_dir() / FILE_NAME, net()->save_dir() / FILE_NAME});
    _server.start_ticks();
    return "";
}

void Gm::peer_left(int peer) { _server.peer_left(peer); }

bool Gm::is_gm(int peer) const {
    const Net* online = net();
    const PeerRecord* record = online != nullptr ? online->_p(peer) : nullptr;
    if (record == nullptr) {
        return false;
    }
    const Json* account = online->accounts.find(record->acc);
    return account != nullptr && json_bool(*account, "gm");
}

bool Gm::command(int peer, const std::string& text) { return _server.command(peer, text); }

}  // namespace quelmar
