#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_writer.hpp"
#include "engine/json_util.hpp"
#include "net/protocol.hpp"

namespace quelmar {

class Net;

// The server half of `Net`: its calls from clients, the login deadline, and the server's files
// (snapshots taken on the main loop and handed to one writer thread; records of the wrong
// kind kept aside and written back as they were). The state the Parts name stays on `Net`.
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

    void persist();
    bool save_json(const std::string& file, const Json& data);
    void persist_soon() { persist_due_ = true; }
    bool persist_due() const { return persist_due_; }
    void flush_files();
    void report_write_failures();
    std::uint64_t write_failures() const { return write_failures_; }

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
    FileWriter& writer();

    Net& net_;
    Json damaged_accounts_ = Json::object();
    Json damaged_guilds_ = Json::object();
    std::unique_ptr<FileWriter> writer_;
    std::optional<std::vector<FileWriter::Snapshot>> staging_;
    std::uint64_t write_failures_ = 0;
    bool persist_due_ = false;
    std::map<int, double> awaiting_login_;  // peer -> when it connected
};

}  // namespace quelmar
