#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_util.hpp"
#include "engine/thread_pool.hpp"
#include "net/core/core_calls.hpp"
#include "net/core/peer_budget.hpp"

namespace quelmar {

class Net;

// The server half of `Net`: its calls from clients, logins (their password hashes off the
// frame), the login deadline, the peers' budgets, paying calls and hand-overs settled by the
// saves, and what the accounts and guilds files hold (records of the wrong kind kept aside and
// written back as they were; the store writes them).
class NetServer {
public:
    // Wrong passwords a connection may try before it is let go.
    static constexpr int LOGIN_TRIES = 3;

    explicit NetServer(Net& net);
    ~NetServer();
    NetServer(const NetServer&) = delete;
    NetServer& operator=(const NetServer&) = delete;

    static std::string account_key(std::string_view typed);
    static bool valid_account(const std::string& acc);
    // Why an account of that name and password cannot be made, "" when it can.
    std::string creation_refusal(const std::string& acc, const std::string& pw) const;
    // Stores a new account whose hash is known; "" or why not.
    std::string store_account(const std::string& acc, const std::string& salt, const std::string& hash,
                              const std::string& email);

    void register_calls();
    // Reads accounts.json and guilds.json; "" or why the start cannot go on.
    std::string load_files();
    // Back to a server that never started.
    void reset();
    void start_ticks();
    // An account in play or one set aside as damaged: either way the name is taken.
    bool account_taken(const std::string& acc) const;

    void peer_connected(int peer);
    void peer_disconnected(int peer);
    bool connected(int peer) const { return _connected.contains(peer); }
    // A departing peer's books: queued paying calls are dropped, hand-overs lost.
    void forget_peer(int peer);
    // Whether a peer's bytes fit its budget; past it they are dropped undecoded.
    bool admit(int peer, std::size_t bytes);
    std::uint64_t over_budget_calls() const { return _budget.dropped(); }

    void queue_paying(int peer, std::function<void()> run);
    void book_hand_over(int peer, std::function<void()> on_saved, std::function<void()> on_lost);

    // Per frame: answers the logins whose hash is done, sends the looks that changed.
    void frame();
    void settle_logins();

private:
    struct PendingLogin {
        std::string acc;
        std::string pw_salt;  // creation: the new salt
        bool create = false;
        std::future<std::string> hash;
    };
    struct HandOver {
        std::uint64_t number = 0;
        std::function<void()> on_saved;
        std::function<void()> on_lost;
    };
    // What a connection has paid and been handed, counted from 0 at its login.
    struct Books {
        std::uint64_t paying_received = 0;
        std::deque<std::pair<std::uint64_t, std::function<void()>>> paying;
        std::uint64_t handed = 0;
        std::deque<HandOver> hand_overs;
    };

    void c_login(const protocol::Login& call);
    void c_enter(protocol::Enter& call);
    void c_save(protocol::Save& call);
    void c_move(const protocol::Move& call);
    void c_look(const protocol::Look& call);
    void finish_login(int peer, PendingLogin& pending, const std::string& computed);
    void send_login_result(int peer, bool ok, const std::string& msg, const Json& char_data);
    void settle(int peer, std::uint64_t paid, std::uint64_t taken);
    std::string free_name_for(const std::string& wanted, const std::string& acc) const;
    void drop_idle_connections();
    void send_changed_looks();
    // The core's files of a persistence point.
    void stage_files();
    ThreadPool& hashers();

    Net& _net;
    bool _ticks_started = false;
    std::map<int, double> _awaiting_login;  // peer -> when it connected
    std::set<int> _connected;
    std::map<int, PendingLogin> _logins;
    std::map<int, int> _failed_logins;
    std::map<int, Books> _books;
    std::set<int> _looks_changed;
    PeerBudget _budget;
    std::unique_ptr<ThreadPool> _hashers;
};

}  // namespace quelmar
