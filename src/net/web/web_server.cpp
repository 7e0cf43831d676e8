/*
 * Defines register_calls() with an empty body, so calling it changes nothing.
 */
#include "net/web/web_server.hpp"

namespace quelmar {

void WebServer::register_calls() {}

}  // namespace quelmar
