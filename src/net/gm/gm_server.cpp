/*
 * The registration step of the server half, which adds no handlers.
 */
#include "net/gm/gm_server.hpp"

namespace quelmar {

void GmServer::register_calls() {}

}  // namespace quelmar
