// A server killed at any moment of its persistence points starts again from one whole
// generation: every file of it, never older than the last commit it reported.
#include <fcntl.h>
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
#include "net/fixture_map.hpp"
#include "support/temp_dir.hpp"
#include "net/quiet_server.hpp"

namespace quelmar {
namespace {

namespace fs = std::filesystem;

constexpr int ACCOUNTS = 300;

// Account i is written at generation g when (7 i + g) is a multiple of 15, so most records are
// carried over unchanged; this is the generation it must show after generation g.
std::int64_t account_generation(int i, std::int64_t g) {
    for (std::int64_t at = g; at > 0; --at) {
        if ((7 * i + at) % 15 == 0) {
            return at;
        }
    }
    return 0;
}

std::unique_ptr<Net> server(const Clock& clock, const fs::path& map) {
    auto net = std::make_unique<Net>(UserArgs({"--testserver"}), clock);
    net->map_path = map;
    return net;
}

// The child: generation after generation of the accounts, the guilds and two files of a test
// service, each tagged with its generation, each commit told on the pipe.
[[noreturn]] void persist_forever(const fs::path& map, int report) {
    const ManualClock clock;
    const auto net = server(clock, map);
    if (!test::start_quiet(*net).empty()) {
        _exit(3);
    }
    std::int64_t generation = 0;
    const std::string padding(20000, 'x');  // so that a kill often lands inside a write
    net->store().on_persist([&] {
        net->_save_json("market.json", Json{{"gen", generation}});
        net->_save_json("houses.json", Json{{"gen", generation}, {"pad", padding}});
    });
    for (;;) {
        generation = static_cast<std::int64_t>(net->store().committed()) + 1;
        for (int i = 0; i < ACCOUNTS; ++i) {
            const std::string acc = "conta" + std::to_string(i);
            if (!net->accounts.contains(acc) || (7 * i + generation) % 15 == 0) {
                net->accounts.mut(acc)["char"] = Json{{"gen", account_generation(i, generation)}};
            }
        }
        net->guilds.mut("Lobos") = Json{{"members", {"Ana"}}, {"gen", generation}};
        net->_persist();
        net->flush_files();
        const std::int64_t committed = static_cast<std::int64_t>(net->store().committed());
        if (write(report, &committed, sizeof committed) != sizeof committed) {
            _exit(4);
        }
    }
}

TEST(NetPersist, AKillAtAnyMomentLeavesOneWholeGenerationNoOlderThanTheLastCommit) {
    const test::TempDir maps;
    const fs::path map = maps / "quelmar.otbm";
    ASSERT_EQ(test::write_flat_map(map, 8), "");
    const fs::path dir = user_dir() / "server_test";
    fs::remove_all(dir);
    Rng rng(5);
    std::int64_t reported = 0;
    for (int round = 0; round < 8; ++round) {
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe_ends[0]);
            persist_forever(map, pipe_ends[1]);
        }
        close(pipe_ends[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(rng.randi_range(40, 400)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with status " << WEXITSTATUS(status);
        std::int64_t committed = 0;
        while (read(pipe_ends[0], &committed, sizeof committed) == sizeof committed) {
            reported = std::max(reported, committed);
        }
        close(pipe_ends[0]);

        const ManualClock clock;
        auto net = server(clock, map);
        testing::internal::CaptureStdout();
        ASSERT_EQ(test::start_quiet(*net), "") << "round " << round;
        testing::internal::GetCapturedStdout();
        // Every file on disk parses; none of another generation is left.
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.ends_with(".json")) << name << " left in round " << round;
            EXPECT_TRUE(parse_json(read_file(entry.path()).value_or("")).has_value()) << name;
        }
        const Json commit = parse_json(read_file(dir / "commit.json").value_or("{}")).value_or(Json());
        const std::int64_t generation = json_int(commit, "generation");
        EXPECT_GE(generation, reported) << "round " << round;
        if (generation == 0) {
            EXPECT_TRUE(net->accounts.empty());
            continue;
        }
        EXPECT_EQ(json_int(net->guilds.get("Lobos"), "gen"), generation) << "round " << round;
        EXPECT_EQ(json_int(net->_load_json("market.json").value_or(Json()), "gen"), generation) << "round " << round;
        EXPECT_EQ(json_int(net->_load_json("houses.json").value_or(Json()), "gen"), generation) << "round " << round;
        ASSERT_EQ(net->accounts.size(), static_cast<std::size_t>(ACCOUNTS));
        for (int i = 0; i < ACCOUNTS; ++i) {
            ASSERT_EQ(json_int(json_object(net->accounts.get("conta" + std::to_string(i)), "char"), "gen"),
                      account_generation(i, generation))
                << "conta" << i << " in round " << round;
        }
    }
    EXPECT_GT(reported, 0);
}

}  // namespace
}  // namespace quelmar
