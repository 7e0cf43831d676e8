// The economy's per-call cost on a server whose market holds many resting orders (a view of
// an item, buys that fill 1 and 12 orders, a resting sell, a cancel) and the arena's "info"
// among many rated accounts. Calls go through the server's own dispatch, paying ones with the
// save that lets them run. Run by `make bench`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "data/furniture.hpp"
#include "data/houses.hpp"
#include "data/items.hpp"
#include "engine/clock.hpp"
#include "engine/files.hpp"
#include "game/game.hpp"
#include "net/core/core_calls.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/fixture_map.hpp"
#include "net/quiet_server.hpp"
#include "server_frames.hpp"

namespace {

using namespace quelmar;
namespace fs = std::filesystem;

constexpr const char* ITEM = "pocao_vida";

struct NullSink final : RpcSink {
    bool send(int, const RpcCall&, bool) override { return true; }
};

// A server with `accounts` accounts and one player, Ana, in the world.
class EconomyBench {
public:
    explicit EconomyBench(int accounts) {
        const fs::path dir = fs::temp_directory_path() / "quelmar-bench-economy";
        fs::remove_all(dir);
        setenv("QUELMAR_USER_DIR", dir.c_str(), 1);
        server = std::make_unique<Net>(UserArgs({"--testserver", "--no-web"}), clock);
        server->map_path = dir / "flat.otbm";
        test::write_flat_map(server->map_path, 64, TilePos{10, 10, 7}, "Aurora");
        ok = test::start_quiet(*server).empty();
        server->set_sink(&sink);
        for (int i = 0; i < accounts; ++i) {
            server->accounts.mut("conta" + std::to_string(i)) =
                Json{{"char", Json{{"name", "Conta" + std::to_string(i)}, {"time", 1e6}}}};
        }
        peer = server->attach_peer();
        server->dispatch(peer, RpcCall{"Net", "c_login", protocol::encode(protocol::Login{"ana", "segredo", true,
                                                                                          Net::PROTOCOL_VERSION})});
        server->settle_logins();
        Game hero;
        hero.new_game("Ana", "guerreiro");
        hero.pos = TilePos{10, 10, 7};
        server->dispatch(peer, RpcCall{"Net", "c_enter", protocol::encode(protocol::Enter{{hero.to_dict()}})});
        ok = ok && server->_p(peer) != nullptr && server->_p(peer)->in_world;
        _hero = hero.to_dict();
    }
    ~EconomyBench() { server->set_sink(nullptr); }

    EconomyServer& eco() { return server->eco().server(); }

    // `orders` resting orders over every tradable item and the accounts: sells from 100 up,
    // buys below 100, so that none meet.
    void fill_market(int orders, int accounts) {
        std::vector<std::string> keys;
        for (const ItemDef& item : Items::ITEMS) {
            if (item.type != "quest") {
                keys.push_back(std::string(item.key));
            }
        }
        for (int n = 0; n < orders; ++n) {
            rest(keys[static_cast<std::size_t>(n) % keys.size()], n % 2 == 0, 1, n % 2 == 0 ? 100 + n % 50 : 1 + n % 50,
                 "conta" + std::to_string(n % accounts));
        }
    }
    std::int64_t rest(const std::string& item, bool sell, std::int64_t count, std::int64_t price, const std::string& acc) {
        MarketOrder order;
        order.id = eco().market().next_id();
        order.sell = sell;
        order.item = item;
        order.count = count;
        order.price = price;
        order.acc = acc;
        order.name = acc;
        order.city = "Aurora";
        const std::int64_t id = order.id;
        eco().market().add(std::move(order));
        return id;
    }
    // A market call from Ana, with the save that counts it when it pays.
    void call(const Json& args, bool pays) {
        server->dispatch(peer, RpcCall{"Economy", "c_market", args});
        if (pays) {
            server->dispatch(peer, RpcCall{"Net", "c_save", Json::array({_hero, ++_paid, 0})});
        }
    }
    // Parcels pile up in the accounts the fills pay: emptied between rounds, untimed.
    void empty_mailboxes(int accounts) {
        server->accounts.mut("ana").erase("mail");
        for (int i = 0; i < accounts; ++i) {
            if (server->accounts.get("conta" + std::to_string(i)).contains("mail")) {
                server->accounts.mut("conta" + std::to_string(i)).erase("mail");
            }
        }
    }

