// Load of the realm: the real server in this process through its seam, 127 players in three
// guilds, about 40 on each fort's flag with all three sieges running, 300 full stalls, and
// every second one player reopening a stall and one buying. Frames are stepped on a virtual
// clock at 60 a second for QUELMAR_LOAD_SECONDS (default 30); each is timed in wall time.
// Run by `make bench`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>

#include "data/sprite_flags.hpp"
#include "engine/clock.hpp"
#include "engine/rpc_codec.hpp"
#include "map/otbm_writer.hpp"
#include "net/core/net.hpp"
#include "net/realm/realm.hpp"
#include "support/bench_env.hpp"

namespace {

using namespace quelmar;

// Builds a world on disk, starts the server on it inside the benchmark and plays the clients from
// this one thread by handing their calls to dispatch. What the server sends ends in a
// CountingSink, so traffic is measured as encoded sizes. The order matters: world files, server
// start, logins and entries, a warm-up for the sieges, and then the byte and encoding counts are
// noted, so that the measured frames stand apart from the setup. Player i belongs to guild i % 3
// and stands at fort i % 3. The results leave as benchmark counters.
constexpr int PLAYERS = 127;
constexpr int STALLS = 300;
constexpr double FRAME = 1.0 / 60.0;
// The index is the guild's number in write_world: guild g gets players g, g + 3, g + 6 and so on,
// which makes 43, 42 and 42 members out of 127.
constexpr const char* GUILDS[] = {"Leões", "Lobos", "Ursos"};

struct Town {
    const char* name;
    TilePos temple;
};
// Feeds the protection zones, the map's town list and the placing of stalls. The stall code picks
// a town with s % 6, so that 6 has to follow the length of this table.
constexpr Town TOWNS[] = {{"Aurora", {20, 20, 7}},          {"Khazmor", {120, 20, 7}},
                          {"Porto Brisa", {20, 120, 7}},    {"Lunaria", {120, 120, 7}},
                          {"Oásis de Sahrim", {60, 180, 7}}, {"Pedranegra", {160, 180, 7}}};

// Both edges count, so a town is a square of 21 by 21 tiles around its temple: for Aurora at 20,20
// it runs from 10,10 to 30,30. The level is not looked at, since the world written here has just
// level 7.
bool in_town(int x, int y) {
    for (const Town& t : TOWNS) {
        if (std::abs(x - t.temple.x) <= 10 && std::abs(y - t.temple.y) <= 10) {
            return true;
        }
    }
    return false;
}

// Counts what the server sends as the wire would carry it; a call to many is encoded once, as
// the transport does.
struct CountingSink final : RpcSink {
    bool send(int peer, const RpcCall& call, bool) override {
        bytes += encode_call(call).size();
        per_peer[peer] += 1;
        return true;
    }
    // Every peer gets its own copy on the wire, so one encoding of 200 bytes to 127 peers adds
    // 25,400 to the total.
    void send_many(const std::vector<int>& peers, const RpcCall& call, bool) override {
        const std::size_t size = encode_call(call).size();
        bytes += size * peers.size();
        // Overwritten each time, so after the run it holds the size of the latest stall list, for
        // one receiver.
        if (call.name == "s_shops") {
            shops_bytes = size;
        }
        for (const int peer : peers) {
            per_peer[peer] += 1;
        }
    }
    std::uint64_t bytes = 0;
    std::size_t shops_bytes = 0;
    std::map<int, std::uint64_t> per_peer;
};

// Text that is not a number comes back from atof as 0.0, not as the fallback; the fallback is just
// for a variable that is not set.
double env_number(const char* name, double fallback) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::atof(text) : fallback;
}

