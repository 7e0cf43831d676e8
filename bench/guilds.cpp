// The guilds' costs on a full server, in-process through fake peers and a sink that encodes
// each call once: a guild's change among many guilds, the entry's guild look-up, and the
// snapshot of the guild table a save generation takes on the main loop. Run by `make bench`.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.hpp"
#include "engine/rpc_codec.hpp"
#include "net/core/net.hpp"
#include "encoding_sink.hpp"
#include "net/fixture_map.hpp"
#include "net/guilds/guild_server.hpp"
#include "net/quiet_server.hpp"

namespace {

namespace fs = std::filesystem;
using namespace quelmar;

using bench::EncodingSink;

std::string guild_name(int g) { return "Guilda " + std::to_string(g); }
std::string member_name(int g, int m) { return "Membro " + std::to_string(g) + "-" + std::to_string(m); }

// A server with 127 players in the world and `guilds` guilds of 100 members. The first guild
// holds the first 13 players whatever the table's size, so that a change of it sends the same
// whatever the number of guilds; the other players are spread over the rest.
struct GuildsServer {
    static constexpr int PLAYERS = 127;
    static constexpr int MEMBERS = 100;
    static constexpr int IN_FIRST = 13;

    explicit GuildsServer(int guilds) {
        const fs::path dir = fs::temp_directory_path() / "quelmar-bench-guilds";
        fs::remove_all(dir);
        setenv("QUELMAR_USER_DIR", dir.c_str(), 1);
        net = std::make_unique<Net>(UserArgs({"--testserver", "--no-web"}), clock);
        net->map_path = dir / "flat.otbm";
        test::write_flat_map(net->map_path, 128, TilePos{10, 10, 7});
        ok = test::start_quiet(*net).empty();
        net->set_sink(&sink);
        std::vector<std::vector<std::string>> members(static_cast<std::size_t>(guilds));
        for (int i = 0; i < PLAYERS && ok; ++i) {
            const std::string name = "Heroi " + std::to_string(i);
            const int g = i < IN_FIRST || guilds == 1 ? 0 : 1 + i % (guilds - 1);
            members[static_cast<std::size_t>(g)].push_back(name);
            const int peer = net->attach_peer();
            net->dispatch(peer, RpcCall{"Net", "c_login",
                                        Json::array({"conta" + std::to_string(i), "segredo", true, Net::PROTOCOL_VERSION})});
            net->settle_logins();
            net->dispatch(peer, RpcCall{"Net", "c_enter",
                                        Json::array({Json{{"name", name},
                                                          {"pos", Json::array({20 + i % 12 * 8, 20 + i / 12 * 8, 7})},
                                                          {"level", 30}}})});
            peers.push_back(peer);
        }
        for (int g = 0; g < guilds; ++g) {
            std::vector<std::string>& names = members[static_cast<std::size_t>(g)];
            for (int m = static_cast<int>(names.size()); m < MEMBERS; ++m) {
                names.push_back(member_name(g, m));
            }
            Json list = Json::array();
            for (std::size_t m = 0; m < names.size(); ++m) {
                list.push_back(Json{{"name", names[m]}, {"rank", m == 0 ? "Líder" : "Membro"}});
            }
            net->guilds.mut(guild_name(g)) =
                Json{{"leader", names[0]}, {"members", std::move(list)}, {"wars", Json::object()},
                     {"war_offers", Json::object()}, {"level", 5}, {"created", 1.7e9}, {"founding", false},
                     {"bank", 12345}, {"log", Json::array({"01-01 10:00  Heroi 0 depositou 100"})}, {"xp", 70000},
                     {"emblem", g % 256}, {"hq", ""}};
        }
        net->guild_server().reindex();
        // The players' records take their guilds.
        net->guild_server()._guild_changed(guild_name(0));
        ok = ok && net->players.size() == PLAYERS && net->_p(peers[0])->guild == guild_name(0);
    }
    ~GuildsServer() { net->set_sink(nullptr); }

    ManualClock clock;
    EncodingSink sink;
    std::unique_ptr<Net> net;
    std::vector<int> peers;
    bool ok = false;
};

// A change of the first guild: every in-world player's record checked against the index, the
// first guild's 13 connected members each sent the guild anew.
void GuildChanged(benchmark::State& state) {
    GuildsServer server(static_cast<int>(state.range(0)));
    if (!server.ok) {
        state.SkipWithError("the server or its players did not start");
        return;
    }
    GuildServer& guilds = server.net->guild_server();
    const std::string first = guild_name(0);
    for (auto _ : state) {
        guilds._guild_changed(first);
    }
    state.counters["guilds"] = static_cast<double>(server.net->guilds.size());
    state.counters["bytes_per_change"] =
        benchmark::Counter(static_cast<double>(server.sink.bytes), benchmark::Counter::kAvgIterations);
}

// The look-up of an entering character's guild.
void EnterGuildLookup(benchmark::State& state) {
    GuildsServer server(static_cast<int>(state.range(0)));
    if (!server.ok) {
        state.SkipWithError("the server or its players did not start");
        return;
    }
    GuildServer& guilds = server.net->guild_server();
    const int count = static_cast<int>(state.range(0));
    int n = 0;
    for (auto _ : state) {
        const std::string name = member_name(n % count, 50);
        benchmark::DoNotOptimize(guilds._guild_of(name));
        ++n;
    }
}

// The snapshot a persistence point takes of the guild table after `changed` guilds changed
// (a bank line each); its writing happens on the writer thread and is not timed.
void GuildTableSnapshot(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int changed = static_cast<int>(state.range(1));
    GuildsServer server(count);
    if (!server.ok) {
        state.SkipWithError("the server or its players did not start");
        return;
    }
    RecordTable& table = server.net->guilds;
    std::int64_t bank = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++bank;
        for (int g = 0; g < changed; ++g) {
            table.mut(guild_name(g * (count / changed)))["bank"] = bank;
        }
        state.ResumeTiming();
        std::optional<RecordTable::Snapshot> snapshot(table.snapshot());
        state.PauseTiming();
        // The writer's side, untimed: the generation's text, and freeing what it replaced.
        benchmark::DoNotOptimize(snapshot->join().size());
        snapshot.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(GuildChanged)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EnterGuildLookup)->Arg(1000)->Unit(benchmark::kMicrosecond);
// Each round joins the table's text on the side, so the rounds are few.
BENCHMARK(GuildTableSnapshot)->Args({1000, 1})->Args({1000, 1000})->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
