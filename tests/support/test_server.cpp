/*
 * Starts a server on a free port and waits for its opening line, trying another port when the
 * server ends with status 1. All tries share one deadline, and the caller gets either a running
 * process or a failure text with the last output.
 */
#include "support/test_server.hpp"

#include <algorithm>
#include <chrono>

#include "support/free_port.hpp"
#include "support/report_lines.hpp"

namespace quelmar::test {

namespace {

constexpr int PORT_TRIES = 3;
constexpr std::size_t SHOWN_LINES = 40;

}  // namespace

ChildProcess::Env headless_env(const std::filesystem::path& home, const std::filesystem::path& data) {
    // Makes the user folder as well, so callers needn't create it.
    std::filesystem::create_directories(home);
    return {{"QUELMAR_USER_DIR", home.string()},
            {"QUELMAR_DATA", data.string()},
            {"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_AUDIODRIVER", "dummy"}};
}

TestServer start_test_server(const TestServerSetup& setup, double seconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(std::max(0.0, seconds)));
    // Never negative, and counted from one fixed end: if the first try takes 4 of 10 s, the next
    // has 6.
    const auto left = [&] { return std::max(0.0, std::chrono::duration<double>(until - Clock::now()).count()); };
    std::filesystem::create_directories(setup.logs);
    TestServer server;
    for (int attempt = 0; attempt < PORT_TRIES; ++attempt) {
        server.port = free_udp_port();
        std::vector<std::string> args{"--server"};
        if (setup.testserver) {
            args.emplace_back("--testserver");
        }
        args.insert(args.end(), {"--no-web", "--port=" + std::to_string(server.port)});
        args.insert(args.end(), setup.options.begin(), setup.options.end());
        auto candidate = std::make_unique<ChildProcess>(setup.program, args, headless_env(setup.home, setup.data),
                                                        setup.logs, setup.log_name);
        // The blank after the number keeps port 5000 from being taken for 50001.
        if (candidate->wait_for_line("SERVIDOR Quelmar aberto na porta " + std::to_string(server.port) + " ", left())) {
            server.process = std::move(candidate);
            return server;
        }
        // ended() is empty while the server still runs, which also differs from 1, so a server
        // that ran out of time is stopped here. Only status 1 with tries left goes round again;
        // any other ending would not be cured by a new port.
        if (candidate->ended() != 1 || attempt + 1 == PORT_TRIES) {
            server.ended = candidate->stop(setup.grace);
            server.failure = "o servidor não abriu a porta " + std::to_string(server.port) + " (status " +
                             std::to_string(server.ended.status) + ")\n" +
                             last_lines(server.ended.out + server.ended.err, SHOWN_LINES);
            return server;
        }
    }
    return server;
}

}  // namespace quelmar::test
