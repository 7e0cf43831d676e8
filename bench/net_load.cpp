// Load runs of the online server: 127 bots on loopback log in, enter and walk, or play together
// in parties, for a minute while the server's frame time is measured. Run by `make bench`;
// QUELMAR_LOAD_SECONDS shortens them.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/houses.hpp"
#include "engine/clock.hpp"
#include "engine/files.hpp"
#include "engine/rng.hpp"
#include "engine/rpc_codec.hpp"
#include "loopback_bots.hpp"
#include "net/fixture_map.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/economy/economy_server.hpp"
#include "server_frames.hpp"
#include "walking_bots.hpp"

namespace {

using namespace quelmar;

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
        ServerOptions options = ServerOptions::quiet(dir / "server_test", server.map_path);
        options.listen = true;
        options.port = 0;
        if (!server.start_server(options)) {
            state.SkipWithError("the server did not start");
            return;
        }
        const std::uint16_t port = server.transport().bound_port();
        Rng rng(7);
        test::WalkingBots bots;
        if (const std::string error = bots.connect(127, port, rng); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        test::ServerFrames frames(server);
        frames.run([&] { return frames.elapsed() >= seconds; }, [&] { bots.step(frames.elapsed(), rng); });
        std::size_t in_world = 0;
        for (const auto& [peer, record] : server.players) {
            in_world += record.in_world ? 1 : 0;
        }
        state.counters["players_in_world"] = static_cast<double>(in_world);
        frames.report(state);
        state.counters["client_msgs_per_s"] = static_cast<double>(bots.received()) / seconds;
        state.counters["process_rss_mib"] = static_cast<double>(resident_kib()) / 1024.0;
        bots.close_all(server);
    }
    std::filesystem::remove_all(dir);
}

// Runs the bot program with a step script, its output thrown away.
pid_t start_bot(const std::vector<std::string>& args, const std::filesystem::path& user) {
    const pid_t child = fork();
    if (child == 0) {
        setenv("QUELMAR_USER_DIR", user.c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(QUELMAR_BOT_BINARY)};
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(QUELMAR_BOT_BINARY, argv.data());
        _exit(127);
    }
    return child;
}

// Passes the server's calls on to its transport, counting every message a client is sent.
struct CountingRelay final : RpcSink {
    explicit CountingRelay(RpcHost& host) : host(host) {}
    bool send(int peer, const RpcCall& call, bool reliable) override {
        ++sent;
        measure(call);
        return host.send(peer, call, reliable);
    }
    void send_many(const std::vector<int>& peers, const RpcCall& call, bool reliable) override {
        sent += peers.size();
        measure(call);
        host.send_many(peers, call, reliable);
    }
    // The houses' table is encoded once more, the first time only, to give its size.
    void measure(const RpcCall& call) {
        if (call.name == "s_houses" && houses_bytes == 0) {
            houses_bytes = encode_call(call).size();
        }
    }
    RpcHost& host;
    std::uint64_t sent = 0;
    std::size_t houses_bytes = 0;
};

// What a mode adds around the run: files put in the server's data folder before it starts, and
// counters of its own once the bots are done.
struct RunExtras {
    std::function<void(const std::filesystem::path& data)> prepare;
    std::function<void(benchmark::State& state, Net& server, const CountingRelay& relay)> report;
    // When the bots' own setting up is over: the worst frame from then on is given apart.
    double settled_after_s = -1.0;
};

