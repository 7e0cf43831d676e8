#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/clock.hpp"
#include "engine/file_writer.hpp"
#include "engine/json_util.hpp"
#include "engine/node.hpp"
#include "engine/rpc_host.hpp"
#include "engine/signal.hpp"
#include "engine/user_args.hpp"
#include "game/appearance.hpp"
#include "game/net_port.hpp"
#include "map/map_data.hpp"
#include "net/core/net_client.hpp"
#include "net/core/guild_store.hpp"
#include "net/core/net_server.hpp"
#include "net/core/protocol.hpp"
#include "net/core/record_table.hpp"
#include "net/core/services.hpp"
#include "net/core/store.hpp"
#include "net/core/world_port.hpp"

namespace quelmar {

// The server's entry for one logged-in peer.
struct PeerRecord {
    std::string acc;
    std::string name;
    bool in_world = false;
    std::string cls = "guerreiro";
    std::int64_t level = 1;
    TilePos pos{0, 0, 7};
    int dir = 2;
    std::int64_t hp = 100;
    std::int64_t max_hp = 100;
    Json app = Json::object();
    std::string guild;
    int skull = 0;
    double white_until = 0.0;
    std::map<int, double> attacked;
    std::optional<int> trade_from;
};

// The one online service, in both roles: the server's accounts, peers and files, or the
// client's connection and its mirror of what the server says. Each role's work lives in a
// half it owns (NetServer, NetClient); the names the Parts give stay here. Main loop only.
class Game;
class Settings;

class Net : public Node, public NetPort {
public:
    static constexpr int PORT = 7171;
    static constexpr int VIEW = 40;
    static constexpr int PVP_LEVEL = 20;
    static constexpr int GUILD_LEVEL = 30;
    static constexpr std::int64_t GUILD_COST = 10000;
    static constexpr int GUILD_FOUND_MEMBERS = 4;
    static constexpr int GUILD_HQ_LEVEL = 3;
    static constexpr int PARTY_MAX = 5;
    static constexpr int PARTY_RANGE = 30;
    static constexpr double NEW_ACCOUNT_TIME = 86400.0;
    static constexpr int PROTOCOL_VERSION = 1;
    static constexpr std::size_t MAX_CLIENTS = 128;
    // A connection that never logs in gives its slot back after this long.
    static constexpr double LOGIN_DEADLINE = 30.0;
    static constexpr double SAVE_INTERVAL = 30.0;
    // The server takes received calls for at most this long a frame; a burst waits its turn.
    static constexpr double CALL_BUDGET_MS = 5.0;

    // The hero and the settings are those of this client; a server needs neither.
    Net(const UserArgs& args, const Clock& clock, Game* game = nullptr, const Settings* settings = nullptr);
    ~Net() override;

    // --- configuration
    const std::filesystem::path& save_dir() const { return _save_dir; }
    bool pacific() const { return _pacific; }
    bool is_server() const { return _is_server; }
    const UserArgs& args() const { return _args; }

    Economy& eco() { return *_eco; }
    Realm& realm() { return *_realm; }
    Pve& pve() { return *_pve; }
    Gm& gm() { return *_gm; }
    Web* web() { return _web; }

    // The world map the server loads at start; the child services read it.
    std::filesystem::path map_path;
    std::unique_ptr<MapData> map;
    // The sprite catalogue's walkability flags, handed to the map once it is loaded.
    const ItemFlagSource* item_flags = nullptr;

