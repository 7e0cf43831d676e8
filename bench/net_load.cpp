// Load run of the online server: 127 bots on loopback log in, enter and walk for a minute while
// the server's frame time is measured. Run by `make bench`; QUELMAR_LOAD_SECONDS shortens it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/clock.hpp"
#include "engine/rng.hpp"
#include "net/fixture_map.hpp"
#include "net/core/net.hpp"

namespace {

using namespace quelmar;

struct Bot {
    std::unique_ptr<RpcHost> host;
    std::vector<Connection> links;
    bool logged_in = false;
    bool entered = false;
    int x = 0;
    int y = 0;
    double next_move = 0.0;
};

long resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

void LoadRun(benchmark::State& state) {
    const char* seconds_env = std::getenv("QUELMAR_LOAD_SECONDS");
    const double seconds = seconds_env != nullptr ? std::atof(seconds_env) : 60.0;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quelmar-load";
    std::filesystem::remove_all(dir);
    setenv("QUELMAR_USER_DIR", dir.c_str(), 1);

    for (auto _ : state) {
        const SystemClock clock;
        Net server(UserArgs({"--testserver"}), clock);
        server.map_path = dir / "island.otbm";
        test::write_flat_map(server.map_path, 210, TilePos{100, 100, 7});
        if (!server.start_server(0).empty()) {
            state.SkipWithError("the server did not start");
            return;
        }
        const std::uint16_t port = server.transport().bound_port();
        Rng rng(7);
        std::vector<Bot> bots(127);
        std::uint64_t received = 0;
        for (std::size_t i = 0; i < bots.size(); ++i) {
            Bot& bot = bots[i];
            bot.host = std::make_unique<RpcHost>();
            if (const std::string error = bot.host->connect("127.0.0.1", port); !error.empty()) {
                state.SkipWithError(("a bot could not connect: " + error).c_str());
                return;
            }
            bot.x = static_cast<int>(rng.randi_range(0, 200));
            bot.y = static_cast<int>(rng.randi_range(0, 200));
            RpcHost* host = bot.host.get();
            bot.links.push_back(host->connected.connect([host, i] {
                host->send(1, RpcCall{"Net", "c_login", Json::array({"bot" + std::to_string(i), "senha", true, 1})});
            }));
            host->on_call = [&bot, &received, host](int, const RpcCall& call) {
                ++received;
                if (call.name == "s_login_result" && !bot.logged_in) {
                    bot.logged_in = true;
                    host->send(1, RpcCall{"Net", "c_enter",
                                          Json::array({Json{{"name", "Bot"}, {"pos", Json::array({bot.x, bot.y, 7})}}})});
                    bot.entered = true;
                }
            };
        }

        double worst_ms = 0.0;
        double total_ms = 0.0;
        std::uint64_t frames = 0;
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        // The server's loop runs at 60 frames a second, as it does in the game.
        constexpr auto FRAME = std::chrono::microseconds(1'000'000 / 60);
        for (auto next_frame = start;; next_frame += FRAME) {
            std::this_thread::sleep_until(next_frame);
            const auto now = std::chrono::steady_clock::now();
            const double elapsed = std::chrono::duration<double>(now - start).count();
            if (elapsed >= seconds) {
                break;
            }
            const double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            const auto frame_start = std::chrono::steady_clock::now();
            server.update(dt);
            const double frame_ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frame_start).count();
            worst_ms = std::max(worst_ms, frame_ms);
            total_ms += frame_ms;
            ++frames;
            for (Bot& bot : bots) {
                bot.host->poll();
                if (bot.entered && elapsed >= bot.next_move) {
                    bot.next_move = elapsed + 0.25;
                    bot.x += static_cast<int>(rng.randi_range(-1, 1));
                    bot.y += static_cast<int>(rng.randi_range(-1, 1));
                    bot.host->send(1, RpcCall{"Net", "c_move", Json::array({bot.x, bot.y, 7, 2})}, false);
                }
            }
        }
        std::size_t in_world = 0;
        for (const auto& [peer, record] : server.players) {
            in_world += record.in_world ? 1 : 0;
        }
        state.counters["players_in_world"] = static_cast<double>(in_world);
        state.counters["server_frame_mean_ms"] = frames > 0 ? total_ms / static_cast<double>(frames) : 0.0;
        state.counters["server_frame_worst_ms"] = worst_ms;
        state.counters["client_msgs_per_s"] = static_cast<double>(received) / seconds;
        state.counters["process_rss_mib"] = static_cast<double>(resident_kib()) / 1024.0;
        for (Bot& bot : bots) {
            bot.host->close();
        }
        server.stop_server();
    }
    std::filesystem::remove_all(dir);
}

BENCHMARK(LoadRun)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
