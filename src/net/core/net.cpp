/*
 * Builds the child services and the halves of each role, fills one table of call handlers keyed
 * "Service.name", and routes calls through it on a server or a client. Received bytes pass through
 * receive to dispatch, which checks side and login state, then runs the handler while the sender
 * and the call are held in members. A server start runs in steps in _start, and start_server takes
 * everything back when a step gives a reason. Each frame, update polls the transport and, on a
 * server, runs the frame work, the ticks and last a persistence point if one is due. Many other
 * methods only forward to the half or the store that does the work.
 */
#include "net/core/net.hpp"

#include <algorithm>
#include <charconv>
#include <iostream>

#include "engine/files.hpp"
#include "engine/text.hpp"
#include "net/core/all_calls.hpp"
#include "net/core/net_children.hpp"
#include "net/core/net_client.hpp"
#include "net/core/net_server.hpp"
#include "net/economy/economy.hpp"
#include "net/gm/gm.hpp"
#include "net/guilds/guild_client.hpp"
#include "net/guilds/guild_server.hpp"
#include "net/pve/pve.hpp"
#include "net/realm/realm.hpp"
#include "net/social/social_client.hpp"
#include "net/social/social_server.hpp"
#include "net/web/web.hpp"

namespace quelmar {

namespace {

// A name a peer chose, fit for one log line.
std::string loggable(std::string_view text) { return utf8_cut(remove_control_chars(text), 40); }

// An empty text gives the fallback silently, while a bad one also gets a line on cerr, so a
// mistyped option shows. "70000" parses but is out of range and gives the fallback; "0" is
// accepted and returned as 0.
int port_value(const UserArgs& args, std::string_view option, int fallback) {
    const std::string text = args.value(option);
    int port = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    // from_chars stops at the first character that is not part of the number and reports no error,
    // so "80a" would give 80. Comparing ptr with the end of the text is what rejects it.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || port < 0 || port > 65535) {
        if (!text.empty()) {
            std::cerr << "SERVIDOR porta inválida em " << option << ' ' << text << ", usando " << fallback << '\n';
        }
        return fallback;
    }
    return port;
}

}  // namespace

// An empty NetChildren holds no child, so the other constructor makes the plain one for each.
Net::Net(const UserArgs& args, const Clock& clock, Game* game, const Settings* settings)
    : Net(args, clock, NetChildren{}, game, settings) {}

// The arguments are copied, but the clock is kept by reference and must outlive this node. The
// game and the settings are plain pointers and may be null. Children and halves must all exist
// before the register_calls section at the end, which calls each of them.
Net::Net(const UserArgs& args, const Clock& clock, NetChildren&& children, Game* game, const Settings* settings)
    : Node("Net"), _args(args), _clock(clock), _game(game), _settings(settings) {
    // A test server keeps its files in a folder of its own, apart from those of the ordinary
    // server.
    _save_dir = user_dir() / (_args.has("--testserver") ? "server_test" : "server");
    map_path = data_dir() / "maps" / "quelmar.otbm";
    _pacific = _args.has("--pacific");
    // A child handed in takes the plain one's place, in the same order.
    const auto adopt = [this]<typename T>(std::unique_ptr<T>& given) -> T* {
        // The cast back to T holds because the pointer handed to add_child was a T. Ownership
        // moves with it, so the members set below are plain pointers that own nothing.
        return given ? static_cast<T*>(add_child(std::move(given))) : add<T>();
    };
    _eco = adopt(children.eco);
    _realm = adopt(children.realm);
    _pve = adopt(children.pve);
    _gm = adopt(children.gm);
    _host.set_timeouts(64, 20000, 45000);
    _store = std::make_unique<Store>();
    _server = std::make_unique<NetServer>(*this);
    _client = std::make_unique<NetClient>(*this);
    _social_server = std::make_unique<SocialServer>(*this);
    _social_client = std::make_unique<SocialClient>(*this);
    _guild_server = std::make_unique<GuildServer>(*this);
    _guild_client = std::make_unique<GuildClient>(*this);
    // Every declared call is known from the start; one nobody handles on a side is refused there.
    protocol::for_each_call(protocol::AllCalls{}, [this]<typename Call>() {
        // An entry with no handler lets dispatch tell a declared call nobody handles here ("sem
        // tratador") from a name it has never heard of ("chamada desconhecida").
        _handlers.emplace(std::string(Call::INFO.service) + "." + std::string(Call::INFO.name), Registered{Call::INFO, {}});
    });
    _server->register_calls();
    _client->register_calls();
    _social_server->register_calls();
    _social_client->register_calls();
    _guild_server->register_calls();
    _guild_client->register_calls();
    for (NetService* service : std::initializer_list<NetService*>{_eco, _realm, _pve, _gm}) {
        service->register_calls();
    }
}

