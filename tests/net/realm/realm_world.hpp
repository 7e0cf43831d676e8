#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/sprite_flags.hpp"
#include "engine/clock.hpp"
#include "engine/text.hpp"
#include "map/otbm_writer.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/economy/ledger.hpp"
#include "net/realm/realm.hpp"
#include "net/recording_sink.hpp"
#include "net/server_frames.hpp"
#include "net/social/social_server.hpp"
#include "support/temp_dir.hpp"

namespace quelmar::test {

// Aurora and Khazmor, each with its protection zone; the bastion's flag stands halfway.
inline constexpr TilePos AURORA{5, 5, 7};
inline constexpr TilePos KHAZMOR{45, 5, 7};
inline constexpr TilePos BASTION_SITE{25, 5, 7};
inline constexpr TilePos CAVES[] = {{26, 20, 7}, {30, 40, 7}, {60, 60, 7}};

inline bool realm_protected(int x, int y) { return y < 12 && (x < 12 || (x >= 38 && x < 52)); }

// The map (64 x 64 tiles of ground) and its world description with three caves.
inline std::string write_realm_world(const std::filesystem::path& map_path) {
    OtbmMap map;
    map.width = 80;
    map.height = 80;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            OtbmTile tile;
            tile.pos = TilePos{x, y, 7};
            tile.ground = 100;
            if (realm_protected(x, y)) {
                tile.flags = MapData::FLAG_PROTECTION_ZONE;
            }
            map.tiles.push_back(tile);
        }
    }
    map.towns.push_back(OtbmTown{1, "Aurora", AURORA});
    map.towns.push_back(OtbmTown{2, "Khazmor", KHAZMOR});
    std::filesystem::create_directories(map_path.parent_path());
    if (std::string e = OtbmWriter::save(map, map_path); !e.empty()) {
        return e;
    }
    Json caves = Json::array();
    for (const TilePos& cave : CAVES) {
        caves.push_back(Json{{"entrance", Json::array({cave.x, cave.y, cave.z})}});
    }
    std::ofstream(WorldInfo::path_for_map(map_path), std::ios::binary) << Json{{"caves", caves}}.dump();
    return "";
}

// A server on the realm's map with fake peers, no sockets, a clock the test moves, and every
// call it sends kept. Files written into its folder before the start (guilds.json, say) are
// read as a server would read them.
class RealmWorld {
public:
    using Files = std::vector<std::pair<std::string, std::string>>;

    explicit RealmWorld(std::vector<std::string> args = {"--testserver"}, const Files& files = {},
                        std::int64_t unix_time = 1'700'000'000) {
        clock.set_unix_time(unix_time);
        _flags.ground[100] = 1;
        std::filesystem::create_directories(folder.path() / "server");
        for (const auto& [name, text] : files) {
            std::ofstream(folder.path() / "server" / name, std::ios::binary) << text;
        }
        if (const std::string e = write_realm_world(map_path()); !e.empty()) {
            throw std::runtime_error("fixture map: " + e);
        }
        _net = std::make_unique<Net>(UserArgs(std::move(args)), clock);
        _net->item_flags = &_flags;
        _net->set_sink(&sink);
        started = _net->start_server(ServerOptions::quiet(folder.path() / "server", map_path()));
    }
    ~RealmWorld() {
        if (_net) {
            _net->set_sink(nullptr);
        }
    }
    RealmWorld(const RealmWorld&) = delete;
    RealmWorld& operator=(const RealmWorld&) = delete;

    std::filesystem::path map_path() const { return folder.path() / "maps" / "quelmar.otbm"; }
    Net& net() { return *_net; }
    RealmServer& realm() { return _net->realm().server(); }
    PeerRecord& record(int peer) { return *_net->_p(peer); }

