#include "net/gm/gm.hpp"

namespace quelmar {

Gm::Gm() : NetService("Gm") {}

void Gm::register_calls() {
    _server.register_calls();
    _client.register_calls();
}

}  // namespace quelmar
