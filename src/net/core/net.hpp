#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/clock.hpp"
#include "engine/json_util.hpp"
#include "engine/node.hpp"
#include "engine/rpc_host.hpp"
#include "engine/signal.hpp"
#include "engine/user_args.hpp"
#include "game/appearance.hpp"
#include "game/net_port.hpp"
#include "map/map_data.hpp"
#include "map/spawn_file.hpp"
#include "map/world_info.hpp"
#include "net/core/guild_store.hpp"
#include "net/core/peer_record.hpp"
#include "net/core/protocol.hpp"
#include "net/core/record_table.hpp"
#include "net/core/server_options.hpp"
#include "net/core/store.hpp"
#include "net/core/ticks.hpp"
#include "net/core/world_port.hpp"

namespace quelmar {

class Game;
class Settings;
class NetServer;
class NetClient;
class SocialServer;
class SocialClient;
class GuildServer;
class GuildClient;
class Economy;
class Realm;
class Pve;
class Gm;
class Web;
struct NetChildren;

// The one online service, in both roles: the server's accounts, peers and files, or the
// client's connection and its mirror of what the server says. Each role's work lives in a
// half it owns (NetServer, NetClient), each service's in its own folder; the names other
// services call stay here. Main loop only.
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
    static constexpr int PROTOCOL_VERSION = 2;
    static constexpr std::size_t MAX_CLIENTS = 128;
    // A connection that never logs in gives its slot back after this long.
    static constexpr double LOGIN_DEADLINE = 30.0;
    static constexpr double SAVE_INTERVAL = Ticks::SAVE_INTERVAL;
    // The server takes received calls for at most this long a frame; a burst waits its turn.
    static constexpr double CALL_BUDGET_MS = 5.0;
    static constexpr int HASH_ROUNDS = 2000;

    // The hero and the settings are those of this client; a server needs neither.
    Net(const UserArgs& args, const Clock& clock, Game* game = nullptr, const Settings* settings = nullptr);
    // The same with children of the caller's own (net_children.hpp) in place of the plain ones.
    Net(const UserArgs& args, const Clock& clock, NetChildren&& children, Game* game = nullptr,
        const Settings* settings = nullptr);
    ~Net() override;

    // --- configuration
    const std::filesystem::path& save_dir() const { return _save_dir; }
    bool pacific() const { return _pacific; }
    bool is_server() const { return _is_server; }
    const UserArgs& args() const { return _args; }
    const Clock& clock() const { return _clock; }
    Game* game() const { return _game; }
    const Settings* settings() const { return _settings; }

    Economy& eco() { return *_eco; }
    Realm& realm() { return *_realm; }
    Pve& pve() { return *_pve; }
    Gm& gm() { return *_gm; }
    Web* web() { return _web; }
    // The server halves of the services that live in `Net` itself.
    SocialServer& social_server() { return *_social_server; }
    const SocialServer& social_server() const { return *_social_server; }
    GuildServer& guild_server() { return *_guild_server; }

    // The world the server loads at start; the child services read it.
    std::filesystem::path map_path;
    std::unique_ptr<MapData> map;
    WorldInfo world_info;
    std::vector<SpawnPoint> spawns;
    // The sprite catalogue's walkability flags, handed to the map once it is loaded.
    const ItemFlagSource* item_flags = nullptr;

    // --- server
    // The options a server started by the user arguments gets: "--port=", "--web-port=",
    // "--no-web".
    static ServerOptions options_from(const UserArgs& args);
    [[nodiscard]] StartResult start_server(const ServerOptions& options);
    // "" or why the start stopped, with the user arguments' site options.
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
    // The in-world peer of that character name, spelled exactly, else ignoring case; 0 for none.
    int _peer_by_name(const std::string& name) const;
    Ticks& ticks() { return _ticks; }

    std::string create_account(const std::string& acc, const std::string& pw, const std::string& email = "");
    static std::string _hash(const std::string& salt, const std::string& pw);
    // A new account's salt: a random number, then the microseconds since the program started.
    static std::string _new_salt();
    bool is_new_account(const std::string& acc) const;

    Json _public(int peer) const;
    bool _in_range(const PeerRecord& a, const PeerRecord& b) const;
    void _update_vis(int peer);
    void _refresh_public(int peer);
    void _broadcast_chat(const std::string& channel, const std::string& from, const std::string& text,
                         bool system = false, int from_peer = 0);
    void _on_peer_left(int peer);

