// Load run of the web site inside a loaded game server: 127 walking bots in the world while 50
// connections loop on /api/status, 50 on /static/site.css, 20 trickle a header line a second,
// one 8 MB download runs and a burst of 250 registrations comes from one address; then one
// client sends a 20 MB head. Requests per second per route, the download's rate, the main
// loop's frames and the process's memory. QUELMAR_SITE_SECONDS shortens it (default 20);
// QUELMAR_SITE_BOTS=0 leaves the world empty, to see the site's own share of the frame.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/clock.hpp"
#include "engine/process_memory.hpp"
#include "engine/rng.hpp"
#include "net/core/net.hpp"
#include "net/fixture_map.hpp"
#include "net/web/web.hpp"
#include "support/bench_env.hpp"
#include "support/free_port.hpp"
#include "server_frames.hpp"
#include "walking_bots.hpp"

namespace {

using namespace quelmar;
using Moment = std::chrono::steady_clock::time_point;

// Runs the game server and its web site on the main thread's frame loop while client threads in
// the same process load the site over loopback sockets. The clients share a stop flag and a Tally
// of atomics, and the main thread alone steps the server and the bots. The run has three stages:
// the timed load, a wind-down in which a helper thread joins the clients while frames go on, and
// one oversized request with memory read before and after. Server start and bot logins come before
// the first client thread, and all threads are joined before the server goes away.
constexpr std::size_t DOWNLOAD_BYTES = 8 * 1024 * 1024;
constexpr std::size_t HUGE_HEAD = 20 * 1024 * 1024;

// The load's clients stand for other machines: on this one they yield to the server's threads.
void as_outside_client() { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10); }

double since(Moment start) { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }

