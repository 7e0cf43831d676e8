#pragma once

#include <chrono>
#include <thread>
#include <vector>

#include "engine/rpc_host.hpp"
#include "net/core/net.hpp"

namespace quelmar::bench {

// One server frame, in milliseconds of wall time.
inline double timed_update(Net& server, double dt) {
    const auto start = std::chrono::steady_clock::now();
    server.update(dt);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Each bot lets go of the server on a thread of its own while the server keeps serving, so every
// goodbye is answered at once; then the server closes.
inline void close_all(const std::vector<RpcHost*>& hosts, Net& server) {
    std::vector<std::thread> closing;
    for (RpcHost* host : hosts) {
        closing.emplace_back([host] { host->close(); });
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until && server.transport().peer_count() > 0) {
        server.update(0.01);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (std::thread& t : closing) {
        t.join();
    }
    server.stop_server();
}

}  // namespace quelmar::bench
