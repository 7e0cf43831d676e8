// Load of the server's monsters: the real server in this process on the forged world, every
// spawn point populated, and 127 loopback bots (QUELMAR_LOAD_BOTS) walking 3 tiles about their
// posts for QUELMAR_LOAD_SECONDS (default 30) a run, once they are all in the world.
// - Cover: the posts are a greedy cover of the spawn points as they lie (a monster thinks when a
//   player stands within 40 tiles); the counter says how many monsters think.
// - Stress: every point is moved within 40 tiles of a post first, so all of them think.
// Run by `make bench`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/clock.hpp"
#include "engine/rng.hpp"
#include "engine/rpc_codec.hpp"
#include "engine/rpc_host.hpp"
#include "loopback_bots.hpp"
#include "map/things.hpp"
#include "net/core/net.hpp"
#include "net/pve/pve.hpp"

namespace {

using namespace quelmar;

// Taken from the server's own constant, so the posts still match if the radius at which monsters
// think changes.
constexpr int COVER_R = PveServer::ACTIVE_R;

// The links are declared after the host and so are destroyed before it. next_move counts in
// seconds since the start of the run.
struct Bot {
    std::unique_ptr<RpcHost> host;
    std::vector<Connection> links;
    TilePos post;
    bool logged_in = false;
    double next_move = 0.0;
};

// The fallback serves only when the variable is unset; a text that is not a number counts as 0, as
// atof reads it.
double env_number(const char* name, double fallback) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::atof(text) : fallback;
}

