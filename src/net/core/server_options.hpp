#pragma once

#include <filesystem>
#include <string>

namespace quelmar {

// How a server starts. Tests and benches start one with no socket and a folder of their own.
struct ServerOptions {
    int port = 7171;
    // Empty: the server folder in the user's data folder ("server", or "server_test").
    std::filesystem::path data_dir;
    // Empty: the packaged world map.
    std::filesystem::path map_path;
    bool listen = true;
    // 0: no site.
    int web_port = 8080;

    // A server for tests and benches: its own folder and map, no socket, no site.
    static ServerOptions quiet(std::filesystem::path data_dir, std::filesystem::path map_path) {
        ServerOptions options;
        options.data_dir = std::move(data_dir);
        options.map_path = std::move(map_path);
        options.listen = false;
        options.web_port = 0;
        return options;
    }
};

// Whether the server started, and if not, which step, service or file stopped it.
struct StartResult {
    bool ok = false;
    std::string reason;
    explicit operator bool() const { return ok; }
};

}  // namespace quelmar