    ManualClock clock;
    NullSink sink;
    std::unique_ptr<Net> server;
    int peer = 0;
    bool ok = false;

private:
    Json _hero;
    std::int64_t _paid = 0;
};

constexpr int ACCOUNTS = 1000;

// The market benchmarks' server: ACCOUNTS accounts and `orders` resting orders; none when the
// server did not start, the benchmark skipped.
std::unique_ptr<EconomyBench> market_bench(benchmark::State& state, int orders) {
    auto bench = std::make_unique<EconomyBench>(ACCOUNTS);
    if (!bench->ok) {
        state.SkipWithError("the server did not start");
        return nullptr;
    }
    bench->fill_market(orders, ACCOUNTS);
    return bench;
}

void MarketView(benchmark::State& state) {
    const auto made = market_bench(state, static_cast<int>(state.range(0)));
    if (made == nullptr) {
        return;
    }
    EconomyBench& bench = *made;
    for (int n = 0; n < 100; ++n) {
        bench.rest(ITEM, true, 1, 500 + n, "ana");
    }
    for (auto _ : state) {
        bench.call(Json::array({"view", ITEM, 0, 0, 0}), false);
    }
}

void MarketBuy(benchmark::State& state) {
    const int fills = static_cast<int>(state.range(1));
    const auto made = market_bench(state, static_cast<int>(state.range(0)));
    if (made == nullptr) {
        return;
    }
    EconomyBench& bench = *made;
    for (auto _ : state) {
        state.PauseTiming();
        for (int n = 0; n < fills; ++n) {
            bench.rest(ITEM, true, 1, 60, "conta" + std::to_string(n));
        }
        bench.empty_mailboxes(fills);
        state.ResumeTiming();
        bench.call(Json::array({"buy", ITEM, fills, 60, 0}), true);
    }
    state.counters["resting"] = static_cast<double>(bench.eco().market().size());
}

void MarketSellResting(benchmark::State& state) {
    const auto made = market_bench(state, static_cast<int>(state.range(0)));
    if (made == nullptr) {
        return;
    }
    EconomyBench& bench = *made;
    for (auto _ : state) {
        bench.call(Json::array({"sell", ITEM, 1, 900, 0}), true);
        // Ana's own orders stay few, as a player's do: the view she gets lists them all.
        state.PauseTiming();
        bench.eco().market().remove(bench.eco().market().seq());
        state.ResumeTiming();
    }
}

void MarketCancel(benchmark::State& state) {
    const auto made = market_bench(state, static_cast<int>(state.range(0)));
    if (made == nullptr) {
        return;
    }
    EconomyBench& bench = *made;
    for (auto _ : state) {
        state.PauseTiming();
        const std::int64_t id = bench.rest(ITEM, true, 1, 900, "ana");
        bench.empty_mailboxes(0);
        state.ResumeTiming();
        bench.call(Json::array({"cancel", ITEM, 0, 0, id}), false);
    }
}

void ArenaInfo(benchmark::State& state) {
    const int rated = static_cast<int>(state.range(0));
    EconomyBench bench(rated);
    if (!bench.ok) {
        state.SkipWithError("the server did not start");
        return;
    }
    const std::int64_t season = bench.eco().season();
    for (int i = 0; i < rated; ++i) {
        bench.server->accounts.mut("conta" + std::to_string(i))["rating"] =
            Json{{"season", season}, {"elo", 800 + i % 900}, {"wins", 1 + i % 7}, {"losses", i % 5}};
    }
    for (auto _ : state) {
        bench.server->dispatch(bench.peer, RpcCall{"Economy", "c_arena", Json::array({"info"})});
    }
}

// Persistence of a full economy: 10,000 accounts with five parcels and a rating each, 100,000
// resting orders and as many trades in the history, every house of the catalogue rented and
// furnished to its limit with a 50-entry chest. The main loop's share of a persistence point
// (the snapshots), the writer's time to the generation on disk, and a fresh start reading it.
void PersistEconomy(benchmark::State& state) {
    constexpr int ACCOUNTS_MANY = 10'000;
    constexpr int ORDERS = 100'000;
    constexpr int TRADES = 100'000;
    constexpr int CHEST = 50;
    Houses::use_file(fs::path(QUELMAR_BENCH_DATA_DIR) / Houses::WORLD_FILE);
    EconomyBench bench(0);
    if (!bench.ok || Houses::all().empty()) {
        state.SkipWithError("the server or the house catalogue did not start");
        return;
    }
    Net& server = *bench.server;
    const double now = server._now();
    const std::int64_t season = bench.eco().season();
    for (int i = 0; i < ACCOUNTS_MANY; ++i) {
        Json mail = Json::array();
        for (int n = 0; n < 5; ++n) {
            mail.push_back(Json{{"items", Json::array({Json::array({ITEM, 2})})}, {"gold", 98}, {"from", "Mercado"},
                                {"text", "Venda: 2 x Poção de Vida a 50 (taxa 2%)"}, {"t", now - n}});
        }
        server.accounts.mut("conta" + std::to_string(i)) =
            Json{{"char", Json{{"name", "Conta" + std::to_string(i)}, {"time", 1e6}}},
                 {"mail", std::move(mail)},
                 {"rating", Json{{"season", season}, {"elo", 800 + i % 900}, {"wins", 1 + i % 7}, {"losses", i % 5}}}};
    }
    bench.fill_market(ORDERS, ACCOUNTS_MANY);
    std::vector<std::string> keys;
    for (const ItemDef& item : Items::ITEMS) {
        if (item.type != "quest") {
            keys.emplace_back(item.key);
        }
    }
    for (int n = 0; n < TRADES; ++n) {
        bench.eco().market().record_trade(keys[static_cast<std::size_t>(n) % keys.size()],
                                          MarketTrade{now - 86400.0 * (n % 29), 50 + n % 40, 1 + n % 5}, now - 30 * 86400.0);
    }
    int tenant = 0;
    for (const HouseDef& house : Houses::all()) {
        Json chest = Json::array();
        for (int n = 0; n < CHEST; ++n) {
            chest.push_back(Json::array({keys[static_cast<std::size_t>(n * 7) % keys.size()], 1 + n % 3}));
        }
        Json furn = Json::array();
        for (int n = 0; n < Furniture::limit(house) && n < static_cast<int>(house.inside.size()); ++n) {
            const GridPoint& at = house.inside[static_cast<std::size_t>(n)];
            furn.push_back(Json::array({at.x, at.y, "cadeira_madeira", n % 4}));
        }
        const std::string acc = "conta" + std::to_string(tenant++);
        bench.eco().houses().mut(house.id) =
            Json{{"owner", acc}, {"owner_name", json_text(json_object(server.accounts.get(acc), "char"), "name")},
                 {"paid_until", now + 7 * 86400.0}, {"guests", Json::array({"Conta1", "Conta2"})},
                 {"chest", std::move(chest)}, {"furn", std::move(furn)}, {"hidden", Json::array()}};
    }

    using Ms = std::chrono::duration<double, std::milli>;
    // One persistence point and its generation: the main loop's share, and the time until the
    // writer has it on disk.
    const auto point = [&](const std::string& prefix) {
        const std::uint64_t before = server.store().committed();
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = test::thread_cpu_ms();
        server._persist();
        state.counters[prefix + "point_ms"] = Ms(std::chrono::steady_clock::now() - start).count();
        state.counters[prefix + "point_cpu_ms"] = test::thread_cpu_ms() - cpu_start;
        while (server.store().committed() <= before) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.counters[prefix + "generation_ms"] = Ms(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        // The first generation after the records came writes every one of them.
        point("first_");
        // A usual 30 s: some mail, a trade and a chest changed.
        for (int i = 0; i < 100; ++i) {
            server.accounts.mut("conta" + std::to_string(i * 97))["mail"].push_back(
                Json{{"items", Json::array()}, {"gold", 20}, {"from", "Mercado"}, {"text", "Troco da compra"}, {"t", now}});
        }
        bench.rest(ITEM, true, 1, 77, "conta5");
        bench.eco().houses().mut(Houses::all().front().id)["chest"].push_back(Json::array({ITEM, 1}));
        point("");
        server.flush_files();
    }
    state.counters["market_json_mib"] =
        static_cast<double>(file_size_bytes(server.save_dir() / "market.json")) / (1024.0 * 1024.0);
    state.counters["houses_json_mib"] =
        static_cast<double>(file_size_bytes(server.save_dir() / "houses.json")) / (1024.0 * 1024.0);
    state.counters["accounts_json_mib"] =
        static_cast<double>(file_size_bytes(server.save_dir() / "accounts.json")) / (1024.0 * 1024.0);
    state.counters["write_failures"] = static_cast<double>(server.write_failures());

    // A fresh server on the same folder reads it all back.
    const fs::path map = server.map_path;
    server.set_sink(nullptr);
    server.stop_server();
    ManualClock clock;
    Net again(UserArgs({"--testserver", "--no-web"}), clock);
    again.map_path = map;
    const auto load_start = std::chrono::steady_clock::now();
    const bool started = test::start_quiet(again).empty();
    state.counters["start_read_ms"] = Ms(std::chrono::steady_clock::now() - load_start).count();
    state.counters["orders_read"] = static_cast<double>(again.eco().server().market().size());
    state.counters["houses_read"] = static_cast<double>(again.eco().server().houses().size());
    state.counters["accounts_read"] = static_cast<double>(again.accounts.size());
    if (!started) {
        state.SkipWithError("the fresh server did not read the generation");
    }
    again.stop_server();
}

BENCHMARK(MarketView)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MarketBuy)->Args({1000, 1})->Args({100000, 1})->Args({1000, 12})->Args({100000, 12})->Unit(benchmark::kMicrosecond);
BENCHMARK(MarketSellResting)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MarketCancel)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ArenaInfo)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PersistEconomy)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