// Writes the input that start_server is later pointed at: the map with its world info, then the
// guilds and stalls in the server's directory. It has to run before the server starts. Ground
// covers 200 by 200 tiles, 40,000 in all, inside a declared size of 216, and every town square
// fits within it.
void write_world(const std::filesystem::path& map_path, const std::filesystem::path& server_dir) {
    OtbmMap map;
    map.width = 216;
    map.height = 216;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            OtbmTile tile;
            tile.pos = TilePos{x, y, 7};
            tile.ground = 100;
            tile.flags = in_town(x, y) ? MapData::FLAG_PROTECTION_ZONE : 0;
            map.tiles.push_back(tile);
        }
    }
    // Town ids count from 1 in the order of the table, so Aurora is 1 and Pedranegra is 6.
    std::uint32_t id = 1;
    for (const Town& t : TOWNS) {
        map.towns.push_back(OtbmTown{id++, t.name, t.temple});
    }
    std::filesystem::create_directories(map_path.parent_path());
    (void)OtbmWriter::save(map, map_path);
    std::ofstream(WorldInfo::path_for_map(map_path)) << R"({"caves":[{"entrance":[80,40,7]},{"entrance":[80,140,7]},{"entrance":[100,190,7]}]})";

    std::filesystem::create_directories(server_dir);
    Json guilds = Json::object();
    for (int g = 0; g < 3; ++g) {
        Json members = Json::array();
        for (int i = g; i < PLAYERS; i += 3) {
            // These names must match the ones sent with c_enter, "Jog0" with a capital; the
            // account names at login are the lower-case "jog0". The first member is also the
            // leader, so Jog0, Jog1 and Jog2 lead.
            members.push_back("Jog" + std::to_string(i));
        }
        guilds[GUILDS[g]] = Json{{"leader", members[0]}, {"members", members}};
    }
    std::ofstream(server_dir / "guilds.json") << guilds.dump();
    Json shops = Json::object();
    for (int s = 0; s < STALLS; ++s) {
        Json items = Json::array();
        for (int k = 0; k < 12; ++k) {
            items.push_back(Json::array({k % 2 == 0 ? "pocao_vida" : "pocao_mana", 1 + k, 100 + k, Json::object()}));
        }
        // Neighbouring stall numbers go to different towns, 50 stalls to each. Within a town s / 6
        // is the running number, laid out in rows of 20, and s / 120 is the row. Stall 125 goes to
        // town 5 with running number 20, so column 0 of row 1: 150,171 beside the temple at
        // 160,180. No two stalls share a tile, and all lie inside the town's protection zone.
        const Town& town = TOWNS[s % 6];
        shops["vend" + std::to_string(s)] =
            Json{{"owner_name", "Vend" + std::to_string(s)},
                 {"title", "Banca " + std::to_string(s)},
                 {"pos", Json::array({town.temple.x - 10 + (s / 6) % 20, town.temple.y - 10 + s / 120, 7})},
                 {"items", items}};
    }
    std::ofstream(server_dir / "shops.json") << shops.dump();
}