// The server in this process and `bot_count` bot programs, each with the arguments `bot_args`
// gives it (the port and its run time added), while the server's frames are timed.
void run_bot_programs(benchmark::State& state, const std::string& name, int bot_count, double seconds,
                      const std::function<std::vector<std::string>(int bot, Rng& rng)>& bot_args,
                      const RunExtras& extras = {}) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    for (auto _ : state) {
        const SystemClock clock;
        Net server(UserArgs({"--testserver"}), clock);
        const auto map_path = dir / "island.otbm";
        test::write_flat_map(map_path, 210, TilePos{100, 100, 7});
        ServerOptions options = ServerOptions::quiet(dir / "server", map_path);
        options.listen = true;
        options.port = 0;
        if (extras.prepare) {
            std::filesystem::create_directories(dir / "server");
            extras.prepare(dir / "server");
        }
        if (!server.start_server(options)) {
            state.SkipWithError("the server did not start");
            return;
        }
        CountingRelay relay(server.transport());
        server.set_sink(&relay);
        std::uint64_t received = 0;
        server.set_call_tap([&received](int, const RpcCall&) { ++received; });
        const std::string port = "--port=" + std::to_string(server.transport().bound_port());
        const int run_seconds = static_cast<int>(seconds) + 5;
        Rng rng(11);
        std::vector<pid_t> bots;
        for (int i = 0; i < bot_count; ++i) {
            std::vector<std::string> args = bot_args(i, rng);
            args.push_back(port);
            args.push_back("--seconds=" + std::to_string(run_seconds));
            bots.push_back(start_bot(args, dir / ("bot" + std::to_string(i))));
        }

        test::ServerFrames frames(server);
        frames.settled_after(extras.settled_after_s);
        std::size_t most_in_world = 0;
        // The first seconds are logins, each a password hash off the frame.
        frames.run([&] { return frames.elapsed() >= seconds + 5.0; },
                   [&] {
                       std::size_t in_world = 0;
                       for (const auto& [peer, record] : server.players) {
                           in_world += record.in_world ? 1 : 0;
                       }
                       most_in_world = std::max(most_in_world, in_world);
                   });
        int failed_bots = 0;
        for (const pid_t bot : bots) {
            int status = 0;
            for (int wait = 0; wait < 200 && waitpid(bot, &status, WNOHANG) == 0; ++wait) {
                server.update(0.01);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (waitpid(bot, &status, WNOHANG) == 0) {
                kill(bot, SIGKILL);
                waitpid(bot, &status, 0);
            }
            failed_bots += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
        }
        state.counters["players_in_world"] = static_cast<double>(most_in_world);
        frames.report(state);
        state.counters["server_calls_per_s"] = static_cast<double>(received) / (seconds + 5.0);
        state.counters["server_msgs_sent_per_s"] = static_cast<double>(relay.sent) / (seconds + 5.0);
        state.counters["over_budget_calls"] = static_cast<double>(server.over_budget_calls());
        state.counters["refused_calls"] = static_cast<double>(server.dropped_calls());
        state.counters["bots_failed"] = failed_bots;
        if (extras.report) {
            extras.report(state, server, relay);
        }
        server.stop_server();
        server.set_sink(nullptr);
    }
    std::filesystem::remove_all(dir);
}

double load_seconds() {
    const char* seconds_env = std::getenv("QUELMAR_LOAD_SECONDS");
    return seconds_env != nullptr ? std::atof(seconds_env) : 60.0;
}

int load_bots() {
    const char* bots_env = std::getenv("QUELMAR_LOAD_BOTS");
    return bots_env != nullptr ? std::atoi(bots_env) : 127;
}

std::string at_time(double t, const std::string& step) { return "--do=" + std::to_string(t) + " " + step; }

// QUELMAR_LOAD_BOTS bot programs (default 127) running step scripts: a walk of a step every
// half second, a look, a save every 5 s, and one call past its caps each. No honest call may be
// dropped by the peers' budgets.
void LoadRunSteps(benchmark::State& state) {
    const double seconds = load_seconds();
    run_bot_programs(state, "quelmar-load-steps", load_bots(), seconds, [seconds](int i, Rng& rng) {
        const int x0 = static_cast<int>(rng.randi_range(5, 195));
        const int y0 = static_cast<int>(rng.randi_range(5, 195));
        std::vector<std::string> args{"--acc=passo" + std::to_string(i), "--pw=senha1", "--create",
                                      "--name=Passo" + std::to_string(i),
                                      "--at=" + std::to_string(x0) + "," + std::to_string(y0) + ",7",
                                      "--do=1 look", "--call=Net.c_move:[1,1,7,9]"};
        for (double t = 1.5; t < seconds; t += 0.5) {
            const int x = std::clamp(x0 + static_cast<int>(rng.randi_range(-3, 3)), 0, 209);
            const int y = std::clamp(y0 + static_cast<int>(rng.randi_range(-3, 3)), 0, 209);
            args.push_back(at_time(t, "move " + std::to_string(x) + " " + std::to_string(y)));
        }
        for (double t = 5.0; t < seconds; t += 5.0) {
            args.push_back(at_time(t, "save"));
        }
        return args;
    });
}

