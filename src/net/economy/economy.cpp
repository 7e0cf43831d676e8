#include "net/economy/economy.hpp"

namespace quelmar {

Economy::Economy() : NetService("Economy") {}

void Economy::register_calls() {
    _server.register_calls();
    _client.register_calls();
}

void Economy::houses_received(const Json& table) {
    _house_owners = table.is_object() ? table : Json::object();
    houses_data.emit(Json{{"owners", _house_owners}});
}

}  // namespace quelmar
