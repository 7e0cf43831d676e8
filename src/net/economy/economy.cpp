/*
 * Registers the economy's calls, the server half's before the client half's.
 */
#include "net/economy/economy.hpp"

namespace quelmar {

Economy::Economy() : NetService("Economy") {}

void Economy::register_calls() {
    _server.register_calls();
    _client.register_calls();
}

}  // namespace quelmar
