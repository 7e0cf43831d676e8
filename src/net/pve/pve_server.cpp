#include "net/pve/pve_server.hpp"

namespace quelmar {

void PveServer::register_calls() {}

}  // namespace quelmar
