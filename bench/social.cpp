// The social calls on a full server, in process through fake peers: the friends query and the
// parties' 2-s record. Each call's fan-out is encoded, once, as the transport would.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/clock.hpp"
#include "engine/rpc_codec.hpp"
#include "net/core/net.hpp"
#include "net/fixture_map.hpp"
#include "net/social/social_server.hpp"

namespace {

using namespace quelmar;

// Encodes what it is handed, once a fan-out, and forgets it.
struct EncodingSink final : RpcSink {
    bool send(int, const RpcCall& call, bool) override {
        bytes += encode_call(call).size();
        return true;
    }
    void send_many(const std::vector<int>&, const RpcCall& call, bool) override { bytes += encode_call(call).size(); }
    std::size_t bytes = 0;
};

// A server with 127 players in the world on one island, 10,000 characters known by name.
class FullServer {
public:
    static constexpr int PLAYERS = 127;

    FullServer() {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quelmar-bench-social";
        std::filesystem::remove_all(dir);
        setenv("QUELMAR_USER_DIR", dir.c_str(), 1);
        clock.set_unix_time(1'700'000'000);
        net = std::make_unique<Net>(UserArgs({"--testserver"}), clock);
        net->set_sink(&sink);
        const auto map_path = dir / "island.otbm";
        test::write_flat_map(map_path, 160, TilePos{80, 80, 7});
        if (!net->start_server(ServerOptions::quiet(dir / "server_test", map_path))) {
            return;
        }
        for (int i = 0; i < PLAYERS; ++i) {
            const int peer = net->attach_peer();
            peers.push_back(peer);
            net->dispatch(peer, RpcCall{"Net", "c_login", Json::array({"conta" + std::to_string(i), "senha", true,
                                                                        Net::PROTOCOL_VERSION})});
        }
        net->settle_logins();
        for (int i = 0; i < PLAYERS; ++i) {
            // Parties of five stand together; the parties spread over the island.
            const int x = 10 + (i / 5) * 5 % 140;
            const int y = 10 + (i / 5) * 5 / 140 * 5 + i % 5;
            net->dispatch(peers[i], RpcCall{"Net", "c_enter", Json::array({Json{{"name", "Jogador " + std::to_string(i)},
                                                                                {"pos", {x, y, 7}}, {"level", 30}}})});
        }
        for (int i = 0; i < 10'000; ++i) {
            net->name_owner["Antigo " + std::to_string(i)] = "antigo" + std::to_string(i);
        }
    }
    ~FullServer() { net->set_sink(nullptr); }

    bool ready() const { return net->players.size() == static_cast<std::size_t>(PLAYERS); }

    ManualClock clock;
    EncodingSink sink;
    std::unique_ptr<Net> net;
    std::vector<int> peers;
};

// 100 names: a third online (in any letter case), a third known offline, a third unknown.
void FriendsQuery(benchmark::State& state) {
    FullServer server;
    if (!server.ready()) {
        state.SkipWithError("the server did not fill");
        return;
    }
    Json names = Json::array();
    for (int i = 0; names.size() < 100; ++i) {
        names.push_back(i % 3 == 0 ? "jogador " + std::to_string(i) : i % 3 == 1 ? "Antigo " + std::to_string(i * 7) : "Novo " + std::to_string(i));
    }
    const RpcCall call{"Net", "c_friends", Json::array({names})};
    for (auto _ : state) {
        server.net->dispatch(server.peers[0], call);
    }
    state.counters["reply_bytes"] = static_cast<double>(server.sink.bytes) / static_cast<double>(state.iterations());
}

// 25 parties of five, each sent its record.
void PartyTick(benchmark::State& state) {
    FullServer server;
    if (!server.ready()) {
        state.SkipWithError("the server did not fill");
        return;
    }
    for (int party = 0; party < 25; ++party) {
        const int leader = server.peers[party * 5];
        for (int m = 1; m < 5; ++m) {
            const int member = server.peers[party * 5 + m];
            server.net->dispatch(leader, RpcCall{"Net", "c_party", Json::array({"invite", member})});
            server.net->dispatch(member, RpcCall{"Net", "c_party", Json::array({"accept", leader})});
        }
    }
    SocialServer& social = server.net->social_server();
    if (social.parties.size() != 25) {
        state.SkipWithError("the parties did not form");
        return;
    }
    server.sink.bytes = 0;
    for (auto _ : state) {
        social._tick_parties();
    }
    state.counters["bytes_per_tick"] = static_cast<double>(server.sink.bytes) / static_cast<double>(state.iterations());
}

BENCHMARK(FriendsQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(PartyTick)->Unit(benchmark::kMicrosecond);

}  // namespace
