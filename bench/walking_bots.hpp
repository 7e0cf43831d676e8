#pragma once

// Bots in the benchmark's own process, each an RPC host of its own on loopback: they log in,
// enter the world and step about a tile every quarter second.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/rng.hpp"
#include "loopback_bots.hpp"
#include "net/core/net.hpp"

namespace quelmar::test {

class WalkingBots {
public:
    // "" or why a bot could not connect.
    std::string connect(std::size_t count, std::uint16_t port, Rng& rng) {
        _bots.resize(count);
        for (std::size_t i = 0; i < _bots.size(); ++i) {
            Bot& bot = _bots[i];
            bot.host = std::make_unique<RpcHost>();
            if (const std::string error = bot.host->connect("127.0.0.1", port); !error.empty()) {
                return "a bot could not connect: " + error;
            }
            bot.x = static_cast<int>(rng.randi_range(0, 200));
            bot.y = static_cast<int>(rng.randi_range(0, 200));
            RpcHost* host = bot.host.get();
            bot.links.push_back(host->connected.connect([host, i] {
                host->send(1, RpcCall{"Net", "c_login",
                                      Json::array({"bot" + std::to_string(i), "senha", true, Net::PROTOCOL_VERSION})});
            }));
            host->on_call = [this, &bot, host](int, const RpcCall& call) {
                ++_received;
                if (call.name == "s_login_result" && !bot.logged_in) {
                    bot.logged_in = true;
                    host->send(1, RpcCall{"Net", "c_enter",
                                          Json::array({Json{{"name", "Bot"}, {"pos", Json::array({bot.x, bot.y, 7})}}})});
                    bot.entered = true;
                }
            };
        }
        return "";
    }

    // Polls every bot and walks those whose step is due, `elapsed` seconds into the run.
    void step(double elapsed, Rng& rng) {
        for (Bot& bot : _bots) {
            bot.host->poll();
            if (bot.entered && elapsed >= bot.next_move) {
                bot.next_move = elapsed + 0.25;
                bot.x += static_cast<int>(rng.randi_range(-1, 1));
                bot.y += static_cast<int>(rng.randi_range(-1, 1));
                bot.host->send(1, RpcCall{"Net", "c_move", Json::array({bot.x, bot.y, 7, 2})}, false);
            }
        }
    }

    std::uint64_t received() const { return _received; }

    // Each bot lets go of the server on a thread of its own while the server keeps serving.
    void close_all(Net& server) {
        std::vector<RpcHost*> hosts;
        for (Bot& bot : _bots) {
            hosts.push_back(bot.host.get());
        }
        bench::close_all(hosts, server);
    }

private:
    struct Bot {
        std::unique_ptr<RpcHost> host;
        std::vector<Connection> links;
        bool logged_in = false;
        bool entered = false;
        int x = 0;
        int y = 0;
        double next_move = 0.0;
    };
    std::vector<Bot> _bots;
    std::uint64_t _received = 0;
};

}  // namespace quelmar::test
