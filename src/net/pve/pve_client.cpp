#include "net/pve/pve_client.hpp"

namespace quelmar {

void PveClient::register_calls() {}

}  // namespace quelmar
