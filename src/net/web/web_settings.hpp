#pragma once

#include <filesystem>
#include <string>

#include "engine/user_args.hpp"

namespace quelmar {

// Where the site's files come from and what its status tells; read once when the site starts.
struct WebSettings {
    int port = 8080;
    // Seconds a connection has from its accept to send its request and take the reply.
    double deadline = 15.0;
    // The pages: the packaged "site" folder, or a "site" folder beside the program; `--site=`.
    std::filesystem::path site;
    // `--downloads=`, else "downloads" beside the program.
    std::filesystem::path downloads;
    // `--public=`: the game server's address as players type it.
    std::string public_address;

    static WebSettings from(const UserArgs& args, int port, double deadline);
};

}  // namespace quelmar