// The social mode: the bots in parties of five standing together (25 of them), each saying a
// "local" line every 5 s and a "mundo" line every 60 s, sharing experience every 3 s; each pair
// of neighbours trades and duels once a minute. Every bot answers requests as --autoaccept does.
void LoadRunSocial(benchmark::State& state) {
    const double seconds = load_seconds();
    run_bot_programs(state, "quelmar-load-social", load_bots(), seconds, [seconds](int i, Rng& rng) {
        const int party = i / 5;
        const int x = 20 + party % 6 * 30 + i % 5;
        const int y = 20 + party / 6 * 30;
        const auto name = [](int n) { return "Social" + std::to_string(n); };
        std::vector<std::string> args{"--acc=social" + std::to_string(i), "--pw=senha1", "--create", "--name=" + name(i),
                                      "--at=" + std::to_string(x) + "," + std::to_string(y) + ",7", "--autoaccept"};
        // Steps start after a random part of a second, so the bots do not all speak in one frame.
        const double offset = 2.0 + rng.randf();
        if (i % 5 == 0) {
            for (int m = i + 1; m < i + 5 && m < load_bots(); ++m) {
                args.push_back(at_time(offset + 0.1 * (m - i), "party invite " + name(m)));
            }
        }
        for (double t = offset + 1.0; t < seconds; t += 5.0) {
            args.push_back(at_time(t, "chat local ola a todos"));
        }
        for (double t = offset + 2.0; t < seconds; t += 60.0) {
            args.push_back(at_time(t, "chat mundo bom dia, mundo"));
        }
        for (double t = offset + 1.5; t < seconds; t += 3.0) {
            args.push_back(at_time(t, "xp 120 Lobo"));
        }
        // Neighbours i and i + 1 (even i, in one party): i asks, i + 1 loses the duel.
        const bool asks = i % 2 == 0 && i % 5 != 4 && i + 1 < load_bots();
        const bool answers = i % 2 == 1 && i % 5 != 0;
        for (double minute = 0.0; minute + 10.0 < seconds; minute += 60.0) {
            if (asks) {
                args.push_back(at_time(offset + minute + 4.0, "trade request " + name(i + 1)));
                args.push_back(at_time(offset + minute + 5.0, "trade offer pocao_vida:1 0"));
                args.push_back(at_time(offset + minute + 7.0, "duel challenge " + name(i + 1)));
            } else if (answers) {
                args.push_back(at_time(offset + minute + 9.0, "duel lost " + name(i - 1)));
            }
        }
        return args;
    });
}

// The guild mode: the bots in 10 guilds of about 13 (each leader founds its guild and invites
// the rest, who take it as --autoaccept does), each pair of guilds at war; every bot says a
// "guilda" line every 10 s, gives guild experience and deposits once a minute, and each war
// has a judged kill every 5 s. The 30-s ticks (foundings, wars) run inside the measured time.
void LoadRunGuilds(benchmark::State& state) {
    const double seconds = load_seconds();
    constexpr int GUILDS = 10;
    RunExtras extras;
    extras.settled_after_s = 15.0;
    extras.report = [](benchmark::State& st, Net& server, const CountingRelay&) {
        int official = 0;
        int wars = 0;
        std::int64_t kills = 0;
        for (const auto& [name, guild] : server.guilds) {
            official += json_bool(guild, "founding") ? 0 : 1;
            for (const auto& [other, war] : GuildStore::record_of(guild).wars) {
                ++wars;
                kills += war.kills_of(name) + war.kills_of(other);
            }
        }
        // Each war is kept by both its guilds.
        st.counters["guilds_official"] = official;
        st.counters["wars"] = wars / 2;
        st.counters["war_kills"] = static_cast<double>(kills / 2);
    };
    run_bot_programs(state, "quelmar-load-guilds", load_bots(), seconds, [seconds](int i, Rng& rng) {
        const int count = load_bots();
        const int guild = i % GUILDS;
        const int war = guild / 2;  // guilds 2w and 2w + 1 fight each other
        const auto name = [](int n) { return "Guerreiro" + std::to_string(n); };
        const auto guild_name = [](int g) { return "Cla" + std::to_string(g); };
        const int x = 30 + war * 30 + i / GUILDS % 6;
        const int y = 40 + i / (GUILDS * 6) * 2 + guild % 2;
        std::vector<std::string> args{"--acc=guerreiro" + std::to_string(i), "--pw=senha1", "--create", "--name=" + name(i),
                                      "--at=" + std::to_string(x) + "," + std::to_string(y) + ",7", "--level=30",
                                      "--gold=200000", "--autoaccept"};
        const double offset = 2.0 + rng.randf();
        if (i < GUILDS) {
            args.push_back(at_time(offset, "guild create " + guild_name(guild)));
            // Late enough that every bot has entered and can be found by name.
            double t = offset + 3.0;
            for (int m = i + GUILDS; m < count; m += GUILDS, t += 0.1) {
                args.push_back(at_time(t, "guild invite " + name(m)));
            }
            // Terms of 14 days and 500 kills: the war lasts the run.
            if (guild % 2 == 0) {
                args.push_back(at_time(8.0, "war declare " + guild_name(guild + 1) + " 14500 0"));
            } else {
                args.push_back(at_time(10.0, "war accept " + guild_name(guild - 1) + " 14500 0"));
            }
        }
        for (double t = 12.0 + offset; t < seconds; t += 10.0) {
            args.push_back(at_time(t, "chat guilda ola guilda"));
        }
        for (double t = 13.0 + offset; t < seconds; t += 60.0) {
            args.push_back(at_time(t, "guild xp 100"));
            args.push_back(at_time(t + 0.5, "guild deposit 100"));
        }
        // The war's kills: the n-th goes to a member of the even guild, whose foe dies of it.
        const int row = i / GUILDS;
        int n = 0;
        for (double t = 15.0; t < seconds; t += 5.0, ++n) {
            const int pick = 1 + n % 11;
            if (row != pick) {
                continue;
            }
            const int attacker = war * 2 + GUILDS * pick;
            const int victim = attacker + 1;
            if (victim >= count) {
                continue;
            }
            if (i == attacker) {
                args.push_back(at_time(t, "attack " + name(victim) + " 10"));
            } else if (i == victim) {
                args.push_back(at_time(t + 0.5, "died " + name(attacker)));
            }
        }
        return args;
    }, extras);
}