// The writer, a member, then finishes every file still waiting before it goes.
Net::~Net() {
    // This runs in the destructor's body because the store and the halves are still alive here;
    // members are destroyed only after it.
    if (_store->persist_due()) {
        _persist();
    }
}

void Net::_register(const protocol::CallInfo& info, Entry entry) {
    const std::string key = std::string(info.service) + "." + std::string(info.name);
    auto& registered = _handlers[key];
    // An entry whose run is empty is still free. A second handler for the same key is dropped and
    // the first stays in place; the recorded error later makes _start give up before it touches
    // the folder.
    if (registered.run) {
        _registration_errors.push_back("a chamada " + key + " tem dois tratadores");
        std::cerr << "NET a chamada " << key << " tem dois tratadores\n";
        return;
    }
    registered = Registered{info, std::move(entry)};
}

// The call's direction decides first: one meant for a client runs only on a client and only from
// the server's id. On a server the gate then decides, where having a PeerRecord is what counts as
// logged in.
bool Net::_admits(const protocol::CallInfo& info, int sender) const {
    if (info.direction == protocol::Direction::TO_CLIENT) {
        return !_is_server && sender == RpcHost::SERVER_ID;
    }
    if (!_is_server) {
        return false;
    }
    const PeerRecord* record = _p(sender);
    switch (info.gate) {
        case protocol::Gate::ANYONE:
            return true;
        case protocol::Gate::LOGGED_IN:
            return record != nullptr;
        case protocol::Gate::ENTERING:
            // A peer already in the world fails here, so an entering call cannot run again for it
            // while it stays there.
            return record != nullptr && !record->in_world;
    }
    return false;
}

// Every refusal is counted and kept as the latest, but printing is limited per peer. With refusals
// at 0, 400 and 1000 ms, the first and third are printed and the second is not. The time is stored
// only when a line is printed, so a steady stream still shows about once a second instead of going
// silent.
void Net::_count_refusal(int sender, std::string_view service, std::string_view name, std::string_view why) {
    ++_dropped_calls;
    _last_refusal = "NET recusada " + loggable(service) + "." + loggable(name) + " do peer " + std::to_string(sender) +
                    ": " + std::string(why);
    const std::int64_t now = _clock.ticks_ms();
    const auto last = _last_refusal_log_ms.find(sender);
    if (last != _last_refusal_log_ms.end() && now - last->second < 1000) {
        return;
    }
    _last_refusal_log_ms[sender] = now;
    std::cout << _last_refusal << std::endl;
}

// Takes the sender and the call from the members dispatch sets. Outside a dispatch there is no
// current call, and "?" stands for both names.
void Net::refuse_call(std::string_view why) {
    const std::string_view service = _current_call != nullptr ? _current_call->service : "?";
    const std::string_view name = _current_call != nullptr ? _current_call->name : "?";
    _count_refusal(_current_sender, service, name, why);
}

void Net::dispatch(int sender, const RpcCall& call) {
    const auto it = _handlers.find(call.service + "." + call.name);
    if (it == _handlers.end()) {
        _count_refusal(sender, call.service, call.name, "chamada desconhecida");
        return;
    }
    const Registered& registered = it->second;
    if (!_admits(registered.info, sender)) {
        // Equal values mean the wrong side: a call for clients on a server compares true with
        // true, a call for the server on a client false with false. The remaining refusals are
        // told apart by whether the peer has a record.
        const bool wrong_side = (registered.info.direction == protocol::Direction::TO_CLIENT) == _is_server;
        _count_refusal(sender, call.service, call.name,
                       wrong_side                                          ? "lado errado"
                       : registered.info.gate == protocol::Gate::ENTERING && _p(sender) != nullptr ? "já entrou no mundo"
                                                                                           : "sem login");
        return;
    }
    if (!registered.run) {
        _count_refusal(sender, call.service, call.name, "sem tratador");
        return;
    }
    // A handler may lead to another dispatch before it returns. Keeping the outer values on the
    // stack and putting them back after the try block means the outer handler still sees its own
    // sender afterwards, even when the inner call threw.
    const int outer_sender = _current_sender;
    const protocol::CallInfo* outer_call = _current_call;
    _current_sender = sender;
    _current_call = &registered.info;
    // No call may stop the loop. The arguments stay out of the log: c_login carries a password.
    try {
        // The tap is inside the try block too: if it throws, the handler does not run and the call
        // counts as failed.
        if (_call_tap) {
            _call_tap(sender, call);
        }
        // A text that is not empty is a refusal, such as the decoder's reason for a malformed
        // call. It must be reported here, while _current_call still names the call.
        if (const std::string why = registered.run(call.args); !why.empty()) {
            refuse_call(why);
        }
    } catch (const std::exception&) {
        ++_failed_calls;
        std::cerr << "NET a chamada " << call.service << "." << call.name << " do peer " << sender
                  << " falhou e foi descartada\n";
    }
    _current_sender = outer_sender;
    _current_call = outer_call;
}