    // --- parties, trades and rift records (the social server half keeps them)
    // Who owns a kill's loot: the top damager, or, when its party takes loot in turns, the member
    // whose turn it is near the tile.
    int party_loot_owner(int top, const TilePos& tile);
    // The rift boards: the best ten characters and the best ten guilds.
    Json rift_top() const;
    Json rift_guild_top() const;

    // A peer without a socket (tests and benches): an id from the transport's counter, through
    // the same connect path; `detach_peer` is its departure.
    int attach_peer();
    void detach_peer(int peer);
    // Whether the peer's connection stands: a departing peer still has its record, not this.
    bool connected(int peer) const;
    // Logins whose password hash is still running: waits for them and answers them now.
    void settle_logins();

    // Goods the server hands to a peer with `call`, kept on its books until a save of that
    // peer reflects them (`on_saved`), or the peer leaves first (`on_lost`).
    template <typename Call>
    void hand_over(int peer, const Call& call, std::function<void()> on_saved, std::function<void()> on_lost) {
        static_assert(protocol::hands_over<Call>(), "a hand-over is a call declared as one");
        if (send(peer, call)) {
            _book_hand_over(peer, std::move(on_saved), std::move(on_lost));
        } else if (on_lost) {
            on_lost();
        }
    }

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
    // A declared call's handler on its own side: its decoder runs first and refuses a
    // malformed call, naming the field, before the handler sees it. A client's hand-over is
    // counted and saved right after its handler applied it. Registering a call twice is an
    // error the start reports.
    template <typename Call, typename F>
    void on(F handler) {
        if constexpr (protocol::hands_over<Call>()) {
            _register(Call::INFO, [this, handler = std::move(handler)](const Json& args) -> std::string {
                protocol::Decoded<Call> decoded = protocol::decode_checked<Call>(args);
                if (!decoded.call) {
                    return decoded.why;
                }
                handler(*decoded.call);
                _hand_over_applied();
                return "";
            });
        } else {
            // The handler may take the decoded call and move out of it.
            _register(Call::INFO, [handler = std::move(handler)](const Json& args) -> std::string {
                protocol::Decoded<Call> decoded = protocol::decode_checked<Call>(args);
                if (!decoded.call) {
                    return decoded.why;
                }
                handler(*decoded.call);
                return "";
            });
        }
    }
    // A paying call's handler on the server: it runs once a save of the sender that reflects
    // the payment has been stored (the debit and the credit land in one generation). Actions
    // of the call that do not pay run at once.
    template <typename Call, typename F>
    void on_paying(F handler) {
        _register(Call::INFO, [this, handler = std::move(handler)](const Json& args) -> std::string {
            protocol::Decoded<Call> decoded = protocol::decode_checked<Call>(args);
            if (!decoded.call) {
                return decoded.why;
            }
            if (!protocol::pays(*decoded.call)) {
                handler(*decoded.call);
                return "";
            }
            const int sender = _current_sender;
            _queue_paying(sender, [this, sender, handler, call = std::move(*decoded.call)] {
                const int outer = _current_sender;
                _current_sender = sender;
                handler(call);
                _current_sender = outer;
            });
            return "";
        });
    }
    // A client request to the server, sent only while online; says whether it went. A paying
    // call is counted and the hero saved at once after it.
    template <typename Call>
    bool request(const Call& call) {
        static_assert(Call::INFO.direction == protocol::UP);
        if (!_online || !send(RpcHost::SERVER_ID, call)) {
            return false;
        }
        if (protocol::pays(call)) {
            _paid_sent();
        }
        return true;
    }
    // One declared call to one peer, on the call's own channel. A call handed over as a
    // temporary gives its values to the wire instead of having them copied.
    template <typename Call>
    bool send(int peer, Call&& call) {
        using Plain = std::remove_cvref_t<Call>;
        return _send_to(peer,
                        RpcCall{std::string(Plain::INFO.service), std::string(Plain::INFO.name),
                                protocol::encode(std::forward<Call>(call))},
                        Plain::INFO.channel == protocol::Channel::RELIABLE);
    }
    // One declared call to many peers, encoded once.
    template <typename Call>
    void send_many(const std::vector<int>& peers, Call&& call) {
        using Plain = std::remove_cvref_t<Call>;
        if (!peers.empty() && _sink_ready()) {
            _sink->send_many(peers,
                             RpcCall{std::string(Plain::INFO.service), std::string(Plain::INFO.name),
                                     protocol::encode(std::forward<Call>(call))},
                             Plain::INFO.channel == protocol::Channel::RELIABLE);
        }
    }
    // A call to the server exactly as given, declared or not, for tools that test the server's
    // refusals (the bot's raw calls); the game never sends one.
    bool send_raw(const RpcCall& call, bool reliable = true);
    // Counts the call being handled as refused and logs which call of which peer and why; the
    // line never carries the call's arguments (a password travels in c_login). Lines are held
    // to one a second per peer; `last_refusal` keeps the latest.
    void refuse_call(std::string_view why);
    const std::string& last_refusal() const { return _last_refusal; }
    // Runs a received call if it may run here: calls to the server only on the server, only
    // from a peer its gate admits; calls to a client only there, only from the server.
    void dispatch(int sender, const RpcCall& call);
    // Bytes received from a peer: held to the peer's budget before they are decoded.
    void receive(int sender, const std::uint8_t* data, std::size_t size);
    // Tests replace the transport with a recording sink.
    void set_sink(RpcSink* sink) { _sink = sink; }
    // Sees every call that may run here, before its handler: the bot prints what it hears.
    using CallTap = std::function<void(int sender, const RpcCall& call)>;
    void set_call_tap(CallTap tap) { _call_tap = std::move(tap); }
    RpcHost& transport() { return _host; }
    // Calls refused before their handler ran (wrong side, stranger, malformed, over budget), and
    // calls whose handler threw: both are counted and the server goes on.
    std::uint64_t dropped_calls() const { return _dropped_calls; }
    std::uint64_t failed_calls() const { return _failed_calls; }
    // Calls dropped undecoded because their peer was over its budget.
    std::uint64_t over_budget_calls() const;

