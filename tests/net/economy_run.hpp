#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/furniture.hpp"
#include "data/houses.hpp"
#include "data/sprite_flags.hpp"
#include "net/economy/economy.hpp"
#include "net/economy/ledger.hpp"
#include "net/in_process_link.hpp"
#include "support/temp_dir.hpp"

namespace quelmar::test {

// Two houses on the flat fixture map, in the map's one town, read before the server starts.
// h1: inside x 21..25, y 21..24, door (23, 25); h2: inside x 41..43, y 21..22, door (42, 23).
class TwoHouses {
public:
    TwoHouses() {
        std::ofstream(_dir.path() / "houses.json", std::ios::binary) << R"({"houses": [
  {"id": "h1", "city": "Aurora", "n": 1, "rect": [20, 20, 7, 6],
   "inside": [[21, 21], [22, 21], [23, 21], [24, 21], [25, 21], [21, 22], [22, 22], [23, 22], [24, 22], [25, 22],
              [21, 23], [22, 23], [23, 23], [24, 23], [25, 23], [21, 24], [22, 24], [23, 24], [24, 24], [25, 24]],
   "door": [23, 25], "size": 20, "rent": 500},
  {"id": "h2", "city": "Aurora", "n": 2, "rect": [40, 20, 5, 4],
   "inside": [[41, 21], [42, 21], [43, 21], [41, 22], [42, 22], [43, 22]],
   "door": [42, 23], "size": 6, "rent": 300}]})";
        Houses::use_file(_dir.path() / "houses.json");
    }
    ~TwoHouses() { Houses::use_file(_dir.path() / "none.json"); }
    TwoHouses(const TwoHouses&) = delete;
    TwoHouses& operator=(const TwoHouses&) = delete;

private:
    TempDir _dir;
};

// The flat map whose one town is Aurora, where the arena and the market's towns are.
inline InProcessLink::Options aurora_world() {
    InProcessLink::Options options;
    options.write_world = [](const std::filesystem::path& map_path) {
        return write_flat_map(map_path, 64, {3, 3, 7}, "Aurora");
    };
    return options;
}

// The map's own furnishing in house h1 of TwoHouses: a cupboard on (23, 21), the tile above
// the middle of the room, and a bed across (21, 21) and (21, 22).
inline constexpr int CUPBOARD = 200;
inline InProcessLink::Options furnished_aurora_world() {
    InProcessLink::Options options;
    options.write_world = [](const std::filesystem::path& map_path) {
        return write_flat_map(map_path, 64, {3, 3, 7}, "Aurora",
                              {{23, 21, {CUPBOARD}}, {21, 21, {Furniture::BED_PAIRS[0].sprite}},
                               {21, 22, {Furniture::BED_PAIRS[0].partner}}});
    };
    return options;
}

// A run of economy calls by model clients that pay as the windows do (the goods leave the hero,
// then the call and its save go up) and take hand-overs as the client half does. After every
// step the ledger with the sinks so far must equal the start, gold and each key apart; after a
// persistence point the data folder's generation with the sinks it knew must equal it too.
// `choose(n)` picks a whole number in [0, n): a seeded generator or a fuzzer's bytes.
class EconomyRun {
public:
    static constexpr int PLAYERS = 6;
    static constexpr std::int64_t START_GOLD = 5000;
    static constexpr const char* GOODS[] = {"pocao_vida", "pocao_mana", "cadeira_madeira", "mesa_nogueira"};

    EconomyRun() : link(PLAYERS, aurora_world()) {
        _flags.ground[100] = 1;
        link.server().item_flags = &_flags;
        for (int i = 0; i < PLAYERS; ++i) {
            const std::string acc = "conta" + std::to_string(i);
            if (!link.login(i, acc)) {
                throw std::runtime_error("login " + acc);
            }
            link.game(i).gold = START_GOLD;
            link.game(i).play_time = 2 * Net::NEW_ACCOUNT_TIME;
            for (const char* key : GOODS) {
                (void)link.game(i).add_item(key, 5, false);
            }
            link.enter(i, "Jogador" + std::to_string(i), TilePos{10 + i, 10, 7});
            _online.push_back(true);
        }
        link.pump();
        _start = ledger_kept();
    }

