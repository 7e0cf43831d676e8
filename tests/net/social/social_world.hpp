#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/clock.hpp"
#include "engine/text.hpp"
#include "net/core/net.hpp"
#include "net/core/net_children.hpp"
#include "net/fixture_map.hpp"
#include "net/recording_sink.hpp"
#include "net/server_frames.hpp"
#include "net/social/social_server.hpp"
#include "support/temp_dir.hpp"

namespace quelmar::test {

// What the service's children were asked, in one log with the calls the server sent.
using EventLog = std::vector<std::string>;

struct RecordingRealm final : Realm {
    explicit RecordingRealm(EventLog& log) : log(log) {}
    std::string arena_rule(int, int) const override { return arena; }
    bool siege_pvp(const PeerRecord&, const PeerRecord&) const override { return siege; }
    void siege_kill(int killer, int victim) override { note("siege_kill", killer, victim); }
    void claim_bounty(int killer, int victim) override { note("claim_bounty", killer, victim); }
    void peer_left(int peer) override {
        log.push_back("realm.peer_left " + std::to_string(peer) + (net()->_p(peer) != nullptr ? " (record)" : ""));
    }
    void note(const char* what, int a, int b) {
        log.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
    }

    EventLog& log;
    std::string arena;  // what arena_rule answers for every pair
    bool siege = false;
};

struct RecordingEconomy final : Economy {
    explicit RecordingEconomy(EventLog& log) : log(log) {}
    bool duel_finished(int loser, int winner) override {
        log.push_back("duel_finished " + std::to_string(loser) + " " + std::to_string(winner));
        return arena_match;
    }
    void peer_left(int peer) override { log.push_back("eco.peer_left " + std::to_string(peer)); }

    EventLog& log;
    bool arena_match = false;
};

struct RecordingPve final : Pve {
    explicit RecordingPve(EventLog& log) : log(log) {}
    void peer_left(int peer) override { log.push_back("pve.peer_left " + std::to_string(peer)); }
    EventLog& log;
};

// The game masters' shell, with one chosen account counted as a game master.
struct RecordingGm final : Gm {
    bool is_gm(int peer) const override {
        const PeerRecord* record = net()->_p(peer);
        return record != nullptr && record->acc == gm_account;
    }
    std::string gm_account;
};

// Every call the server sends, kept and logged as "<call> -> <peer>".
class LoggingSink final : public RecordingSink {
public:
    explicit LoggingSink(EventLog& log) : _log(log) {}
    bool send(int peer, const RpcCall& call, bool reliable) override {
        _log.push_back(call.name + " -> " + std::to_string(peer));
        return RecordingSink::send(peer, call, reliable);
    }

private:
    EventLog& _log;
};

// A server on the fixture map (its town's protection zone in the corner below TOWN_SIDE) with
// fake peers, no sockets, a clock the test moves, and recording children.
class SocialWorld {
public:
    explicit SocialWorld(std::vector<std::string> args = {"--testserver"}) : sink(events) {
        clock.set_unix_time(1'700'000'000);
        auto realm_child = std::make_unique<RecordingRealm>(events);
        auto eco_child = std::make_unique<RecordingEconomy>(events);
        auto pve_child = std::make_unique<RecordingPve>(events);
        auto gm_child = std::make_unique<RecordingGm>();
        realm = realm_child.get();
        eco = eco_child.get();
        pve = pve_child.get();
        gm = gm_child.get();
        _net = std::make_unique<Net>(UserArgs(std::move(args)), clock,
                                     NetChildren{std::move(eco_child), std::move(realm_child), std::move(pve_child),
                                                 std::move(gm_child)});
        _net->set_sink(&sink);
        const auto map = folder / "maps" / "quelmar.otbm";
        if (const std::string e = write_flat_map(map, 64); !e.empty()) {
            throw std::runtime_error("fixture map: " + e);
        }
        const StartResult started = _net->start_server(ServerOptions::quiet(folder / "server", map));
        if (!started) {
            throw std::runtime_error("server start: " + started.reason);
        }
    }
    ~SocialWorld() { _net->set_sink(nullptr); }
    SocialWorld(const SocialWorld&) = delete;
    SocialWorld& operator=(const SocialWorld&) = delete;

    Net& net() { return *_net; }
    SocialServer& social() { return _net->social_server(); }
    PeerRecord& record(int peer) { return *_net->_p(peer); }
    Json& account_of(int peer) { return _net->accounts.mut(record(peer).acc); }

    void call(int peer, const std::string& name, Json args) {
        _net->dispatch(peer, RpcCall{"Net", name, std::move(args)});
        _net->settle_logins();
    }
    // A new account logged in but not in the world; its peer.
    int log_in(const std::string& acc) {
        const int peer = _net->attach_peer();
        call(peer, "c_login", Json::array({acc, "senha123", true, Net::PROTOCOL_VERSION}));
        if (_net->_p(peer) == nullptr) {
            throw std::runtime_error("login of " + acc);
        }
        return peer;
    }
    // A new account's hero of that name, level and tile, in the world; its peer.
    int join(const std::string& name, const TilePos& at = {20, 20, 7}, int level = 25) {
        std::string acc = to_lower(name);
        std::erase_if(acc, [](char c) { return c < 'a' || c > 'z'; });
        const int peer = log_in("c" + acc + std::to_string(++_accounts));
        enter(peer, name, at, level);
        return peer;
    }
    void enter(int peer, const std::string& name, const TilePos& at, int level = 25) {
        call(peer, "c_enter",
             Json::array({Json{{"name", name}, {"pos", Json::array({at.x, at.y, at.z})}, {"level", level}, {"hp", 100}}}));
    }
    void attack(int from, int to, std::int64_t dmg = 10) { call(from, "c_attack", Json::array({to, dmg, 0})); }
    void died(int victim, int killer) { call(victim, "c_died", Json::array({killer})); }
    void chat(int from, const std::string& channel, const std::string& text) {
        call(from, "c_chat", Json::array({channel, text}));
    }
    void duel(int from, const std::string& action, int other) { call(from, "c_duel", Json::array({action, other})); }
    // Moves the server's clock on without running its frames.
    void later(double seconds) { clock.set_unix_time(clock.unix_time() + static_cast<std::int64_t>(seconds)); }
    // Runs server frames over that long, the clock moving with them.
    void run(double seconds, double frame = 0.5) { _frames.run(*_net, seconds, frame); }
    double now() const { return static_cast<double>(clock.unix_time()); }

    std::vector<Json> args_to(int peer, const std::string& name) const { return sink.args_to(peer, name); }
    std::vector<std::string> notices(int peer) const { return sink.notices(peer); }
    // The chat lines the peer was sent, each [channel, from, text, from_peer].
    std::vector<Json> lines(int peer) const { return args_to(peer, "s_chat"); }
    void forget() {
        sink.sent.clear();
        events.clear();
    }

    TempDir folder;
    ManualClock clock;
    EventLog events;
    LoggingSink sink;
    RecordingRealm* realm = nullptr;
    RecordingEconomy* eco = nullptr;
    RecordingPve* pve = nullptr;
    RecordingGm* gm = nullptr;

private:
    std::unique_ptr<Net> _net;
    int _accounts = 0;
    ServerFrames _frames{clock};
};

}  // namespace quelmar::test
