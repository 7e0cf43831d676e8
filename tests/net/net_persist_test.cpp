// A server killed in the middle of writing its files leaves each file whole: old or new.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/files.hpp"
#include "engine/rng.hpp"
#include "net/core/net.hpp"

namespace quelmar {
namespace {

TEST(NetPersist, SigkillDuringPersistenceNeverLeavesATruncatedFile) {
    ManualClock clock;
    Rng rng(5);
    for (int round = 0; round < 6; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Net net(UserArgs({"--testserver"}), clock);
            EXPECT_EQ(make_dirs(net.save_dir()), "");
            for (int generation = 0;; ++generation) {
                net.accounts = Json::object();
                for (int a = 0; a < 300; ++a) {
                    net.accounts["conta" + std::to_string(a)] =
                        Json{{"salt", "1"}, {"hash", std::string(64, 'a')}, {"char", Json{{"gen", generation}}}};
                }
                net.guilds = Json{{"gen", generation}};
                net._persist();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(rng.randi_range(30, 200)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        const auto dir = user_dir() / "server_test";
        for (const char* file : {"accounts.json", "guilds.json"}) {
            if (!std::filesystem::exists(dir / file)) {
                continue;  // killed before the first rename
            }
            const auto text = read_file(dir / file);
            ASSERT_TRUE(text.has_value()) << file;
            const auto parsed = parse_json(*text);
            ASSERT_TRUE(parsed.has_value()) << file << " was left truncated in round " << round;
            EXPECT_TRUE(parsed->is_object());
        }
        if (std::filesystem::exists(dir / "accounts.json")) {
            EXPECT_EQ(parse_json(*read_file(dir / "accounts.json"))->size(), 300u);
        }
    }
}

}  // namespace
}  // namespace quelmar
