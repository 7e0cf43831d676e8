// The real server program on loopback, with two bot clients speaking the real protocol.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "engine/files.hpp"
#include "net/fixture_map.hpp"
#include "net/core/core_calls.hpp"
#include "net/core/net.hpp"
#include "net/recording_sink.hpp"
#include "support/child_process.hpp"
#include "support/free_port.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

using test::free_udp_port;

// A client without a window: a Net whose world callbacks land in a RecordingWorld. The login
// handler captures `this` and net points at the member `world`, so a Bot has to stay at the
// address where it was built; the tests keep it as a local and hand out references or pointers.
struct Bot {
    explicit Bot(const Clock& clock) : net(UserArgs(), clock) {
        net.world = &world;
        link = net.login_result.connect([this](bool ok, const std::string& msg, const Json&) {
            // Set on success and refusal alike, so that log_in() can tell a refusal from silence.
            answered = true;
            logged_in = ok;
            message = msg;
        });
    }
    Net net;
    RecordingWorld world;
    Connection link;
    bool answered = false;
    bool logged_in = false;
    std::string message;
};

// The server program itself on `port`, with its own user and data folders; its output is kept
// in `capture` when one is named.
test::ChildProcess start_server(const std::filesystem::path& user, const std::filesystem::path& data, int port,
                                const std::filesystem::path& capture = {}) {
    return test::ChildProcess(QUELMAR_BINARY, {"--server", "--testserver", "--no-web", "--port=" + std::to_string(port)},
                              {{"QUELMAR_USER_DIR", user.string()}, {"QUELMAR_DATA", data.string()}}, capture);
}

