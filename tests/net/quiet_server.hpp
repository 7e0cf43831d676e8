#pragma once

#include <string>

#include "net/core/net.hpp"

namespace quelmar::test {

// Starts a server in its own folder on its own map with no socket and no site: "" or why not.
inline std::string start_quiet(Net& net) {
    const StartResult started = net.start_server(ServerOptions::quiet(net.save_dir(), net.map_path));
    return started.ok ? "" : started.reason;
}

}  // namespace quelmar::test