void BM_RealmLoad(benchmark::State& state) {
    const double seconds = env_number("QUELMAR_LOAD_SECONDS", 30.0);
    for (auto _ : state) {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "quelmar-bench-realm";
        // A run that left early through SkipWithError does not reach the removal at the end, so
        // leftovers are cleared here as well.
        std::filesystem::remove_all(root);
        const auto map_path = root / "maps" / "quelmar.otbm";
        write_world(map_path, root / "server");
        ManualClock clock;
        clock.set_unix_time(1'700'000'000);
        // The server gets plain pointers to the flags and the sink, so both are declared before it
        // and are destroyed after it, on the early return too. The table must reach past index
        // 100, the ground id that write_world puts on every tile.
        ItemFlagTables flags{256};
        flags.ground[100] = 1;
        CountingSink sink;
        std::unique_ptr<Net> server;
        {
            const test::QuietStdout quiet;
            server = std::make_unique<Net>(UserArgs({"--siege-now"}), clock);
            server->item_flags = &flags;
            server->set_sink(&sink);
            if (!server->start_server(ServerOptions::quiet(root / "server", map_path))) {
                state.SkipWithError("the server did not start");
                return;
            }
        }
        RealmServer& realm = server->realm().server();
        std::vector<int> peers;
        std::map<int, std::int64_t> paid;
        {
            const test::QuietStdout quiet;
            for (int i = 0; i < PLAYERS; ++i) {
                const int peer = server->attach_peer();
                server->dispatch(peer, RpcCall{"Net", "c_login", Json::array({"jog" + std::to_string(i), "senha123", true,
                                                                               Net::PROTOCOL_VERSION})});
                // Each login is settled before the same peer's c_enter goes out.
                server->settle_logins();
                const TilePos site = realm.site_of(FORTS[static_cast<std::size_t>(i % 3)].key);
                // Spreads a fort's players over the 5 by 5 tiles around its site. Player 7 goes to
                // fort 1 with offsets 7 % 5 - 2 = 0 and (7 / 3) % 5 - 2 = 0, so right on the site.
                const TilePos at{site.x + i % 5 - 2, site.y + (i / 3) % 5 - 2, 7};
                server->dispatch(peer, RpcCall{"Net", "c_enter",
                                               Json::array({Json{{"name", "Jog" + std::to_string(i)},
                                                                 {"pos", Json::array({at.x, at.y, at.z})},
                                                                 {"level", 30},
                                                                 {"gold", 1'000'000}}})});
                peers.push_back(peer);
            }
        }
        // The number sent along rises by one with each save of a peer, starting at 1 because a new
        // map entry begins at 0. The index i has to be the one the peer entered with, as the name
        // is built from it.
        const auto save = [&](int peer, int i) {
            server->dispatch(peer, RpcCall{"Net", "c_save",
                                           Json::array({Json{{"name", "Jog" + std::to_string(i)}, {"level", 30}},
                                                        ++paid[peer], 0})});
        };
        // Let the sieges start.
        for (int f = 0; f < 240; ++f) {
            clock.advance_ms(16);
            server->update(FRAME);
        }
        // Noted after the warm-up, so the logins, the entries and the first 240 frames are left
        // out of the results.
        const std::uint64_t bytes_before = sink.bytes;
        const std::uint64_t encodings_before = realm.shop_encodings();
        double total_ms = 0.0;
        double worst_ms = 0.0;
        std::uint64_t frames = 0;
        std::uint64_t changes = 0;
        double since_second = 0.0;
        std::int64_t unix_ms = 0;
        const std::int64_t start_unix = clock.unix_time();
        for (double t = 0.0; t < seconds; t += FRAME) {
            since_second += FRAME;
            if (since_second >= 1.0) {
                // Taking off one second instead of setting zero keeps the remainder, so the beat
                // does not drift over a long run.
                since_second -= 1.0;
                // The reopener stands in Aurora; the buyer takes the first line of a stall.
                const int opener = peers[0];
                server->dispatch(opener, RpcCall{"Net", "c_move", Json::array({20, 20, 7, 2})});
                server->dispatch(opener, RpcCall{"Realm", "c_realm",
                                                 Json::array({"shop_open", "Reaberta", 0,
                                                              Json::array({Json::array({"pocao_vida", 1, 50, Json::object()})})})});
                save(opener, 0);
                const auto& shops = realm.shops();
                auto it = shops.begin();
                // The count of changes grows by two a pass, so the first pass takes the first
                // stall, the second the third, and the remainder wraps round at the end. The
                // remainder needs at least one stall in the map.
                std::advance(it, static_cast<long>(changes % shops.size()));
                if (!it->second.items.empty()) {
                    // Copied out before the purchase is dispatched, because the purchase may
                    // change the stall that the iterator points at.
                    const std::int64_t price = it->second.items[0].price;
                    server->dispatch(peers[1], RpcCall{"Realm", "c_realm",
                                                       Json::array({"shop_buy", it->second.owner_name, 0, Json::array({price})})});
                    save(peers[1], 1);
                }
                changes += 2;
                // Back on the flag.
                const TilePos site = realm.site_of(FORTS[0].key);
                server->dispatch(opener, RpcCall{"Net", "c_move", Json::array({site.x, site.y, site.z, 2})});
            }
            clock.advance_ms(16);
            unix_ms += 16;
            // Unix time is set apart from the millisecond clock and moves in whole seconds: 62
            // frames make 992 ms and still give the starting second, the 63rd makes 1008 ms and
            // gives the next.
            clock.set_unix_time(start_unix + unix_ms / 1000);
            // The timing begins after the dispatches above, so a frame's time is that of update
            // alone.
            const auto begin = std::chrono::steady_clock::now();
            server->update(FRAME);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            total_ms += ms;
            worst_ms = std::max(worst_ms, ms);
            ++frames;
        }
        // Both differences are taken before the loop below, whose extra realm frames would
        // otherwise add to them.
        const std::uint64_t encodings = realm.shop_encodings() - encodings_before;
        const std::uint64_t bytes = sink.bytes - bytes_before;

        // The realm's own work, alone: a scoring frame (every flag counted, the state sent to all)
        // and a frame without scoring.
        using Clock = std::chrono::steady_clock;
        double scoring_ms = 0.0;
        double plain_ms = 0.0;
        constexpr int REPEAT = 50;
        for (int r = 0; r < REPEAT; ++r) {
            auto begin = Clock::now();
            // A step as long as the siege tick makes scoring fall due on each call, while the step
            // of 0.0 below adds no time towards it.
            realm.frame(RealmRules::SIEGE_TICK);
            scoring_ms += std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
            begin = Clock::now();
            realm.frame(0.0);
            plain_ms += std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        }
        bool active = true;
        for (const FortState& fort : realm.forts()) {
            active = active && fort.active;
        }
        // Tells whether the other figures were taken under the intended load. It is 1 just when
        // every fort still has its siege at the end.
        state.counters["sieges_active"] = active ? 1 : 0;
        state.counters["realm_scoring_frame_ms"] = scoring_ms / REPEAT;
        state.counters["realm_plain_frame_ms"] = plain_ms / REPEAT;
        // With a run of zero seconds no frame is counted, and the lower bound of 1 keeps the
        // division defined.
        state.counters["server_frame_mean_ms"] = total_ms / static_cast<double>(std::max<std::uint64_t>(frames, 1));
        state.counters["server_frame_worst_ms"] = worst_ms;
        state.counters["shops_encodings_per_change"] =
            static_cast<double>(encodings) / static_cast<double>(std::max<std::uint64_t>(changes, 1));
        state.counters["shops_bytes_per_change"] = static_cast<double>(sink.shops_bytes);
        state.counters["bytes_per_bot_per_s"] = static_cast<double>(bytes) / PLAYERS / seconds;
        // The counters are filled by now; the sink is detached first so that the shutdown's sends
        // do not reach it. The server is destroyed before its directory is removed.
        server->set_sink(nullptr);
        server->stop_server();
        server.reset();
        std::filesystem::remove_all(root);
    }
}

// One iteration is the whole scenario, and the time the library prints for it includes the setup.
// The figures to compare are the counters.
BENCHMARK(BM_RealmLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