    // One step; "" while the sums hold, else what broke.
    std::string step(const std::function<int(int)>& choose) {
        const int who = choose(PLAYERS);
        const int action = choose(20);
        if (_online[static_cast<std::size_t>(who)]) {
            act(who, action, choose);
        } else if (action < 5) {
            rejoin(who);
        }
        link.pump();
        return check("after action " + std::to_string(action) + " of player " + std::to_string(who));
    }

    std::string check(const std::string& where) {
        const LedgerSums now = ledger_kept();
        if (!(now == _start)) {
            return where + ": the sums moved\nstart:\n" + _start.text() + "now:\n" + now.text();
        }
        return "";
    }

    // A persistence point, then the generation on disk read as a server started on the folder
    // would read it.
    std::string persist_and_read() {
        link.server()._persist();
        link.server().flush_files();
        std::string why;
        std::optional<LedgerSums> on_disk = Ledger::of_folder(link.folder.path() / "server", &why);
        if (!on_disk) {
            return "the generation cannot be read: " + why;
        }
        on_disk->gold += link.server().eco().server().persisted_sinks().gold();
        on_disk->taxes = 0;
        if (!(*on_disk == _start)) {
            return "the generation on disk lost or made goods\nstart:\n" + _start.text() + "disk:\n" + on_disk->text();
        }
        return restart_reads(*on_disk);
    }

    // The server killed here: a new one started on a copy of its folder holds what the folder
    // holds.
    std::string restart_reads(const LedgerSums& on_disk) {
        const std::filesystem::path copy = link.folder.path() / ("killed" + std::to_string(++_kills));
        std::filesystem::copy(link.folder.path() / "server", copy, std::filesystem::copy_options::recursive);
        Net fresh(UserArgs({"--testserver"}), link.clock);
        const StartResult started = fresh.start_server(ServerOptions::quiet(copy, link.folder.path() / "maps" / "quelmar.otbm"));
        if (!started) {
            return "a server started on the folder refused it: " + started.reason;
        }
        LedgerSums live = Ledger::of(fresh);
        live.gold += link.server().eco().server().persisted_sinks().gold();
        live.taxes = 0;
        fresh.stop_server();
        if (!(live == on_disk)) {
            return "the restarted server holds other sums than its folder\nfolder:\n" + on_disk.text() + "live:\n" +
                   live.text();
        }
        return "";
    }

    LedgerSums ledger_kept() {
        LedgerSums sums = Ledger::of(link.server());
        sums.gold += link.server().eco().server().sinks().gold();
        sums.taxes = 0;
        return sums;
    }

    int rejoins() const { return _rejoins; }

    InProcessLink link;

private:
    template <typename Call>
    void pay(int i, const Call& call, std::int64_t gold, const std::string& key = "", std::int64_t count = 0) {
        Game& game = link.game(i);
        if (game.gold < gold || (!key.empty() && game.count_item(key) < count)) {
            return;
        }
        game.gold -= gold;
        if (!key.empty() && !game.remove_item(key, count)) {
            return;
        }
        (void)link.client(i).request(call);
    }
    template <typename Call>
    void ask(int i, const Call& call) {
        (void)link.client(i).request(call);
    }