// Updates the given bots in turn until done() holds, or returns false once max_ms has passed. A
// condition that already holds returns true without a single update. A bot left out of the list is
// not updated during the wait, so list each one whose state done() reads.
template <typename Done>
bool pump(std::vector<Bot*> bots, Done done, int max_ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        for (Bot* bot : bots) {
            bot->net.update(0.0);
        }
        // Yields the processor between rounds so the server process can work on what was just
        // sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The server may still be starting: retry a login that goes unanswered.
bool log_in(Bot& bot, int port, const std::string& acc) {
    for (int attempt = 0; attempt < 20 && !bot.logged_in; ++attempt) {
        // Cleared for each attempt; otherwise an earlier answer would end the wait below at once.
        bot.answered = false;
        bot.net.disconnect_from_server();
        bot.net.login("127.0.0.1", port, acc, "senha123", true);
        pump({&bot}, [&] { return bot.answered; }, 3000);
        // This text means the attempt went unanswered, so the loop goes on; another message is a
        // real refusal that a retry would not change. The comparison is exact, so the literal must
        // stay the same as the client's own wording. With 20 attempts of up to 3000 ms each, a
        // silent server costs about a minute.
        if (bot.answered && !bot.logged_in && bot.message != "Servidor não respondeu.") {
            break;
        }
    }
    return bot.logged_in;
}

TEST(ServerEndToEnd, DamagedRecordsAreSkippedToldAndKeptWhileTwoBotsPlay) {
    const test::TempDir user;
    const test::TempDir data;
    ASSERT_EQ(test::write_flat_map(data / "maps" / "quelmar.otbm", 40, TilePos{10, 10, 7}), "");
    const auto save = user / "server_test";
    ASSERT_EQ(make_dirs(save), "");
    // The bare numbers stand where a record should be an object. Ursos, next to the damaged Lobos,
    // is well formed and shows that one bad record does not take its neighbours with it. The files
    // must be in place before the server starts.
    ASSERT_EQ(write_file_atomic(save / "accounts.json", R"({"velha": 1})"), "");
    ASSERT_EQ(write_file_atomic(save / "guilds.json", R"({"Lobos": 5, "Ursos": {"members": ["Ana"], "level": 1}})"),
              "");

    const int port = free_udp_port();
    test::ChildProcess server = start_server(user.path(), data.path(), port, user.path());
    const SystemClock clock;
    Bot ana(clock);
    Bot bia(clock);
    ASSERT_TRUE(log_in(ana, port, "ana")) << ana.message;
    ASSERT_TRUE(log_in(bia, port, "bia")) << bia.message;
    ana.net.send(RpcHost::SERVER_ID, protocol::Enter{Json{{"name", "Ana"}, {"pos", Json::array({10, 10, 7})}}});
    bia.net.send(RpcHost::SERVER_ID, protocol::Enter{Json{{"name", "Bia"}, {"pos", Json::array({12, 10, 7})}}});
    // The guild lists the hero name "Ana", not the account "ana", so my_guild can be filled only
    // after she enters. Bia seeing a player shows that ordinary play goes on as well.
    EXPECT_TRUE(pump({&ana, &bia}, [&] { return ana.net.my_guild == "Ursos" && !bia.world.players.empty(); }));

    // Stopped before the error output and the files are examined, so that neither is still being
    // written.
    const test::ChildProcess::Result stopped = server.stop();
    EXPECT_EQ(stopped.status, 0);
    const std::string& errors = stopped.err;
    EXPECT_NE(errors.find("accounts.json: registro \"velha\""), std::string::npos) << errors;
    EXPECT_NE(errors.find("guilds.json: registro \"Lobos\""), std::string::npos) << errors;
    const auto accounts = parse_json(read_file(save / "accounts.json").value_or(""));
    ASSERT_TRUE(accounts.has_value());
    // The number has to come back unchanged. Bia's hero in the same file proves that the file was
    // written anew and not merely left as it was.
    EXPECT_EQ((*accounts)["velha"], 1);
    EXPECT_EQ((*accounts)["bia"]["char"]["name"], "Bia");
    const auto guilds = parse_json(read_file(save / "guilds.json").value_or(""));
    ASSERT_TRUE(guilds.has_value());
    EXPECT_EQ((*guilds)["Lobos"], 5);
}

TEST(ServerEndToEnd, TwoBotsLogInEnterSeeEachOtherAndTheFilesSurviveSigterm) {
    const test::TempDir user;
    const test::TempDir data;
    ASSERT_EQ(test::write_flat_map(data / "maps" / "quelmar.otbm", 120, TilePos{10, 10, 7}), "");

    const int port = free_udp_port();
    test::ChildProcess server = start_server(user.path(), data.path(), port);
    const SystemClock clock;
    Bot ana(clock);
    Bot bia(clock);

    ASSERT_TRUE(log_in(ana, port, "ana")) << ana.message;
    ASSERT_TRUE(log_in(bia, port, "bia")) << bia.message;
    EXPECT_NE(ana.net.my_id, bia.net.my_id);

    ana.net.send(RpcHost::SERVER_ID, protocol::Enter{Json{{"name", "Ana"}, {"pos", Json::array({10, 10, 7})}}});
    bia.net.send(RpcHost::SERVER_ID, protocol::Enter{Json{{"name", "Bia"}, {"pos", Json::array({100, 100, 7})}}});
    // The condition is never true, so this is a fixed wait of 400 ms: an unwanted sighting gets
    // time to arrive before its absence is asserted.
    pump({&ana, &bia}, [&] { return false; }, 400);
    EXPECT_TRUE(ana.world.players.empty());  // 90 tiles apart: out of view

    // Repeats the same move until seen() holds, because a single one may be lost. Each try waits
    // up to 250 ms, so 40 tries give about ten seconds.
    auto move_until = [&](int x, int y, auto seen) {
        for (int attempt = 0; attempt < 40 && !seen(); ++attempt) {
            bia.net.send(RpcHost::SERVER_ID, protocol::Move{TilePos{x, y, 7}, 1});
            pump({&ana, &bia}, seen, 250);
        }
        return seen();
    };
    // Ana stays at 10, 10, so at 50, 50 Bia is 40 tiles away on each axis and both must see each
    // other.
    ASSERT_TRUE(move_until(50, 50, [&] { return !ana.world.players.empty() && !bia.world.players.empty(); }));
    EXPECT_EQ(ana.world.players[0].first, bia.net.my_id);
    EXPECT_EQ(ana.world.players[0].second["name"], "Bia");
    EXPECT_EQ(bia.world.players[0].second["name"], "Ana");

    // Moves travel unreliably and ENet may shed some under load: step until one gets through.
    for (int step = 0; step < 40 && ana.world.moves.empty(); ++step) {
        // The x alternates between 45 and 46, so each request names a different tile from the one
        // before and is a real step.
        bia.net.send(RpcHost::SERVER_ID, protocol::Move{TilePos{45 + step % 2, 45, 7}, 1});
        pump({&ana, &bia}, [&] { return !ana.world.moves.empty(); }, 250);
    }
    EXPECT_FALSE(ana.world.moves.empty());

    // Back at 100, 100 the gap is 90 tiles again, and each side must be told that the other has
    // gone.
    ASSERT_TRUE(move_until(100, 100, [&] { return !ana.world.gone.empty() && !bia.world.gone.empty(); }));
    EXPECT_EQ(ana.world.gone[0], bia.net.my_id);

    EXPECT_EQ(server.stop().status, 0);
    const auto accounts = parse_json(read_file(user / "server_test" / "accounts.json").value_or(""));
    ASSERT_TRUE(accounts.has_value());
    EXPECT_TRUE(accounts->contains("ana"));
    EXPECT_EQ((*accounts)["bia"]["char"]["name"], "Bia");
    // The guild file is expected even though no guild was founded here.
    EXPECT_TRUE(std::filesystem::exists(user / "server_test" / "guilds.json"));
}

TEST(ServerEndToEnd, APortInUseEndsWithExitStatusOne) {
    const test::TempDir user;
    const test::TempDir data;
    ASSERT_EQ(test::write_flat_map(data / "maps" / "quelmar.otbm", 2), "");

    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    // The braces leave sin_port at zero, so bind lets the kernel choose a free port, and
    // getsockname below tells which one it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);

    const pid_t child = fork();
    if (child == 0) {
        setenv("QUELMAR_USER_DIR", user.path().c_str(), 1);
        setenv("QUELMAR_DATA", data.path().c_str(), 1);
        const std::string port_arg = "--port=" + std::to_string(port);
        execl(QUELMAR_BINARY, QUELMAR_BINARY, "--server", "--testserver", "--no-web", port_arg.c_str(),
              static_cast<char*>(nullptr));
        // Reached only if execl fails. The status 127 keeps a program that could not be started
        // apart from the expected 1, and _exit leaves without running the exit handlers copied
        // from the test process.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Closed only after the child has ended, since the port must stay taken for as long as the
    // server may try to bind it.
    close(fd);
    // The exit status has a meaning only after a normal exit, so a child killed by a signal stops
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace quelmar
