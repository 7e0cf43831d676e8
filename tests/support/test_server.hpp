#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace quelmar::test {

// The one way a test starts a server beside it: "<program> --server [--testserver] --no-web
// --port=P" with its own user folder, on a free loopback port, ready once it prints
// "SERVIDOR Quelmar aberto na porta P". A port taken between the look and the bind ends the
// server with status 1, and a fresh port is tried.
struct TestServerSetup {
    std::string program;
    std::filesystem::path home;          // its QUELMAR_USER_DIR
    std::filesystem::path data;          // QUELMAR_DATA
    std::filesystem::path logs;          // where its output is kept
    std::string log_name{};              // "<name>.log" and "<name>.err.log"; "" for "stdout.txt"
    std::vector<std::string> options{};  // after the usual ones
    bool testserver = true;              // "--testserver"
    double grace = 10.0;                 // from SIGTERM to SIGKILL, for a server that never opened
};

struct TestServer {
    std::unique_ptr<ChildProcess> process;  // the open server; null when none opened
    int port = 0;
    std::string failure;                    // "" once open, else why not with its last lines
    ChildProcess::Result ended{};           // how the last try ended when none opened
};

// Waits up to `seconds` in all for the server to open.
TestServer start_test_server(const TestServerSetup& setup, double seconds);

// The environment of a program the tests run headless with that user folder and data.
ChildProcess::Env headless_env(const std::filesystem::path& home, const std::filesystem::path& data);

}  // namespace quelmar::test