    void act(int i, int action, const std::function<int(int)>& choose) {
        using namespace protocol;
        const std::string key = GOODS[choose(4)];
        const std::int64_t n = 1 + choose(3);
        const std::int64_t price = 1 + choose(60);
        const std::string house = choose(2) == 0 ? "h1" : "h2";
        Game& game = link.game(i);
        switch (action) {
        case 0:
        case 1:
            pay(i, MarketAction{"sell", key, n, price, 0}, 0, key, n);
            break;
        case 2:
        case 3:
            pay(i, MarketAction{"buy", key, n, price, 0}, n * price);
            break;
        case 4: {
            const MarketBook& book = link.server().eco().server().market();
            const std::vector<std::int64_t> mine = book.of_account("conta" + std::to_string(choose(PLAYERS)), 20);
            if (!mine.empty()) {
                ask(i, MarketAction{"cancel", key, 0, 0, mine[static_cast<std::size_t>(choose(static_cast<int>(mine.size())))]});
            }
            break;
        }
        case 5:
            pay(i, MailAction{"send", "Jogador" + std::to_string(choose(PLAYERS + 1)), Json::array({Json::array({key, n})}),
                              price},
                price + EconomyServer::MAIL_FEE, key, n);
            break;
        case 6:
        case 7:
            ask(i, MailAction{"collect", "", Json::array(), 0});
            break;
        case 8:
            pay(i, HouseAction{"rent", house, "", Json::array()}, Houses::by_id(house).rent);
            break;
        case 9:
            pay(i, HouseAction{"deposit", house, "", Json::array({Json::array({key, n})})}, 0, key, n);
            break;
        case 10:
            ask(i, HouseAction{"withdraw", house, std::to_string(choose(3)), Json::array()});
            break;
        case 11: {
            const HouseDef& def = Houses::by_id(house);
            const GridPoint at = def.inside[static_cast<std::size_t>(choose(static_cast<int>(def.inside.size())))];
            const std::string furniture = choose(2) == 0 ? "cadeira_madeira" : "mesa_nogueira";
            pay(i, HouseAction{"place", house, Json::array({at.x, at.y, furniture, choose(4)}).dump(), Json::array()}, 0,
                furniture, 1);
            break;
        }
        case 12: {
            const HouseDef& def = Houses::by_id(house);
            const GridPoint at = def.inside[static_cast<std::size_t>(choose(static_cast<int>(def.inside.size())))];
            ask(i, HouseAction{"pick", house, std::to_string(at.x) + "," + std::to_string(at.y), Json::array()});
            break;
        }
        case 13:
            ask(i, HouseAction{choose(2) == 0 ? "leave" : "restore", house, "", Json::array()});
            break;
        case 14:
            ask(i, ArenaAction{choose(2) == 0 ? "queue" : "leave"});
            break;
        case 15:
            // The clock jumps, and the houses' tick runs.
            link.clock.set_unix_time(link.clock.unix_time() + choose(4) * 86400);
            link.server().eco().tick_houses();
            break;
        case 16:
            link.step(0.5);
            break;
        case 17:
            // A collect whose answer never arrives: the peer drops first.
            if (choose(4) == 0) {
                link.server().dispatch(link.peer(i), RpcCall{"Economy", "c_mail", Json::array({"collect", "", Json::array(), 0})});
                drop(i);
            }
            break;
        case 18:
            // A withdrawal whose answer is never saved for.
            if (choose(4) == 0) {
                link.server().dispatch(link.peer(i),
                                       RpcCall{"Economy", "c_house", Json::array({"withdraw", house, "0", Json::array()})});
                drop(i);
            }
            break;
        default:
            if (game.gold > 0) {
                ask(i, MarketAction{"view", key, 0, 0, 0});
            }
            break;
        }
    }

    // The player logs in again and plays the hero the server stored.
    void rejoin(int i) {
        link.reconnect(i);
        if (!link.login(i, "conta" + std::to_string(i), false) ||
            !link.game(i).from_dict(json_object(link.server().accounts.get("conta" + std::to_string(i)), "char"))) {
            return;
        }
        link.enter(i, "Jogador" + std::to_string(i), TilePos{10 + i, 10, 7});
        _online[static_cast<std::size_t>(i)] = true;
        ++_rejoins;
    }

    void drop(int i) {
        _online[static_cast<std::size_t>(i)] = false;
        link.leave(i);
    }

    ItemFlagTables _flags{256};
    std::vector<bool> _online;
    LedgerSums _start;
    int _rejoins = 0;
    int _kills = 0;
};

}  // namespace quelmar::test
