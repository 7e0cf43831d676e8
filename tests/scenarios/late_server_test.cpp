// The title's picture and an automatic login against a server that answers late: the picture
// waits for the answer, is taken on the title when the login fails, and gives way to the world's
// when the world is entered.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.hpp"
#include "support/free_port.hpp"
#include "support/game_client_row.hpp"
#include "support/report_lines.hpp"
#include "support/temp_dir.hpp"

namespace quelmar::test {
namespace {

ChildProcess::Env headless(const std::filesystem::path& home) {
    std::filesystem::create_directories(home);
    return {{"QUELMAR_USER_DIR", home.string()},
            {"QUELMAR_DATA", QUELMAR_DATA_DIR},
            {"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_AUDIODRIVER", "dummy"}};
}

TEST(TitleShotAndALateServer, ThePictureWaitsForTheLoginsAnswer) {
    struct Case {
        double server_after;  // seconds after the client; below 0: no server at all
        std::string says;     // a line the client prints
        bool world;           // whether the world was entered
    };
    const std::vector<Case> cases{
        {-1.0, "LOGIN falhou: ", false},
        {3.0, "Bem-vindo a Quelmar, Tardio!", true},
    };
    for (const Case& c : cases) {
        const TempDir dir;
        const int port = free_udp_port();
        const std::filesystem::path shot = dir / "shot.png";
        ChildProcess client(QUELMAR_BINARY,
                            {"--online=127.0.0.1:" + std::to_string(port), "--acc=tardio", "--pw=segredo", "--create",
                             "--name=Tardio", "--nointro", "--shot=" + shot.string(), "--delay=2"},
                            headless(dir / "client"), dir.path(), "client");
        std::unique_ptr<ChildProcess> server;
        if (c.server_after >= 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(c.server_after));
            server = std::make_unique<ChildProcess>(
                QUELMAR_BINARY, std::vector<std::string>{"--server", "--testserver", "--no-web", "--port=" + std::to_string(port)},
                headless(dir / "server"), dir.path(), "server");
        }
        const ChildProcess::Result ended = client.wait(120.0);
        EXPECT_FALSE(ended.timed_out) << c.says;
        EXPECT_EQ(ended.status, 0) << c.says << "\n" << last_lines(ended.out + ended.err, 40);
        EXPECT_TRUE(std::filesystem::exists(shot)) << c.says << "\n" << ended.out;
        // Kept where the scenario pictures go, to be looked at.
        std::error_code ignored;
        std::filesystem::create_directories(QUELMAR_SCENARIO_SHOTS, ignored);
        std::filesystem::copy_file(shot,
                                   std::filesystem::path(QUELMAR_SCENARIO_SHOTS) /
                                       (c.world ? "late_server_world.png" : "late_server_title.png"),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        const std::vector<std::string> lines = lines_of(ended.out);
        const auto printed = [&](const std::string& pattern) {
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return line_matches(l, pattern); });
        };
        EXPECT_TRUE(printed(c.says)) << ended.out;
        EXPECT_EQ(printed("Bem-vindo a Quelmar, "), c.world) << ended.out;
        if (server) {
            EXPECT_EQ(server->stop().status, 0);
        }
    }
}

}  // namespace
}  // namespace quelmar::test