    void call(int peer, const std::string& service, const std::string& name, Json args) {
        _net->dispatch(peer, RpcCall{service, name, std::move(args)});
        _net->settle_logins();
    }
    int log_in(const std::string& acc) {
        const int peer = _net->attach_peer();
        call(peer, "Net", "c_login", Json::array({acc, "senha123", true, Net::PROTOCOL_VERSION}));
        if (_net->_p(peer) == nullptr) {
            throw std::runtime_error("login of " + acc);
        }
        return peer;
    }
    // A new account (the name in lower case) with that hero in the world; its peer.
    int join(const std::string& name, const TilePos& at = AURORA, int level = 25, std::int64_t gold = 100000) {
        std::string acc = "c" + to_lower(name);
        std::erase_if(acc, [](char c) { return c < 'a' || c > 'z'; });
        acc += std::to_string(++_accounts);
        const int peer = log_in(acc);
        hero[peer] = Json{{"name", name},   {"pos", Json::array({at.x, at.y, at.z})},
                          {"level", level}, {"hp", 100},
                          {"gold", gold},   {"bag", Json::array()}};
        call(peer, "Net", "c_enter", Json::array({hero[peer]}));
        return peer;
    }
    void move(int peer, const TilePos& at) { call(peer, "Net", "c_move", Json::array({at.x, at.y, at.z, 2})); }
    // A realm request as the window makes it; a paying one is followed by the hero's save.
    void realm_call(int peer, const std::string& action, const std::string& arg = "", std::int64_t num = 0,
                    Json items = Json::array()) {
        call(peer, "Realm", "c_realm", Json::array({action, arg, num, std::move(items)}));
        if (action == "bounty" || action == "shop_open" || action == "shop_buy") {
            saved(peer);
        }
    }
    // The hero's save acknowledging every paying call so far.
    void saved(int peer) { call(peer, "Net", "c_save", Json::array({hero[peer], ++_paid[peer], 0})); }
    // Gold or goods the window takes before the request goes.
    void pay_gold(int peer, std::int64_t gold) { hero[peer]["gold"] = json_int(hero[peer], "gold") - gold; }
    void died(int victim, int killer) {
        call(killer, "Net", "c_attack", Json::array({victim, 10, 0}));
        call(victim, "Net", "c_died", Json::array({killer}));
    }

    // Runs server frames over that long, the clock moving with them.
    void run(double seconds, double frame = 0.5) { _frames.run(*_net, seconds, frame); }
    double now() const { return static_cast<double>(clock.unix_time()); }

    std::vector<Json> args_to(int peer, const std::string& name) const { return sink.args_to(peer, name); }
    std::vector<std::string> notices(int peer) const { return sink.notices(peer); }
    std::string last_notice(int peer) const {
        const auto all = notices(peer);
        return all.empty() ? "" : all.back();
    }
    // The world chat texts sent to the peer.
    std::vector<std::string> chat(int peer) const {
        std::vector<std::string> out;
        for (const Json& args : args_to(peer, "s_chat")) {
            out.push_back(args[2].get<std::string>());
        }
        return out;
    }
    // Parcels in the peer's mailbox, oldest first.
    Json mail(int peer) { return json_list(_net->accounts.get(record(peer).acc), "mail"); }
    std::int64_t mailed_gold(int peer) {
        std::int64_t total = 0;
        for (const Json& parcel : mail(peer)) {
            total += json_int(parcel, "gold");
        }
        return total;
    }
    void forget() { sink.sent.clear(); }

    TempDir folder;
    ManualClock clock;
    RecordingSink sink;
    StartResult started;
    std::map<int, Json> hero;

private:
    ItemFlagTables _flags{256};
    std::unique_ptr<Net> _net;
    std::map<int, std::int64_t> _paid;
    int _accounts = 0;
    ServerFrames _frames{clock};
};

// A guild file in which the named guilds hold their members, the first leading.
inline std::string guilds_file(const std::vector<std::pair<std::string, std::vector<std::string>>>& guilds) {
    Json out = Json::object();
    for (const auto& [name, members] : guilds) {
        out[name] = Json{{"leader", members.front()}, {"members", members}};
    }
    return out.dump();
}

}  // namespace quelmar::test