void Net::receive(int sender, const std::uint8_t* data, std::size_t size) {
    // Only a server holds its peers to a budget. The check needs just the size, so a message over
    // budget costs no decoding.
    if (_is_server && !_server->admit(sender, size)) {
        return;
    }
    std::string why;
    const std::optional<RpcCall> call = decode_call(data, size, RpcLimits{}, &why);
    if (!call) {
        // Bytes that do not decode give no service or name to report, so they only raise the
        // counter and leave last_refusal alone.
        ++_dropped_calls;
        return;
    }
    dispatch(sender, *call);
}

std::uint64_t Net::over_budget_calls() const { return _server->over_budget_calls(); }

bool Net::send_raw(const RpcCall& call, bool reliable) { return _send_to(RpcHost::SERVER_ID, call, reliable); }

// The node's own transport counts only while it is open. A sink set from outside is taken as ready
// at once, so sending works without a socket.
bool Net::_sink_ready() const { return _sink != nullptr && (_sink != &_host || _host.is_open()); }

bool Net::_send_to(int peer, RpcCall call, bool reliable) {
    if (!_sink_ready()) {
        return false;
    }
    return _sink->send(peer, call, reliable);
}

void Net::_queue_paying(int peer, std::function<void()> run) { _server->queue_paying(peer, std::move(run)); }

void Net::_book_hand_over(int peer, std::function<void()> on_saved, std::function<void()> on_lost) {
    _server->book_hand_over(peer, std::move(on_saved), std::move(on_lost));
}

void Net::_paid_sent() { _client->paid_sent(); }

void Net::_hand_over_applied() { _client->hand_over_applied(); }

PeerRecord* Net::_p(int peer) {
    const auto it = players.find(peer);
    return it == players.end() ? nullptr : &it->second;
}

const PeerRecord* Net::_p(int peer) const {
    const auto it = players.find(peer);
    return it == players.end() ? nullptr : &it->second;
}

double Net::_now() const { return static_cast<double>(_clock.unix_time()); }

// Only players in the world have a name to be found by; the exact spelling wins, so with "Ana"
// and "ana" both online each is reached by its own.
int Net::_peer_by_name(const std::string& name) const {
    if (name.empty()) {
        return 0;
    }
    const std::string wanted = to_lower(name);
    int any_case = 0;
    for (const auto& [peer, record] : players) {
        if (!record.in_world || record.name.empty()) {
            continue;
        }
        if (record.name == name) {
            return peer;
        }
        // Only the first match that ignores case is remembered, and the search goes on for an
        // exact one. With peer 3 "ana" and peer 7 "Ana", looking for "Ana" gives 7, while "ANA"
        // gives 3, as the map runs in order of peer id.
        if (any_case == 0 && to_lower(record.name) == wanted) {
            any_case = peer;
        }
    }
    return any_case;
}

std::optional<Json> Net::_load_json(const std::string& file, std::string* error) const {
    return _store->load(file, error);
}

bool Net::_save_json(const std::string& file, const Json& data) { return _store->stage(file, to_compact_json(data)); }

void Net::persist_soon() { _store->persist_soon(); }

void Net::flush_files() { _store->flush(); }

std::uint64_t Net::write_failures() const { return _store->failures(); }

void Net::_persist() { _store->persist(); }

std::string Net::connect_to(const std::string& host, int port) {
    // The role is set before connecting because _admits takes calls from the server only when this
    // node is not one itself.
    _is_server = false;
    return _client->connect_to(host, port);
}

void Net::login(const std::string& host, int port, const std::string& acc, const std::string& pw, bool create) {
    _is_server = false;
    _client->login(host, port, acc, pw, create);
}

void Net::disconnect_from_server() {
    // Going offline first stops request from sending anything more while the client half closes
    // its connection.
    _online = false;
    if (!_is_server) {
        _client->disconnect();
    }
}

