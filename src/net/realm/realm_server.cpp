#include "net/realm/realm_server.hpp"

namespace quelmar {

void RealmServer::register_calls() {}

}  // namespace quelmar