    // --- server
    [[nodiscard]] std::string start_server(int port = PORT);
    void stop_server();
    // One persistence point: the snapshot of every server file, taken here and handed to the
    // writer thread as one generation.
    void _persist();
    // A data file of the server as the last generation has it; a missing file is an empty
    // record. A file that cannot be read, is not JSON or is JSON but not an object gives
    // nothing: the start must stop, never read it as empty. Its line is printed here, and the
    // reason, naming the file, goes to *error.
    std::optional<Json> _load_json(const std::string& file, std::string* error = nullptr) const;
    // Inside a persistence point the record's text joins that generation. Outside one nothing
    // is written (a file never goes alone): a persistence point is asked for, and it says false.
    bool _save_json(const std::string& file, const Json& data);
    // Asks for `_persist` at the end of this frame: several reasons in one frame make one set.
    void persist_soon();
    // Takes a snapshot still due, waits until every snapshot taken so far is on disk, and tells
    // the failures.
    void flush_files();
    std::uint64_t write_failures() const;
    // The data folder's generations, the start's roll forward and the readers of its files.
    Store& store() { return *_store; }
    int _sender() const { return _current_sender; }
    PeerRecord* _p(int peer);
    const PeerRecord* _p(int peer) const;
    double _now() const;
    int _peer_by_name(const std::string& name) const;

    std::string create_account(const std::string& acc, const std::string& pw, const std::string& email = "");
    static std::string _hash(const std::string& salt, const std::string& pw);
    bool is_new_account(const std::string& acc) const;

    Json _public(int peer) const;
    bool _in_range(const PeerRecord& a, const PeerRecord& b) const;
    void _update_vis(int peer);
    void _refresh_public(int peer);
    void _broadcast_chat(const std::string& channel, const std::string& from, const std::string& text,
                         bool system = false, int from_peer = 0);
    void _on_peer_left(int peer);

    RecordTable accounts;
    RecordTable guilds{&GuildStore::to_text};
    std::map<int, PeerRecord> players;
    std::map<int, std::set<int>> known;
    std::map<std::string, std::string> name_owner;
    double _save_cd = SAVE_INTERVAL;

    // --- client
    std::string connect_to(const std::string& host, int port);
    void login(const std::string& host, int port, const std::string& acc, const std::string& pw, bool create);
    void disconnect_from_server();
    // True while the player plays online: requests are sent only then.
    bool online() const override { return _online; }
    void set_online(bool value) { _online = value; }

    // Requests of the client; each sends only while online, but enter_world, which goes online.
    void enter_world();
    void save_character(const Json& record) override;
    void send_move(const TilePos& tile, int dir);
    void send_look(const Appearance& app);
    void send_chat(const std::string& channel, const std::string& text);
    void send_attack(int target, std::int64_t dmg, int missile);
    void send_hurt(std::int64_t real);
    void send_died(int killer);
    void guild(const std::string& action, const std::string& arg = "", std::int64_t num = 0);
    bool guild_war(const std::string& action, const std::string& other, std::int64_t goal, std::int64_t wager);
    void trade(const std::string& action, int other = 0, const Json& items = Json::array(), std::int64_t gold = 0);
    void duel(const std::string& action, int other);
    void rift_record(std::int64_t floor_n);
    void party(const std::string& action, int other = 0);
    void party_xp(std::int64_t amount, const std::string& monster);
    bool in_party() const;
    // The friends' state: sends the hero's whole friends list; the answer is `friends_status`.
    void request_friends();
    // The appearance as it travels: colours as eight-digit hexadecimal texts.
    static Json appearance_wire(const Appearance& app);
    int my_id = 0;
    int my_skull = 0;
    std::string my_guild;
    std::int64_t guild_level = 0;
    bool guild_fortress = false;
    int duel_with = 0;
    Json party_info = Json::object();
    NetWorldPort* world = nullptr;
    // The project setting used when a host name does not resolve.
    std::string fallback_ip;

    Signal<bool, std::string, Json> login_result;
    Signal<> connection_lost;
    Signal<std::string, std::string, std::string> chat;
    Signal<std::string> notice;
    Signal<Json> guild_info;
    Signal<std::string, std::string> guild_invite;
    Signal<int, std::string> trade_request;
    Signal<Json> trade_state;
    Signal<Json, std::int64_t, Json, std::int64_t> trade_done;
    Signal<int, std::string> duel_request;
    Signal<std::string> char_renamed;
    Signal<Json> friends_status;
    Signal<Json> party_changed;
    Signal<int, std::string> party_invite;

