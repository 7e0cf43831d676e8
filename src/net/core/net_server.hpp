#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_util.hpp"
#include "net/core/protocol.hpp"

namespace quelmar {

class Net;

// The server half of `Net`: its calls from clients, the login deadline, and what the accounts
// and guilds files hold (records of the wrong kind kept aside and written back as they were;
// the store writes them). The state the Parts name stays on `Net`.
class NetServer {
public:
    explicit NetServer(Net& net);
    ~NetServer();
    NetServer(const NetServer&) = delete;
    NetServer& operator=(const NetServer&) = delete;

    static std::string account_key(std::string_view typed);
    static bool valid_account(const std::string& acc);

    void register_calls();
    // Reads accounts.json and guilds.json; "" or why the start cannot go on.
    std::string load_files();
    // An account in play or one set aside as damaged: either way the name is taken.
    bool account_taken(const std::string& acc) const;

    void peer_connected(int peer);
    void peer_disconnected(int peer);
    void drop_idle_connections();

private:
    void c_login(const protocol::Login& call);
    void c_enter(const protocol::Enter& call);
    void c_save(const protocol::Save& call);
    void c_move(const protocol::Move& call);
    void c_look(const protocol::Look& call);
    void send_login_result(int peer, bool ok, const std::string& msg, const Json& char_data);
    std::string free_name_for(const std::string& wanted, const std::string& acc) const;
    // The core's files of a persistence point.
    void stage_files();

    Net& _net;
    std::map<int, double> _awaiting_login;  // peer -> when it connected
};

}  // namespace quelmar
