#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/signal.hpp"

namespace quelmar {

class Net;

// The client half of `Net`: the connection to the server, the login waiting for it, the
// players the server has told of, the core calls from the server, and what this connection
// has paid and been handed (its saves carry both counts). The signals, `my_id`, `world` and
// the rest the windows read stay on `Net`.
class NetClient {
public:
    explicit NetClient(Net& net);
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    void register_calls();
    std::string connect_to(const std::string& host, int port);
    void login(const std::string& host, int port, const std::string& acc, const std::string& pw, bool create);
    void disconnect();

    std::uint64_t paid() const { return _paid; }
    std::uint64_t taken() const { return _taken; }
    // A paying call went out, or a hand-over was applied: counted, and the hero saved at once.
    void paid_sent();
    void hand_over_applied();

private:
    void on_connected();
    void save_now();

    struct PendingLogin {
        std::string acc;
        std::string pw;
        bool create = false;
    };

    Net& _net;
    std::vector<Connection> _links;
    std::set<int> _in_view;  // the players the server has told us about
    std::optional<PendingLogin> _pending_login;
    std::uint64_t _paid = 0;
    std::uint64_t _taken = 0;
};

}  // namespace quelmar
