#include "net/realm/realm.hpp"

namespace quelmar {

Realm::Realm() : NetService("Realm") {}

void Realm::register_calls() {
    _server.register_calls();
    _client.register_calls();
}

}  // namespace quelmar
