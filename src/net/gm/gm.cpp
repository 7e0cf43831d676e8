/*
 * Registers the calls of both halves, and answers a line starting with "/" with a notice while
 * leaving other lines to the caller.
 */
#include "net/gm/gm.hpp"

#include "net/core/core_calls.hpp"
#include "net/core/net.hpp"

namespace quelmar {

Gm::Gm() : NetService("Gm") {}

void Gm::register_calls() {
    _server.register_calls();
    _client.register_calls();
}

bool Gm::command(int peer, const std::string& text) {
    if (!text.starts_with('/')) {
        return false;
    }
    net()->send(peer, protocol::Notice{"Comando desconhecido."});
    return true;
}

}  // namespace quelmar