ServerOptions Net::options_from(const UserArgs& args) {
    ServerOptions options;
    options.port = port_value(args, "--port=", PORT);
    // A web port of 0 means no site to _start. "--no-web" wins over any "--web-port=", and
    // "--web-port=0" has the same effect.
    options.web_port = args.has("--no-web") ? 0 : port_value(args, "--web-port=", 8080);
    return options;
}

std::string Net::start_server(int port) {
    ServerOptions options = options_from(_args);
    // The port given here replaces whatever "--port=" asked for; the site options still come from
    // the arguments.
    options.port = port;
    const StartResult result = start_server(options);
    return result.ok ? "" : result.reason;
}

// Empty paths in the options keep the current folder and map. The old ones are remembered first,
// so a failed start can be tried again with other options without inheriting these.
StartResult Net::start_server(const ServerOptions& options) {
    if (_is_server) {
        return StartResult{false, "o servidor já está aberto"};
    }
    const std::filesystem::path old_save_dir = _save_dir;
    const std::filesystem::path old_map_path = map_path;
    if (!options.data_dir.empty()) {
        _save_dir = options.data_dir;
    }
    if (!options.map_path.empty()) {
        map_path = options.map_path;
    }
    // Set before _start, so that whatever it runs already sees the server role; the failure branch
    // takes it back.
    _is_server = true;
    if (const std::string why = _start(options); !why.empty()) {
        // Left as before: no role, nothing written, the same folders.
        _is_server = false;
        _save_dir = old_save_dir;
        map_path = old_map_path;
        map.reset();
        world_info = WorldInfo();
        spawns.clear();
        accounts.clear();
        guilds.clear();
        name_owner.clear();
        _server->reset();
        // The site is added before the port is opened, so a port already in use fails with the
        // site in place. The pointer is cleared as well, or web() would still hand out the removed
        // child.
        if (_web != nullptr) {
            remove_child(_web);
            _web = nullptr;
        }
        return StartResult{false, why};
    }
    return StartResult{true, ""};
}

// Stops at the first step that fails and returns its reason, undoing nothing itself: start_server
// does that. The order matters, since later steps use what earlier ones loaded.
std::string Net::_start(const ServerOptions& options) {
    if (!_registration_errors.empty()) {
        return _registration_errors.front();
    }
    if (const std::string e = make_dirs(_save_dir); !e.empty()) {
        std::cerr << "SERVIDOR " << e << '\n';
        return e;
    }
    // Nothing in the folder changes until every file has been read.
    if (const std::string e = _store->open(_save_dir); !e.empty()) {
        return e;
    }
    if (const std::string e = _server->load_files(); !e.empty()) {
        return e;
    }
    // An index from character name to account, rebuilt from the accounts instead of stored, so it
    // follows load_files. An account without a character name gets no entry.
    name_owner.clear();
    for (const auto& [acc, record] : accounts) {
        const std::string name = json_text(json_object(record, "char"), "name");
        if (!name.empty()) {
            name_owner[name] = acc;
        }
    }
    // Started here and left out of the loop over the other services below, so it starts only once.
    if (std::string e = _gm->server_start(); !e.empty()) {
        return "Gm: " + e;
    }
    // Monsters, houses and the arena all stand on the map: no world, no server.
    map = MapData::load_file(map_path);
    if (!map || map->tile_count() == 0) {
        std::cerr << "SERVIDOR sem mapa em " << map_path.string() << ": o servidor não abre num mundo vazio\n";
        return "sem mapa em " + map_path.string();
    }
    map->set_item_flags(item_flags);
    const std::filesystem::path description = WorldInfo::path_for_map(map_path);
    // A missing description is no error and leaves world_info as it was. One that exists but
    // cannot be read or parsed stops the start. A text such as "[1]" parses without an error
    // message, so the reason for a document that is not an object is supplied here.
    if (std::filesystem::exists(description)) {
        std::string why;
        const auto text = read_file(description, &why);
        const auto document = text ? parse_json(*text, &why) : std::nullopt;
        if (!document || !document->is_object()) {
            const std::string reason = description.filename().string() + ": " + (why.empty() ? "não é um objeto JSON" : why);
            std::cerr << "SERVIDOR " << reason << '\n';
            return reason;
        }
        world_info = WorldInfo(*document);
    }
    spawns = SpawnFile::load(SpawnFile::path_for_map(map_path));
    std::cout << "SERVIDOR mundo: " << world_info.houses().size() << " casas, " << spawns.size() << " pontos de criação, "
              << world_info.dungeons().size() << " masmorras" << std::endl;
    // These come after the map, the description and the spawn points because the services read
    // that world.
    for (NetService* service : std::initializer_list<NetService*>{_eco, _realm, _pve}) {
        if (std::string e = service->server_start(); !e.empty()) {
            return std::string(service->name()) + ": " + e;
        }
    }
    if (const std::string e = _store->roll_forward(); !e.empty()) {
        return e;
    }
    if (options.web_port > 0) {
        _web = add<Web>(options.web_port);
        _web->start();
    } else {
        std::cout << "SERVIDOR site desligado" << std::endl;
    }
    if (options.listen) {
        // One slot beyond the player limit, so a newcomer to a full server can be told so.
        if (const std::string e = _host.listen(static_cast<std::uint16_t>(options.port), MAX_CLIENTS + 1); !e.empty()) {
            std::cerr << "Não foi possível abrir a porta " << options.port << '\n';
            return e;
        }
        // Raw bytes go through receive, with its budget and decoder; a call that arrives already
        // decoded goes straight to dispatch, which still checks side and gate.
        _host.on_receive = [this](int sender, const std::uint8_t* data, std::size_t size) { receive(sender, data, size); };
        _host.on_call = [this](int sender, const RpcCall& call) { dispatch(sender, call); };
        _links.push_back(_host.peer_connected.connect([this](int peer) { _server->peer_connected(peer); }));
        // A lost connection takes the same way out as a peer without a socket.
        _links.push_back(_host.peer_disconnected.connect([this](int peer) { detach_peer(peer); }));
    }
    // The marks first: they are the 30-s tick's first slot.
    _social_server->start_ticks();
    _server->start_ticks();
    std::cout << "SERVIDOR Quelmar aberto na porta " << (options.listen ? _host.bound_port() : 0) << " ("
              << (_pacific ? "Pacífico" : "Aberto") << "), " << accounts.size() << " contas, " << guilds.size()
              << " guildas" << std::endl;
    return "";
}