    // --- remote calls
    using Handler = std::function<void(const Json& args)>;
    // A call declared in the protocol: its decoder runs first and refuses a malformed call
    // before the handler sees it. Services register their declared calls the same way.
    template <typename Call, typename F>
    void on(F handler) {
        register_entry(Call::INFO, [handler = std::move(handler)](const Json& args) {
            const std::optional<Call> call = protocol::decode<Call>(args);
            if (call) {
                handler(*call);
            }
            return call.has_value();
        });
    }
    // One declared call to one peer, on the call's own channel.
    template <typename Call>
    bool send(int peer, const Call& call) {
        return send_to(peer, std::string(Call::INFO.service), std::string(Call::INFO.name), protocol::encode(call),
                       Call::INFO.channel == protocol::Channel::RELIABLE);
    }
    // A call not (yet) declared, registered by name; its handler reads the raw arguments. The
    // role gate applies to it as to every call: "c_" goes up, "s_" down.
    void register_call(const std::string& service, const std::string& name, Handler handler);
    // Runs a received call if it may run here: calls to the server only on the server (and, but
    // for c_login, only from a logged-in peer); calls to a client only there, only from the server.
    void dispatch(int sender, const RpcCall& call);
    // One call to one peer; nothing is sent without a transport.
    bool send_to(int peer, const std::string& service, const std::string& name, Json args, bool reliable = true);
    bool send_to_server(const std::string& service, const std::string& name, Json args, bool reliable = true);
    // Tests replace the transport with a recording sink.
    void set_sink(RpcSink* sink) { _sink = sink; }
    RpcHost& transport() { return _host; }
    // Calls refused before their handler ran (wrong side, stranger, malformed), and calls whose
    // handler threw: both are counted, told on standard error without their arguments, and the
    // server goes on.
    std::uint64_t dropped_calls() const { return _dropped_calls; }
    std::uint64_t failed_calls() const { return _failed_calls; }

    // The server's per-frame work; also polls the transport in either role.
    void update(double dt);

protected:
    void process(double dt) override { update(dt); }

private:
    // A handler that says whether the call was well formed.
    using Entry = std::function<bool(const Json& args)>;
    struct Registered {
        protocol::Direction direction;
        Entry run;
    };
    void register_entry(const protocol::CallInfo& info, Entry entry);
    // The two halves of the service reach its transport and state directly.
    friend class NetServer;
    friend class NetClient;
    // The monster service sends its hit request through the client's connection.
    friend class Pve;
    // Counts the call being handled as refused (a value outside what the call allows).
    void refuse_call() { ++_dropped_calls; }

    // Sends a client request only while online.
    template <typename Call>
    void request(const Call& call) {
        if (_online) {
            send(RpcHost::SERVER_ID, call);
        }
    }

    const UserArgs _args;
    const Clock& _clock;
    Game* _game = nullptr;
    const Settings* _settings = nullptr;
    std::filesystem::path _save_dir;
    bool _pacific = false;
    bool _is_server = false;

    Economy* _eco = nullptr;
    Realm* _realm = nullptr;
    Pve* _pve = nullptr;
    Gm* _gm = nullptr;
    Web* _web = nullptr;

    RpcHost _host;
    RpcSink* _sink = &_host;
    int _current_sender = 0;
    std::unordered_map<std::string, Registered> _handlers;  // "Service.name"
    std::uint64_t _dropped_calls = 0;
    std::uint64_t _failed_calls = 0;
    // The store and the two halves; declared after the transport, so that the writer finishes first.
    std::unique_ptr<Store> _store;
    std::unique_ptr<NetServer> _server;
    std::unique_ptr<NetClient> _client;
    static constexpr int HASH_ROUNDS = 2000;
    std::vector<Connection> _links;
    bool _online = false;
};

}  // namespace quelmar
