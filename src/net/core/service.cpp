/*
 * Forwards a service's file, clock and peer calls to the `Net` above it, found through the parent
 * node on each call.
 */
#include "net/core/service.hpp"

#include "net/core/net.hpp"

namespace quelmar {

// Null under any other parent.
Net* NetService::net() const { return dynamic_cast<Net*>(parent()); }

std::optional<Json> NetService::_load(const std::string& file, std::string* why) const {
    return net()->_load_json(file, why);
}

void NetService::_save(const std::string& file, const Json& data) const { net()->_save_json(file, data); }

double NetService::_now() const { return net()->_now(); }

PeerRecord* NetService::_p(int peer) const { return net()->_p(peer); }

}  // namespace quelmar
