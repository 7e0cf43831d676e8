#include "net/realm/realm_client.hpp"

namespace quelmar {

void RealmClient::register_calls() {}

}  // namespace quelmar