    // The per-frame work of either role; polls the transport.
    void update(double dt);

protected:
    void process(double dt) override { update(dt); }

private:
    // A handler that returns why the call was refused, "" when it ran.
    using Entry = std::function<std::string(const Json& args)>;
    struct Registered {
        protocol::CallInfo info;
        Entry run;
    };
    void _register(const protocol::CallInfo& info, Entry entry);
    bool _sink_ready() const;
    bool _send_to(int peer, RpcCall call, bool reliable);
    void _queue_paying(int peer, std::function<void()> run);
    void _book_hand_over(int peer, std::function<void()> on_saved, std::function<void()> on_lost);
    void _paid_sent();
    void _hand_over_applied();
    bool _admits(const protocol::CallInfo& info, int sender) const;
    std::string _start(const ServerOptions& options);
    void _count_refusal(int sender, std::string_view service, std::string_view name, std::string_view why);

    const UserArgs _args;
    const Clock& _clock;
    Game* _game = nullptr;
    const Settings* _settings = nullptr;
    std::filesystem::path _save_dir;
    bool _pacific = false;
    bool _is_server = false;
    bool _online = false;

    Economy* _eco = nullptr;
    Realm* _realm = nullptr;
    Pve* _pve = nullptr;
    Gm* _gm = nullptr;
    Web* _web = nullptr;

    RpcHost _host;
    RpcSink* _sink = &_host;
    CallTap _call_tap;
    int _current_sender = 0;
    const protocol::CallInfo* _current_call = nullptr;
    std::unordered_map<std::string, Registered> _handlers;  // "Service.name"
    std::vector<std::string> _registration_errors;
    std::uint64_t _dropped_calls = 0;
    std::uint64_t _failed_calls = 0;
    std::string _last_refusal;
    std::map<int, std::int64_t> _last_refusal_log_ms;  // peer -> when its last line was written
    Ticks _ticks{_save_cd};
    std::vector<Connection> _links;
    // The store and the halves; declared after the transport, so that the writer finishes first.
    std::unique_ptr<Store> _store;
    std::unique_ptr<NetServer> _server;
    std::unique_ptr<NetClient> _client;
    std::unique_ptr<SocialServer> _social_server;
    std::unique_ptr<SocialClient> _social_client;
    std::unique_ptr<GuildServer> _guild_server;
    std::unique_ptr<GuildClient> _guild_client;
};

}  // namespace quelmar
