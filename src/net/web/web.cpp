/*
 * Gives the site's service its name and its port.
 */
#include "net/web/web.hpp"

namespace quelmar {

Web::Web(int port) : NetService("Web"), _port(port) {}

}  // namespace quelmar
