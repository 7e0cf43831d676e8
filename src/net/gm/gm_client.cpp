/*
 * The registration step of the client half, which adds no handlers.
 */
#include "net/gm/gm_client.hpp"

namespace quelmar {

void GmClient::register_calls() {}

}  // namespace quelmar
