// The program itself, run as a child process headless: the typing test, screenshots, and an
// online client against the real server on loopback.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/files.hpp"
#include "net/fixture_map.hpp"
#include "support/free_port.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

// One run of the program with its standard output and error read back.
class Program {
public:
    // Starts the child at once. Its output and error share one pipe, whose read end stays in
    // `_fd`. An empty `data` leaves QUELMAR_DATA as the child inherits it.
    Program(const std::vector<std::string>& args, const std::filesystem::path& user,
            const std::filesystem::path& data = {}) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            setenv("QUELMAR_USER_DIR", user.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!data.empty()) {
                setenv("QUELMAR_DATA", data.c_str(), 1);
            }
            std::vector<char*> argv{const_cast<char*>(QUELMAR_BINARY)};
            for (const std::string& a : args) {
                // The pointers borrow the strings in `args`, which live until execv replaces the
                // process. execv also needs the null pointer at the end of the list.
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            execv(QUELMAR_BINARY, argv.data());
            // Reached only when execv fails. `_exit` skips the exit handlers and buffered output
            // copied from the test process, and finish() then returns 127.
            _exit(127);
        }
        // The parent must drop its write end: while a copy stays open the pipe never reports its
        // end, and read_some() could not tell that the child is gone.
        close(out[1]);
        _fd = out[0];
    }
    ~Program() {
        // finish() resets `_pid` once the child is reaped, so no signal goes to a number the
        // system may have given to another process. A child still running, such as the server,
        // ends here.
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        if (_fd >= 0) {
            close(_fd);
        }
    }

    // Reads until the text appears (true) or the time runs out or the program ends (false).
    bool wait_for(std::string_view text, int max_ms = 60000) {
        // One deadline covers the whole wait, and each pass hands only the time left to poll. Text
        // that an earlier call already read is found without waiting.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
        while (output.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !read_some(static_cast<int>(left.count()))) {
                return output.find(text) != std::string::npos;
            }
        }
        return true;
    }
    // Reads everything and waits for the exit status.
    int finish(int max_ms = 90000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
        // Reading goes on until the output ends because a full pipe would block the child in its
        // write, and it would never exit.
        while (std::chrono::steady_clock::now() < until && read_some(500)) {
        }
        int status = 0;
        // The end of the output can come slightly before the process can be reaped, so the status
        // is asked for every 20 ms, up to the same deadline.
        while (waitpid(_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= until) {
                kill(_pid, SIGKILL);
                waitpid(_pid, &status, 0);
                _pid = -1;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        _pid = -1;
        // A child ended by a signal has no exit status and gives -1, like one that ran out of
        // time, so neither passes for 0 or 1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string output;

private:
    // False at the end of the output.
    bool read_some(int timeout_ms) {
        pollfd p{_fd, POLLIN, 0};
        // Only a timeout gives 0 here. A closed pipe also wakes poll; read then returns what is
        // left, and 0 after that.
        if (poll(&p, 1, timeout_ms) == 0) {
            return true;  // nothing yet
        }
        char buffer[4096];
        const ssize_t n = read(_fd, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        output.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t _pid = -1;
    int _fd = -1;
};

TEST(Program, TypingTestTypesTheNameAndEntersTheWorld) {
    const test::TempDir user;
    Program run({"--typetest"}, user.path());
    EXPECT_EQ(run.finish(), 0) << run.output;
    // The typed name must arrive at each stage: the field, the game's state, the greeting and the
    // world.
    for (const char* line : {"TYPETEST caixa pos=", "TYPETEST campo='Zeca'", "TYPETEST Game.char_name='Zeca'",
                             "Bem-vindo a Quelmar, Zeca!", "TYPETEST no mundo: 'Zeca'"}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    }
    EXPECT_TRUE(std::filesystem::exists(user / "typetest.png"));
    EXPECT_TRUE(std::filesystem::exists(user / "quelmar_save_test.json"));
}

TEST(Program, ScreenshotsSucceedOrFailWithTheReason) {
    const test::TempDir user;
    const test::TempDir out;
    Program good({"--shot=" + (out / "title.png").string()}, user.path());
    // The folder `missing` is never created, so this picture cannot be written. Both children run
    // at once and share a user folder.
    Program bad({"--shot=" + (out / "missing" / "title.png").string()}, user.path());
    EXPECT_EQ(good.finish(), 0) << good.output;
    EXPECT_TRUE(std::filesystem::exists(out / "title.png"));
    EXPECT_EQ(bad.finish(), 1) << bad.output;
    EXPECT_NE(bad.output.find((out / "missing" / "title.png").string()), std::string::npos) << bad.output;
}

TEST(Program, AMissingMapEndsTheDirectRouteWithStatusOne) {
    const test::TempDir user;
    const test::TempDir data;  // no map in it
    Program run({"--new=guerreiro", "--nointro"}, user.path(), data.path());
    EXPECT_EQ(run.finish(), 1) << run.output;
    EXPECT_NE(run.output.find("quelmar.otbm"), std::string::npos) << run.output;
}

TEST(Program, OnlineClientCreatesTheAccountAndHeroThenLogsInAgain) {
    const test::TempDir server_user;
    const test::TempDir server_data;
    ASSERT_EQ(test::write_flat_map(server_data / "maps" / "quelmar.otbm", 120, TilePos{10, 10, 7}), "");
    const int port = test::free_udp_port();
    Program server({"--server", "--testserver", "--no-web", "--port=" + std::to_string(port)}, server_user.path(),
                   server_data.path());
    const std::string address = "--online=127.0.0.1:" + std::to_string(port);

    // The server may still be starting: a client that hears nothing before its title picture
    // tries again. Once in, the world's picture ends the client, which leaves the server cleanly.
    bool created = false;
    for (int attempt = 0; attempt < 10 && !created; ++attempt) {
        const test::TempDir user;
        Program client({address, "--acc=zeca", "--pw=segredo", "--name=Zeca", "--create",
                        "--shot=" + (user / "shot.png").string()},
                       user.path());
        const int status = client.finish();
        created = client.output.find("Bem-vindo a Quelmar, Zeca!") != std::string::npos;
        if (!created) {
            // Another attempt is allowed only when no login took place; a client that got in but
            // never saw the greeting fails the test instead of being hidden by a retry.
            ASSERT_EQ(client.output.find("LOGIN ok"), std::string::npos) << client.output;
            continue;
        }
        EXPECT_EQ(status, 0) << client.output;
        EXPECT_NE(client.output.find("LOGIN ok, personagem: (novo)"), std::string::npos) << client.output;
        EXPECT_EQ(client.output.find("segredo"), std::string::npos) << client.output;
        EXPECT_FALSE(std::filesystem::exists(user / "quelmar_save_test.json"));  // the server keeps it
        // An unreadable file becomes empty text and fails the next check. The account name must be
        // stored, the password must not.
        const std::string cfg = read_file(user / "online.cfg").value_or("");
        EXPECT_NE(cfg.find("zeca"), std::string::npos);
        EXPECT_EQ(cfg.find("segredo"), std::string::npos);
    }
    ASSERT_TRUE(created);

    // A fresh user folder and no `--name` mean the hero's name in the output has to come from the
    // server.
    const test::TempDir again_user;
    Program again({address, "--acc=zeca", "--pw=segredo"}, again_user.path());
    EXPECT_TRUE(again.wait_for("LOGIN ok, personagem: Zeca", 30000)) << again.output;

    const test::TempDir wrong_user;
    // No `--shot` ends this client or the one before, so the test waits for a line of text and
    // leaves the destructor to stop them.
    Program wrong({address, "--acc=zeca", "--pw=errada"}, wrong_user.path());
    EXPECT_TRUE(wrong.wait_for("LOGIN falhou: ", 30000)) << wrong.output;
}

}  // namespace
}  // namespace quelmar