int Net::attach_peer() {
    const int peer = _host.reserve_peer_id();
    _server->peer_connected(peer);
    return peer;
}

void Net::detach_peer(int peer) {
    // The connection goes first and the record second: while _on_peer_left runs, the peer still
    // has its record but no longer counts as connected.
    _server->peer_disconnected(peer);
    _on_peer_left(peer);
}

bool Net::connected(int peer) const { return _server->connected(peer); }

void Net::settle_logins() { _server->settle_logins(); }

// Writes everything once and closes, delivering what was queued; the server scene may ask
// again as it goes, harmlessly.
void Net::stop_server() {
    // The snapshot is taken and waited for before the transport closes and the role is dropped. A
    // second call finds the role gone and does nothing.
    if (_is_server) {
        _persist();
        flush_files();
        _host.close();
        _is_server = false;
    }
}

void Net::update(double dt) {
    _host.poll(0, _is_server ? CALL_BUDGET_MS : 0.0);
    if (!_is_server) {
        return;
    }
    _server->frame();
    _ticks.update(dt);
    // Checked last, so whatever this frame's calls and ticks asked for through persist_soon lands
    // in one snapshot.
    if (_store->persist_due()) {
        _persist();
    }
}

void Net::_on_peer_left(int peer) {
    const auto it = players.find(peer);
    if (it == players.end()) {
        return;  // never logged in: no trace
    }
    // A copy, because the record is erased at the end. The erase stays that late so the steps
    // before it can still look the peer up.
    const std::string name = it->second.name;
    std::cout << "SERVIDOR saiu: " << name << std::endl;
    _eco->peer_left(peer);
    _realm->peer_left(peer);
    _pve->peer_left(peer);
    SocialServer& social = *_social_server;
    social._party_leave(peer);
    if (const auto k = known.find(peer); k != known.end()) {
        // The peer's own set says who is told. The loop after this block then takes the peer out
        // of everyone else's set, so no stale id stays behind.
        const std::vector<int> knew(k->second.begin(), k->second.end());
        send_many(knew, protocol::PlayerGone{peer});
        known.erase(k);
    }
    for (auto& [other, set] : known) {
        set.erase(peer);
    }
    // Its trades, the one running and those it asked for.
    for (int trade = social._trade_of(peer); trade >= 0; trade = social._trade_of(peer)) {
        // Trade ids start at 0 and a negative one means none is left. Each cancel must make
        // _trade_of stop finding that trade, or this loop would not end.
        social._trade_cancel(trade, name + " saiu.");
    }
    social.duel_left(peer);
    social.forget_hits(peer);
    _server->forget_peer(peer);
    players.erase(peer);
    persist_soon();
}

}  // namespace quelmar
