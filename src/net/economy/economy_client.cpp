#include "net/economy/economy_client.hpp"

namespace quelmar {

void EconomyClient::register_calls() {}

}  // namespace quelmar
