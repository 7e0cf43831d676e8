#pragma once

#include <optional>
#include <set>
#include <string>

namespace quelmar {

class Net;

// The client half of `Net`: the connection to the server, the login waiting for it, the
// players the server has told of, and the calls from the server. The state the Parts name
// (the signals, `my_id`, `my_guild`, `world`...) stays on `Net`.
class NetClient {
public:
    explicit NetClient(Net& net);
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    void register_calls();
    std::string connect_to(const std::string& host, int port);
    void login(const std::string& host, int port, const std::string& acc, const std::string& pw, bool create);
    void disconnect();

private:
    void on_connected();

    struct PendingLogin {
        std::string acc;
        std::string pw;
        bool create = false;
    };

    Net& _net;
    bool _links_made = false;
    std::set<int> _in_view;  // the players the server has told us about
    std::optional<PendingLogin> _pending_login;
};

}  // namespace quelmar
