/*
 * Defines the registration of the economy's client calls, which adds none.
 */
#include "net/economy/economy_server.hpp"

namespace quelmar {

void EconomyServer::register_calls() {}

}  // namespace quelmar