// The economy mode: every house of the catalogue rented (to the bots, from the data folder) with
// goods in its chest, and each bot making one economy call every 2 s in turn: a sell, a buy
// that sometimes meets it, a look at the book, its mailbox listed and collected, a parcel to a
// neighbour, a deposit in its house and a withdrawal, and the arena's board.
void LoadRunEconomy(benchmark::State& state) {
    const double seconds = load_seconds();
    Houses::use_file(std::filesystem::path(QUELMAR_BENCH_DATA_DIR) / Houses::WORLD_FILE);
    const int count = load_bots();
    const auto acc = [](int n) { return "mercador" + std::to_string(n); };
    const auto name = [](int n) { return "Mercador" + std::to_string(n); };
    // Bot i rents house i; the houses beyond the bots go to the first bots again.
    const auto house_of = [count](int i) { return Houses::all()[static_cast<std::size_t>(i % count)].id; };
    RunExtras extras;
    extras.settled_after_s = 10.0;
    extras.prepare = [&](const std::filesystem::path& data) {
        Json houses = Json::object();
        const double until = static_cast<double>(SystemClock().unix_time()) + 7 * 86400.0;
        for (std::size_t h = 0; h < Houses::all().size(); ++h) {
            const int tenant = static_cast<int>(h) % count;
            houses[Houses::all()[h].id] = Json{{"owner", acc(tenant)}, {"owner_name", name(tenant)}, {"paid_until", until},
                                               {"guests", Json::array()},
                                               {"chest", Json::array({Json::array({"pocao_vida", 50})})}};
        }
        (void)write_file_atomic(data / "houses.json", to_compact_json(houses));
    };
    extras.report = [](benchmark::State& st, Net& server, const CountingRelay& relay) {
        st.counters["s_houses_bytes"] = static_cast<double>(relay.houses_bytes);
        st.counters["orders_resting"] = static_cast<double>(server.eco().server().market().size());
        st.counters["houses_rented"] = static_cast<double>(server.eco().server().houses().size());
    };
    run_bot_programs(
        state, "quelmar-load-economy", count, seconds,
        [&](int i, Rng& rng) {
            std::vector<std::string> args{"--acc=" + acc(i), "--pw=senha1", "--create", "--name=" + name(i),
                                          "--at=" + std::to_string(20 + i % 12 * 12) + "," + std::to_string(20 + i / 12 * 12) + ",7",
                                          "--gold=1000000", "--bag=pocao_vida:200"};
            const std::string house = house_of(i);
            const std::string neighbour = name((i + 1) % count);
            const std::vector<std::string> calls{"market sell pocao_vida 1 50",
                                                 i % 2 == 0 ? "market buy pocao_vida 1 55" : "market buy pocao_vida 1 30",
                                                 "market view pocao_vida",
                                                 "mail list",
                                                 "mail collect",
                                                 "mail send " + neighbour + " pocao_vida 1 0",
                                                 "house deposit " + house + " pocao_vida 1",
                                                 "house withdraw " + house + " 0",
                                                 "arena info"};
            const double offset = 3.0 + rng.randf() * 2.0;
            std::size_t n = static_cast<std::size_t>(i);
            for (double t = offset; t < seconds; t += 2.0, ++n) {
                args.push_back(at_time(t, calls[n % calls.size()]));
            }
            return args;
        },
        extras);
}

BENCHMARK(LoadRun)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(LoadRunSteps)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(LoadRunSocial)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(LoadRunGuilds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(LoadRunEconomy)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