// The larger of the two distances, so (0, 0) and (3, -5) are 5 apart. The floor is ignored and
// callers compare it themselves.
int chebyshev(const TilePos& a, const TilePos& b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

// Each point joins the first post within reach on its floor, or becomes a post itself.
std::vector<TilePos> greedy_cover(const std::vector<LivePoint>& points) {
    std::vector<TilePos> posts;
    for (const LivePoint& p : points) {
        // The result depends on the order of the points. With points at x = 0, 30 and 45 and a
        // reach of 40, the first becomes a post, the second joins it, and the third, 45 away,
        // becomes a post too.
        const bool covered = std::any_of(posts.begin(), posts.end(), [&](const TilePos& post) {
            return post.z == p.point.pos.z && chebyshev(post, p.point.pos) <= COVER_R;
        });
        if (!covered) {
            posts.push_back(p.point.pos);
        }
    }
    return posts;
}

// A walkable tile outside the protection zones within 38 tiles of the post, or the post.
TilePos near_post(const MapData& map, const TilePos& post, Rng& rng) {
    // The number of tries is bounded, because a post may have hardly any fitting tile around it.
    for (int attempt = 0; attempt < 60; ++attempt) {
        const TilePos t{post.x + static_cast<int>(rng.randi_range(-38, 38)), post.y + static_cast<int>(rng.randi_range(-38, 38)),
                        post.z};
        // The range test comes first, so that the map is not asked about tiles outside it.
        if (in_map_range(t) && map.is_walkable(t) && !map.is_protection_zone(t)) {
            return t;
        }
    }
    return post;
}

// Moves every spawn point and dungeon boss near a post and spawns the world afresh.
void crowd_the_posts(Net& server, const std::vector<TilePos>& posts) {
    // A fixed seed of its own gives the same layout on each run, whatever the bots draw from
    // theirs.
    Rng rng(17);
    for (std::size_t i = 0; i < server.spawns.size(); ++i) {
        // Points are dealt to the posts in turn: with 127 posts, points 0, 127 and 254 go to post
        // 0. The modulo needs at least one post.
        server.spawns[i].pos = near_post(*server.map, posts[i % posts.size()], rng);
    }
    Json document = server.world_info.document();
    if (auto dungeons = document.find("dungeons"); dungeons != document.end() && dungeons->is_array()) {
        for (std::size_t i = 0; i < dungeons->size(); ++i) {
            // Dungeons go on where the spawn points stopped: after 1,000 points the first boss
            // goes to post 1000 % 127 = 111.
            const TilePos t = near_post(*server.map, posts[(server.spawns.size() + i) % posts.size()], rng);
            (*dungeons)[i]["boss"] = Json::array({t.x, t.y, t.z});
        }
    }
    // The edited copy must replace the world's data before the server part is started again, as
    // that start spawns from it.
    server.world_info = WorldInfo(document);
    (void)server.pve().server_start();
}

void run_load(benchmark::State& state, bool stress) {
    const double seconds = env_number("QUELMAR_LOAD_SECONDS", 30.0);
    const int bot_count = static_cast<int>(env_number("QUELMAR_LOAD_BOTS", 127));
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quelmar-pve-load";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Set before the server is built, so that it works in the temporary directory; the 1 replaces
    // a value already set.
    setenv("QUELMAR_USER_DIR", dir.c_str(), 1);
    setenv("QUELMAR_DATA", QUELMAR_BENCH_DATA_DIR, 1);

    for (auto _ : state) {
        // Declared before the server, which keeps a pointer to it and must therefore be destroyed
        // first.
        Things things;
        if (const std::string e = things.load(QUELMAR_BENCH_DATA_DIR, false); !e.empty()) {
            state.SkipWithError(("the sprite catalogue did not load: " + e).c_str());
            return;
        }
        const SystemClock clock;
        Net server(UserArgs({"--testserver"}), clock);
        server.item_flags = &things;
        ServerOptions options = ServerOptions::quiet(dir / "server_test", std::filesystem::path(QUELMAR_BENCH_DATA_DIR) / "maps" / "quelmar.otbm");
        options.listen = true;
        // Port 0 lets the system choose a free one, which is read back with bound_port() after the
        // start.
        options.port = 0;
        if (!server.start_server(options)) {
            state.SkipWithError("the server did not start");
            return;
        }
        PveServer& pve = server.pve().server();
        const std::vector<TilePos> cover = greedy_cover(pve.spawns);
        // At most one post for each bot. With 300 posts and 127 bots the first 127 are manned;
        // with 90 posts all are, and bot 90 shares post 0.
        const std::vector<TilePos> posts(cover.begin(), cover.begin() + std::min<std::ptrdiff_t>(bot_count, static_cast<std::ptrdiff_t>(cover.size())));
        if (stress) {
            crowd_the_posts(server, posts);
        }
        const std::uint16_t port = server.transport().bound_port();
        Rng rng(7);
        // Created at full size, because the handlers below keep references to the elements.
        // Growing the vector later would leave them dangling.
        std::vector<Bot> bots(static_cast<std::size_t>(bot_count));
        std::uint64_t received = 0;
        std::uint64_t bytes = 0;
        bool measuring = false;
        for (std::size_t i = 0; i < bots.size(); ++i) {
            Bot& bot = bots[i];
            bot.post = posts[i % posts.size()];
            bot.host = std::make_unique<RpcHost>();
            if (const std::string error = bot.host->connect("127.0.0.1", port); !error.empty()) {
                state.SkipWithError(("a bot could not connect: " + error).c_str());
                return;
            }
            RpcHost* host = bot.host.get();
            // The login waits for the connection, which completes while the host is polled in the
            // loop below.
            bot.links.push_back(host->connected.connect([host, i] {
                host->send(1, RpcCall{"Net", "c_login",
                                      Json::array({"pve" + std::to_string(i), "senha", true, Net::PROTOCOL_VERSION})});
            }));
            // Counts calls only while measuring, so the traffic of the logins stays out. The bytes
            // are those of the call encoded again, without what the transport adds.
            host->on_call = [&bot, &received, &bytes, &measuring, host](int, const RpcCall& call) {
                if (measuring) {
                    ++received;
                    bytes += encode_call(call).size();
                }
                // The first login result makes the bot enter the world at its post; the flag keeps
                // a second one from doing so again.
                if (call.name == "s_login_result" && !bot.logged_in) {
                    bot.logged_in = true;
                    const TilePos& p = bot.post;
                    host->send(1, RpcCall{"Net", "c_enter", Json::array({Json{{"name", "Bot"}, {"pos", Json::array({p.x, p.y, p.z})}}})});
                }
            };
        }

        const auto in_world = [&] {
            return static_cast<int>(std::count_if(server.players.begin(), server.players.end(),
                                                  [](const auto& entry) { return entry.second.in_world; }));
        };
        double worst_ms = 0.0;
        double total_ms = 0.0;
        std::uint64_t frames = 0;
        constexpr auto FRAME = std::chrono::microseconds(1'000'000 / 60);
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        auto measure_from = start;
        for (auto next_frame = start;; next_frame += FRAME) {
            std::this_thread::sleep_until(next_frame);
            const auto now = std::chrono::steady_clock::now();
            // Measuring starts when every bot is in the world, or after 60 seconds, so that a bot
            // that fails to enter cannot hold up the run. The tick statistics are cleared to leave
            // the crowded start out.
            if (!measuring && (in_world() == bot_count || now - start > std::chrono::seconds(60))) {
                measuring = true;
                measure_from = now;
                pve.stats = PveServer::TickStats{};
            }
            const double elapsed = std::chrono::duration<double>(now - measure_from).count();
            if (measuring && elapsed >= seconds) {
                break;
            }
            // The server gets the time that really passed, so after a late frame its world still
            // keeps pace with the clock.
            const double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            const double frame_ms = bench::timed_update(server, dt);
            if (measuring) {
                worst_ms = std::max(worst_ms, frame_ms);
                total_ms += frame_ms;
                ++frames;
            }
            const double t = std::chrono::duration<double>(now - start).count();
            // The bots share the server's thread. They are polled after the timed update, so their
            // work is not in the frame's figure.
            for (Bot& bot : bots) {
                bot.host->poll();
                if (bot.logged_in && t >= bot.next_move) {
                    bot.next_move = t + 0.25;
                    // Drawn around the post and not around the last position, so a bot does not
                    // drift away however long the run lasts. Each bot sends about four moves a
                    // second.
                    const TilePos to{bot.post.x + static_cast<int>(rng.randi_range(-3, 3)),
                                     bot.post.y + static_cast<int>(rng.randi_range(-3, 3)), bot.post.z};
                    bot.host->send(1, RpcCall{"Net", "c_move", Json::array({to.x, to.y, to.z, 2})}, false);
                }
            }
        }
        const PveServer::TickStats& ticks = pve.stats;
        // With 127 bots and 30 seconds this is 3,810, so 76,200 calls received would be 20 for
        // each bot and second.
        const double per_bot_second = static_cast<double>(bot_count) * seconds;
        state.counters["points"] = static_cast<double>(pve.spawns.size());
        state.counters["monsters"] = static_cast<double>(pve.mobs.size());
        // The size of the whole cover, which may exceed the number of posts that have a bot.
        state.counters["posts"] = static_cast<double>(cover.size());
        state.counters["players_in_world"] = in_world();
        state.counters["server_frame_mean_ms"] = frames > 0 ? total_ms / static_cast<double>(frames) : 0.0;
        state.counters["server_frame_worst_ms"] = worst_ms;
        state.counters["tick_mean_ms"] = ticks.ticks > 0 ? ticks.total_ms / static_cast<double>(ticks.ticks) : 0.0;
        state.counters["tick_worst_ms"] = ticks.worst_ms;
        state.counters["thinking_per_tick"] =
            ticks.ticks > 0 ? static_cast<double>(ticks.thinking) / static_cast<double>(ticks.ticks) : 0.0;
        state.counters["msgs_per_bot_s"] = static_cast<double>(received) / per_bot_second;
        state.counters["bytes_per_bot_s"] = static_cast<double>(bytes) / per_bot_second;
        // Closed together while the server and the bots still exist; the pointers only borrow the
        // hosts.
        std::vector<RpcHost*> hosts;
        for (Bot& bot : bots) {
            hosts.push_back(bot.host.get());
        }
        bench::close_all(hosts, server);
    }
    std::filesystem::remove_all(dir);
}

void CoverRun(benchmark::State& state) { run_load(state, false); }
void StressRun(benchmark::State& state) { run_load(state, true); }

// One iteration is a full timed run. Most of it is spent asleep between frames, so real time is
// reported and not CPU time.
BENCHMARK(CoverRun)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(StressRun)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