// Returns a connected socket that the caller must close, or -1. The 20-second limits make a
// blocked send or recv fail instead of holding its thread, which the joins at the end of the run
// depend on.
int connect_site(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    timeval wait{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One request on a fresh connection; the whole reply, "" when there was none.
std::string ask(int port, const std::string& request) {
    const int fd = connect_site(port);
    if (fd < 0) {
        return "";
    }
    std::string reply;
    // MSG_NOSIGNAL matters because clients and server share one process: writing to a connection
    // the site has closed would otherwise raise SIGPIPE and by default end them both.
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[65536];
        // Reads until the site closes the connection, since the reply's length is not parsed. If
        // the site kept it open, each request would last until the receive limit of 20 seconds. An
        // error part way leaves the reply cut short.
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
            reply.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    return reply;
}

// The prefix is nine characters long, so the number starts at offset 9 and atoi stops at the space
// after it: "HTTP/1.1 200 OK" gives 200. An empty or foreign reply gives 0, which the loops count
// as failed.
int status_of(const std::string& reply) { return reply.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(reply.c_str() + 9) : 0; }

// Each n makes a different account name. The length is taken from the finished body because it
// varies with the digits: 39 bytes for n = 7, 41 for n = 249.
std::string registration(int n) {
    const std::string body = "{\"conta\":\"rajada_" + std::to_string(n) + "\",\"senha\":\"segredo1\"}";
    return "POST /api/register HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Client threads add to these while the main thread reads some of them, hence the atomics. The
// failed count is shared by the status and the stylesheet loops.
struct Tally {
    std::atomic<std::uint64_t> status_ok{0};
    std::atomic<std::uint64_t> static_ok{0};
    std::atomic<std::uint64_t> failed{0};
    std::atomic<std::uint64_t> trickles_closed{0};
    std::atomic<std::uint64_t> registered{0};
    std::atomic<std::uint64_t> limited{0};
    std::atomic<double> download_mib_per_s{0.0};
};

// A header line a second until the site lets go, then again on a new connection.
void trickle(int port, const std::atomic<bool>& stop, Tally& tally) {
    while (!stop) {
        const int fd = connect_site(port);
        if (fd < 0) {
            return;
        }
        // The request line is 16 bytes with its line end. The blank line that would finish the
        // head is never sent, so the site is left waiting for the rest.
        bool open = send(fd, "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL) == 16;
        for (int line = 0; open && !stop; ++line) {
            pollfd p{fd, POLLIN, 0};
            // The poll is both the pause of a second between lines and the watch for the site's
            // answer. It also bounds how long a raised stop flag goes unseen.
            if (poll(&p, 1, 1000) > 0) {
                char c = 0;
                // One byte is read per pass, so an answer sent before the close is drained first;
                // the close is then counted once, when recv returns 0 or fails. A send that fails
                // ends the connection without being counted.
                open = recv(fd, &c, 1, 0) > 0;
                tally.trickles_closed += open ? 0 : 1;
            } else {
                const std::string text = "X-Slow-" + std::to_string(line) + ": 1\r\n";
                open = send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
            }
        }
        close(fd);
    }
}

// Sends a head of HUGE_HEAD bytes in pieces while reading whatever comes back; the reply.
std::string send_huge_head(int port) {
    const int fd = connect_site(port);
    if (fd < 0) {
        return "";
    }
    const std::string start = "GET / HTTP/1.1\r\nX-Huge: ";
    send(fd, start.data(), start.size(), MSG_NOSIGNAL);
    const std::string piece(65536, 'a');
    std::string reply;
    // The opening 24 bytes count towards the total, so with every send taken whole there are 319
    // full pieces and a last one of 65,512 bytes.
    std::size_t sent = start.size();
    char buffer[4096];
    bool writable = true;
    while (true) {
        // Writing is asked for just while there is more to send and the last send went through.
        // Otherwise a socket with free buffer space would make poll return at once, over and over,
        // while the reply is still awaited.
        pollfd p{fd, static_cast<short>(POLLIN | (writable && sent < HUGE_HEAD ? POLLOUT : 0)), 0};
        if (poll(&p, 1, 20000) <= 0) {
            break;
        }
        // Reading goes first, so an answer that comes before the head is finished is collected
        // instead of waiting behind more sending.
        if ((p.revents & POLLIN) != 0) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            reply.append(buffer, static_cast<std::size_t>(n));
        } else if ((p.revents & POLLOUT) != 0) {
            // Without MSG_DONTWAIT a full socket buffer could block this send while a reply lay
            // unread. Just the bytes taken are added to the count.
            const ssize_t n = send(fd, piece.data(), std::min(piece.size(), HUGE_HEAD - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
            writable = n > 0;
            sent += n > 0 ? static_cast<std::size_t>(n) : 0;
        } else {
            break;
        }
    }
    close(fd);
    return reply;
}

void SiteLoad(benchmark::State& state) {
    const char* seconds_env = std::getenv("QUELMAR_SITE_SECONDS");
    const double seconds = seconds_env != nullptr ? std::atof(seconds_env) : 20.0;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quelmar-site-load";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "downloads");
    // Set before the server and the client threads exist, since changing the environment while
    // another thread reads it is a data race.
    setenv("QUELMAR_USER_DIR", dir.c_str(), 1);
    {
        // Eight blocks of 1 MiB make the download. The braces close the file, and so flush it,
        // before the server starts.
        std::ofstream file(dir / "downloads" / "QuelmarOnline-Windows.zip", std::ios::binary);
        const std::string block(1 << 20, 'z');
        for (std::size_t i = 0; i < DOWNLOAD_BYTES / block.size(); ++i) {
            file << block;
        }
    }
    const std::string site = std::string(QUELMAR_BENCH_DATA_DIR) + "/site";

    for (auto _ : state) {
        const test::QuietStdout quiet;
        const SystemClock clock;
        Net server(UserArgs({"--testserver", "--site=" + site, "--downloads=" + (dir / "downloads").string()}), clock);
        const auto map_path = dir / "island.otbm";
        test::write_flat_map(map_path, 210, TilePos{100, 100, 7});
        ServerOptions options = ServerOptions::quiet(dir / "server_test", map_path);
        options.listen = true;
        // The game port is left to the system and read back through bound_port once the server is
        // up. The site's port is picked beforehand, because the clients below take it from the
        // options.
        options.port = 0;
        options.web_port = test::free_tcp_port();
        if (!server.start_server(options) || server.web() == nullptr || !server.web()->listening()) {
            state.SkipWithError("the server or its site did not start");
            return;
        }
        const int port = options.web_port;
        // The fixed seed starts the bots' random numbers at the same point in each run. Just the
        // main thread draws from it.
        Rng rng(7);
        test::WalkingBots bots;
        const char* bots_env = std::getenv("QUELMAR_SITE_BOTS");
        const auto bot_count = static_cast<std::size_t>(bots_env != nullptr ? std::atoi(bots_env) : 127);
        if (const std::string error = bots.connect(bot_count, server.transport().bound_port(), rng); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }

        Tally tally;
        std::atomic<bool> stop{false};
        // The early returns all lie above this point: leaving the scope with a thread not yet
        // joined would end the process through std::terminate.
        std::vector<std::thread> clients;
        for (int i = 0; i < 50; ++i) {
            clients.emplace_back([&] {
                as_outside_client();
                // The flag is looked at between requests, so one in flight is finished and counted
                // first.
                while (!stop) {
                    (status_of(ask(port, "GET /api/status HTTP/1.1\r\nHost: x\r\n\r\n")) == 200 ? tally.status_ok
                                                                                                    : tally.failed)++;
                }
            });
            clients.emplace_back([&] {
                as_outside_client();
                while (!stop) {
                    (status_of(ask(port, "GET /static/site.css HTTP/1.1\r\nHost: x\r\n\r\n")) == 200 ? tally.static_ok
                                                                                                         : tally.failed)++;
                }
            });
        }
        for (int i = 0; i < 20; ++i) {
            clients.emplace_back([&] {
                as_outside_client();
                trickle(port, stop, tally);
            });
        }
        clients.emplace_back([&] {
            as_outside_client();
            const Moment begin = std::chrono::steady_clock::now();
            const std::string reply = ask(port, "GET /download/windows HTTP/1.1\r\nHost: x\r\n\r\n");
            const double took = since(begin);
            // The reply holds the headers as well as the body, so a whole one is larger than the
            // file. A reply cut short reports a rate of 0. This thread does not look at the stop
            // flag, so the wind-down waits for the download to end.
            const bool whole = status_of(reply) == 200 && reply.size() > DOWNLOAD_BYTES;
            tally.download_mib_per_s = whole ? DOWNLOAD_BYTES / (1024.0 * 1024.0) / took : 0.0;
        });
        // The burst: 25 connections at once, ten registrations each, all from 127.0.0.1.
        clients.emplace_back([&] {
            // Lets the steady load run alone for two seconds before the burst.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            std::vector<std::thread> burst;
            for (int t = 0; t < 25; ++t) {
                burst.emplace_back([&, t] {
                    as_outside_client();
                    for (int k = 0; k < 10; ++k) {
                        // The numbers run from 0 to 249 without a repeat, so no registration in
                        // the burst reuses another's name. Replies with neither text below go
                        // uncounted, so the two totals can add up to less than 250.
                        const std::string reply = ask(port, registration(t * 10 + k));
                        if (reply.find("\"ok\":true") != std::string::npos) {
                            ++tally.registered;
                        } else if (reply.find("Muitas contas") != std::string::npos) {
                            ++tally.limited;
                        }
                    }
                });
            }
            for (std::thread& b : burst) {
                b.join();
            }
        });

        test::ServerFrames frames(server);
        const Moment start = std::chrono::steady_clock::now();
        // Used after the timed part. Its frames also enter the mean and worst times that report()
        // gives.
        const auto frame = [&] {
            frames.frame();
            bots.step(since(start), rng);
        };
        frames.run([&] { return since(start) >= seconds; }, [&] { bots.step(since(start), rng); });
        const double measured = since(start);
        // Copied before the flag goes up, so requests that finish in the wind-down are not set
        // against the measured time.
        const std::uint64_t status_done = tally.status_ok;
        const std::uint64_t static_done = tally.static_ok;
        stop = true;
        // The loops end after their request in flight, the tricklers within a second.
        std::atomic<bool> joined{false};
        // Joining on the main thread would halt the server's frames until the slowest client is
        // done, so a helper joins while the loop below keeps stepping.
        std::thread joiner([&] {
            for (std::thread& c : clients) {
                c.join();
            }
            joined = true;
        });
        while (!joined) {
            // Sleeps a full frame length on top of the frame's own work, so these frames come a
            // little slower than the fixed beat of run().
            std::this_thread::sleep_for(test::ServerFrames::FRAME);
            frame();
        }
        joiner.join();

        // One head of 20 MB: the site reads no more of it than its limit.
        const std::int64_t before = resident_bytes();
        std::string huge_reply;
        std::thread huge([&] {
            as_outside_client();
            huge_reply = send_huge_head(port);
        });
        const Moment huge_start = std::chrono::steady_clock::now();
        while (huge_reply.empty() && since(huge_start) < 30.0) {
            std::this_thread::sleep_for(test::ServerFrames::FRAME);
            frame();
        }
        huge.join();
        const std::int64_t after = resident_bytes();

        // Counted at the end, so a figure below the number of bots shows that some did not stay in
        // the world.
        std::size_t in_world = 0;
        for (const auto& [peer, record] : server.players) {
            in_world += record.in_world ? 1 : 0;
        }
        state.counters["players_in_world"] = static_cast<double>(in_world);
        state.counters["status_per_s"] = static_cast<double>(status_done) / measured;
        state.counters["static_per_s"] = static_cast<double>(static_done) / measured;
        state.counters["requests_failed"] = static_cast<double>(tally.failed);
        state.counters["trickles_closed"] = static_cast<double>(tally.trickles_closed);
        state.counters["download_mib_per_s"] = tally.download_mib_per_s.load();
        state.counters["burst_registered"] = static_cast<double>(tally.registered);
        state.counters["burst_limited"] = static_cast<double>(tally.limited);
        frames.report(state);
        state.counters["process_rss_mib"] = static_cast<double>(after) / (1024.0 * 1024.0);
        // Stays 0 when the connection ended or timed out without a reply.
        state.counters["huge_head_status"] = status_of(huge_reply);
        // The sizes are signed, so a process that shrank in the meantime gives a negative growth.
        state.counters["huge_head_growth_kib"] = static_cast<double>(after - before) / 1024.0;
        bots.close_all(server);
    }
    std::filesystem::remove_all(dir);
}

// Wall time is reported because the main thread sleeps between frames and the clients work on
// other threads, so its processor time would say little about the run.
BENCHMARK(SiteLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
