#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/clock.hpp"
#include "engine/rpc_codec.hpp"
#include "game/game.hpp"
#include "net/core/core_calls.hpp"
#include "net/core/net.hpp"
#include "net/fixture_map.hpp"
#include "support/temp_dir.hpp"

namespace quelmar::test {

// One server `Net` without a socket and a few client `Net`s, each with its own hero, joined by
// sinks that push every call through the wire codec. Nothing moves until `pump` or `step`:
// service tests script the frames and the clock.
class InProcessLink {
public:
    static constexpr double FRAME = 0.1;

    // The server's arguments and world; by default a flat square of `map_side` tiles.
    struct Options {
        std::vector<std::string> args{"--testserver"};
        int map_side = 64;
        // Writes the map, and any file beside it, instead of the flat square: "" or the fault.
        std::function<std::string(const std::filesystem::path& map_path)> write_world;
        // The sprite catalogue's flags the server's map reads (none: no tile is walkable).
        const ItemFlagSource* flags = nullptr;
    };
    static Options flat(int map_side) {
        Options options;
        options.map_side = map_side;
        return options;
    }

    explicit InProcessLink(int clients, int map_side = 64) : InProcessLink(clients, flat(map_side)) {}
    InProcessLink(int clients, const Options& options) {
        clock.set_unix_time(1'700'000'000);
        const auto map_path = folder / "maps" / "quelmar.otbm";
        const std::string e = options.write_world ? options.write_world(map_path) : write_flat_map(map_path, options.map_side);
        if (!e.empty()) {
            throw std::runtime_error("fixture map: " + e);
        }
        server_net = std::make_unique<Net>(UserArgs(options.args), clock);
        server_net->item_flags = options.flags;
        server_net->set_sink(&_to_clients);
        _to_clients.link = this;
        const StartResult started =
            server_net->start_server(ServerOptions::quiet(folder / "server", map_path));
        if (!started) {
            throw std::runtime_error("server start: " + started.reason);
        }
        for (int i = 0; i < clients; ++i) {
            auto end = std::make_unique<End>(*this, folder / ("client" + std::to_string(i)));
            end->peer = server_net->attach_peer();
            end->net->my_id = end->peer;
            _ends.push_back(std::move(end));
        }
    }
    ~InProcessLink() {
        for (auto& end : _ends) {
            end->net->set_sink(nullptr);
        }
        server_net->set_sink(nullptr);
    }

    Net& server() { return *server_net; }
    Net& client(int i) { return *_ends.at(static_cast<std::size_t>(i))->net; }
    Game& game(int i) { return *_ends.at(static_cast<std::size_t>(i))->game; }
    int peer(int i) const { return _ends.at(static_cast<std::size_t>(i))->peer; }

    // Logs client i in (a new account unless `create` is false) and answers whether it went.
    bool login(int i, const std::string& acc, bool create = true, const std::string& pw = "senha123") {
        bool ok = false;
        const Connection link = client(i).login_result.connect([&](bool good, const std::string&, const Json&) { ok = good; });
        client(i).send(RpcHost::SERVER_ID, protocol::Login{acc, pw, create, Net::PROTOCOL_VERSION});
        pump();
        server().settle_logins();
        pump();
        return ok;
    }
    // Enters client i's hero, named `name`, at `tile`.
    void enter(int i, const std::string& name, const TilePos& tile = {10, 10, 7}) {
        game(i).char_name = name;
        game(i).pos = tile;
        client(i).enter_world();
        pump();
    }
    // The peer leaves as a dropped connection would.
    void leave(int i) {
        client(i).set_online(false);
        server().detach_peer(peer(i));
        pump();
    }

    // Delivers every queued call, both ways, until none is left.
    void pump() {
        for (int round = 0; round < 1000 && (!_up.empty() || !_down.empty()); ++round) {
            while (!_up.empty()) {
                auto [sender, bytes] = std::move(_up.front());
                _up.pop_front();
                server().receive(sender, bytes.data(), bytes.size());
            }
            server().settle_logins();
            while (!_down.empty()) {
                auto [to, bytes] = std::move(_down.front());
                _down.pop_front();
                if (End* end = end_of(to)) {
                    if (const auto call = decode_call(bytes.data(), bytes.size())) {
                        end->net->dispatch(RpcHost::SERVER_ID, *call);
                    }
                }
            }
        }
    }
    // Moves the clock on in frames of FRAME seconds, every side running its frame.
    void step(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += FRAME) {
            clock.advance_ms(static_cast<std::int64_t>(FRAME * 1000));
            _unix_ms += static_cast<std::int64_t>(FRAME * 1000);
            clock.set_unix_time(1'700'000'000 + _unix_ms / 1000);
            server().update(FRAME);
            for (auto& end : _ends) {
                end->net->update(FRAME);
            }
            pump();
        }
    }

    TempDir folder;
    ManualClock clock;
    std::unique_ptr<Net> server_net;

private:
    struct ToClients final : RpcSink {
        InProcessLink* link = nullptr;
        bool send(int peer, const RpcCall& call, bool) override {
            link->_down.emplace_back(peer, encode_call(call));
            return link->end_of(peer) != nullptr;
        }
    };
    struct ToServer final : RpcSink {
        InProcessLink* link = nullptr;
        int* peer = nullptr;
        bool send(int to, const RpcCall& call, bool) override {
            if (to != RpcHost::SERVER_ID) {
                return false;
            }
            link->_up.emplace_back(*peer, encode_call(call));
            return true;
        }
    };
    struct End {
        End(InProcessLink& link, const std::filesystem::path& saves) {
            std::filesystem::create_directories(saves);
            game = std::make_unique<Game>(UserArgs(), saves);
            net = std::make_unique<Net>(UserArgs(), link.clock, game.get());
            sink.link = &link;
            sink.peer = &peer;
            net->set_sink(&sink);
        }
        int peer = 0;
        ToServer sink;
        std::unique_ptr<Game> game;
        std::unique_ptr<Net> net;
    };
    End* end_of(int peer) {
        for (auto& end : _ends) {
            if (end->peer == peer) {
                return end.get();
            }
        }
        return nullptr;
    }

    ToClients _to_clients;
    std::vector<std::unique_ptr<End>> _ends;
    std::deque<std::pair<int, std::vector<std::uint8_t>>> _up;
    std::deque<std::pair<int, std::vector<std::uint8_t>>> _down;
    std::int64_t _unix_ms = 0;
};

}  // namespace quelmar::test
