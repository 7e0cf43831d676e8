// The social calls on a full server, in-process through fake peers and a sink that encodes each
// call once, as the transport does: chat fan-out, the friends query and the parties' 2-s record.
// Run by `make bench`.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/clock.hpp"
#include "engine/rpc_codec.hpp"
#include "net/core/net.hpp"
#include "encoding_sink.hpp"
#include "net/fixture_map.hpp"
#include "net/quiet_server.hpp"
#include "net/social/social_server.hpp"

namespace {

namespace fs = std::filesystem;
using namespace quelmar;

using bench::EncodingSink;

// A server with 127 players in the world: ten around the speaker, the rest spread over the map
// in rows of five side by side, and 10,000 characters known by name.
struct FullServer {
    static constexpr int PLAYERS = 127;
    static constexpr int NEAR = 10;
    static constexpr int KNOWN_NAMES = 10'000;

    FullServer() {
        const fs::path dir = fs::temp_directory_path() / "quelmar-bench-social";
        fs::remove_all(dir);
        setenv("QUELMAR_USER_DIR", dir.c_str(), 1);
        net = std::make_unique<Net>(UserArgs({"--testserver", "--no-web"}), clock);
        net->map_path = dir / "flat.otbm";
        test::write_flat_map(net->map_path, 256, TilePos{10, 10, 7});
        ok = test::start_quiet(*net).empty();
        net->set_sink(&sink);
        for (int i = 0; i < PLAYERS && ok; ++i) {
            const int peer = net->attach_peer();
            const std::string acc = "conta" + std::to_string(i);
            const TilePos at = i < NEAR ? TilePos{100 + i % 5, 100 + i / 5, 7} : TilePos{20 + i % 12 * 18, 160 + i / 12 * 8, 7};
            net->dispatch(peer, RpcCall{"Net", "c_login", Json::array({acc, "segredo", true, Net::PROTOCOL_VERSION})});
            net->settle_logins();
            net->dispatch(peer, RpcCall{"Net", "c_enter", Json::array({Json{{"name", "Heroi " + std::to_string(i)},
                                                                             {"pos", Json::array({at.x, at.y, at.z})},
                                                                             {"level", 30}}})});
            peers.push_back(peer);
        }
        for (int i = 0; i < KNOWN_NAMES; ++i) {
            net->name_owner["Antigo " + std::to_string(i)] = "antigo" + std::to_string(i);
        }
        ok = ok && net->players.size() == PLAYERS;
    }
    ~FullServer() { net->set_sink(nullptr); }

    // 25 parties of five, formed once.
    bool form_parties() {
        SocialServer& social = net->social_server();
        for (int party = 0; party < 25 && social.parties.size() < 25; ++party) {
            const int leader = peers[party * 5];
            for (int m = 1; m < 5; ++m) {
                const int member = peers[party * 5 + m];
                net->dispatch(leader, RpcCall{"Net", "c_party", Json::array({"invite", member})});
                net->dispatch(member, RpcCall{"Net", "c_party", Json::array({"accept", leader})});
            }
        }
        return social.parties.size() == 25;
    }

    ManualClock clock;
    EncodingSink sink;
    std::unique_ptr<Net> net;
    std::vector<int> peers;
    bool ok = false;
};

FullServer& full_server() {
    static FullServer server;
    return server;
}

void chat_line(benchmark::State& state, const char* channel) {
    FullServer& s = full_server();
    if (!s.ok) {
        state.SkipWithError("the server did not fill");
        return;
    }
    const RpcCall line{"Net", "c_chat", Json::array({channel, "Alguém viu o dragão perto do porto? Vamos juntos!"})};
    s.sink.bytes = 0;
    for (auto _ : state) {
        s.net->dispatch(s.peers.front(), line);
    }
    state.SetLabel(channel);
    state.counters["bytes_per_line"] = static_cast<double>(s.sink.bytes) / static_cast<double>(state.iterations());
}

// Goal: the "mundo" line to all 127 costs at most 3 times the "local" one that reaches 10, and
// stays under 0.2 ms.
void ChatWorldLine(benchmark::State& state) { chat_line(state, "mundo"); }
void ChatLocalLine(benchmark::State& state) { chat_line(state, "local"); }

// 100 names: a third online (in another letter case), a third known offline, a third unknown.
// Goal: under 0.1 ms.
void FriendsQuery(benchmark::State& state) {
    FullServer& s = full_server();
    if (!s.ok) {
        state.SkipWithError("the server did not fill");
        return;
    }
    Json names = Json::array();
    for (int i = 0; names.size() < 100; ++i) {
        names.push_back(i % 3 == 0   ? "heroi " + std::to_string(i)
                        : i % 3 == 1 ? "Antigo " + std::to_string(i * 7)
                                     : "Novo " + std::to_string(i));
    }
    const RpcCall call{"Net", "c_friends", Json::array({names})};
    s.sink.bytes = 0;
    for (auto _ : state) {
        s.net->dispatch(s.peers[0], call);
    }
    state.counters["reply_bytes"] = static_cast<double>(s.sink.bytes) / static_cast<double>(state.iterations());
}

// The 2-s tick: 25 parties of five, each sent its record. Goal: under 0.5 ms.
void PartyTick(benchmark::State& state) {
    FullServer& s = full_server();
    if (!s.ok || !s.form_parties()) {
        state.SkipWithError("the parties did not form");
        return;
    }
    SocialServer& social = s.net->social_server();
    s.sink.bytes = 0;
    for (auto _ : state) {
        social._tick_parties();
    }
    state.counters["bytes_per_tick"] = static_cast<double>(s.sink.bytes) / static_cast<double>(state.iterations());
}

BENCHMARK(ChatWorldLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChatLocalLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(FriendsQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(PartyTick)->Unit(benchmark::kMicrosecond);

}  // namespace
