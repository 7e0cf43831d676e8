#include "net/pve/pve.hpp"

#include <algorithm>

#include "net/core/net.hpp"
#include "net/pve/pve_calls.hpp"

namespace quelmar {

Pve::Pve() : NetService("Pve") {}

void Pve::register_calls() {
    _server.register_calls();
    _client.register_calls();
}

void Pve::hit(int sid, std::int64_t dmg) {
    if (Net* online = net()) {
        online->request(protocol::Hit{sid, static_cast<int>(std::clamp<std::int64_t>(dmg, -protocol::VITAL_MAX, protocol::VITAL_MAX))});
    }
}

}  // namespace quelmar
