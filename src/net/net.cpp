/*
 * Runs one network node as either game server or client, the role being set by start_server or
 * connect_to. Incoming calls go from the host's callback to dispatch, which looks up a handler by
 * service and name, checks direction and sender, and runs it with sender_ set; outgoing calls pass
 * through send_to to the current sink. start_server loads accounts and map before it opens the
 * port, and update then drives polling and saving. The players and known tables hold the live
 * sessions and who has been shown to whom, and must be cleaned together when a peer leaves.
 */
#include "net/net.hpp"

#include <algorithm>
#include <iostream>

#include "engine/files.hpp"
#include "engine/text.hpp"

namespace quelmar {

// The cast gives null when the parent is not a Net, so callers have to test the result.
Net* NetService::net() const { return dynamic_cast<Net*>(parent()); }

Net::Net(const UserArgs& args, const Clock& clock, Game* game, const Settings* settings)
    : Node("Net"), args_(args), clock_(clock), game_(game), settings_(settings) {
    // A test server keeps its files in a directory of its own, apart from the regular saves.
    save_dir_ = user_dir() / (args_.has("--testserver") ? "server_test" : "server");
    map_path = data_dir() / "maps" / "quelmar.otbm";
    pacific_ = args_.has("--pacific");
    eco_ = add<Economy>();
    realm_ = add<Realm>();
    pve_ = add<Pve>();
    gm_ = add<Gm>();
    host_.set_timeouts(64, 20000, 45000);
    // Both halves exist in either role and register into the same handler table; dispatch decides
    // per call which direction applies.
    server_ = std::make_unique<NetServer>(*this);
    client_ = std::make_unique<NetClient>(*this);
    server_->register_calls();
    client_->register_calls();
}

// The writer, a member, then finishes every file still waiting before it goes.
Net::~Net() {
    // A save asked for through persist_soon but not yet picked up by update would otherwise be
    // lost here.
    if (server_->persist_due()) {
        _persist();
    }
}

// The key is "service.name", so registering the same pair again replaces the earlier handler.
void Net::register_entry(const protocol::CallInfo& info, Entry entry) {
    handlers_[std::string(info.service) + "." + std::string(info.name)] = Registered{info.direction, std::move(entry)};
}

void Net::register_call(const std::string& service, const std::string& name, Handler handler) {
    // The prefix alone decides: "s_" means a call for the client, and anything else, such as
    // "c_save", counts as one for the server.
    const protocol::Direction direction =
        name.starts_with("s_") ? protocol::Direction::TO_CLIENT : protocol::Direction::TO_SERVER;
    // Handlers of this kind return nothing, so the wrapper reports success and dispatch never
    // counts them as dropped.
    handlers_[service + "." + name] = Registered{direction, [handler = std::move(handler)](const Json& args) {
                                                     handler(args);
                                                     return true;
                                                 }};
}

void Net::dispatch(int sender, const RpcCall& call) {
    const auto it = handlers_.find(call.service + "." + call.name);
    bool allowed = false;
    if (it != handlers_.end()) {
        // On the server, a peer without a record in players gets through only with the login
        // call's name; the other calls need the record that a login creates.
        if (it->second.direction == protocol::Direction::TO_SERVER) {
            allowed = is_server_ && (call.name == protocol::Login::INFO.name || players.contains(sender));
        } else {
            allowed = !is_server_ && sender == RpcHost::SERVER_ID;
        }
    }
    if (!allowed) {
        ++dropped_calls_;
        return;
    }
    // Kept and put back afterwards, so a dispatch nested inside a handler leaves the outer sender
    // intact: 5 becomes 7 for the inner call, then 5 again.
    const int outer = sender_;
    sender_ = sender;
    // No call may stop the loop. The arguments stay out of the log: c_login carries a password.
    try {
        // False means the entry turned the call down, which counts as dropped; an exception counts
        // as failed instead.
        if (!it->second.run(call.args)) {
            ++dropped_calls_;
        }
    } catch (const std::exception&) {
        ++failed_calls_;
        std::cerr << "NET a chamada " << call.service << "." << call.name << " do peer " << sender
                  << " falhou e foi descartada\n";
    }
    sender_ = outer;
}

bool Net::send_to(int peer, const std::string& service, const std::string& name, Json args, bool reliable) {
    // Only the real host is tested for being open; a different sink gets the call regardless.
    // False here means that nothing was handed over.
    if (sink_ == nullptr || (sink_ == &host_ && !host_.is_open())) {
        return false;
    }
    return sink_->send(peer, RpcCall{service, name, std::move(args)}, reliable);
}

bool Net::send_to_server(const std::string& service, const std::string& name, Json args, bool reliable) {
    return send_to(RpcHost::SERVER_ID, service, name, std::move(args), reliable);
}

// The pointer leads into players, so it is dead once _on_peer_left erases the entry; look it up
// again rather than keep it.
PeerRecord* Net::_p(int peer) {
    const auto it = players.find(peer);
    return it == players.end() ? nullptr : &it->second;
}

const PeerRecord* Net::_p(int peer) const {
    const auto it = players.find(peer);
    return it == players.end() ? nullptr : &it->second;
}

double Net::_now() const { return static_cast<double>(clock_.unix_time()); }

// Compares without regard to case and returns 0 when nobody matches, so callers must treat 0 as
// "no peer".
int Net::_peer_by_name(const std::string& name) const {
    const std::string wanted = to_lower(name);
    for (const auto& [peer, record] : players) {
        if (to_lower(record.name) == wanted) {
            return peer;
        }
    }
    return 0;
}

// Keeps two outcomes apart: a missing file gives an empty object, so a first start works, while an
// unreadable or malformed one gives nullopt plus a reason if the caller passed a place for it.
std::optional<Json> Net::_load_json(const std::string& file, std::string* error) const {
    const std::filesystem::path path = save_dir_ / file;
    if (!std::filesystem::exists(path)) {
        return Json::object();
    }
    std::string why;
    const auto text = read_file(path, &why);
    if (!text) {
        if (error != nullptr) {
            *error = why;
        }
        return std::nullopt;
    }
    const auto value = parse_json(*text, &why);
    if (!value) {
        if (error != nullptr) {
            *error = path.string() + " is not valid JSON (" + why + ")";
        }
        return std::nullopt;
    }
    // Valid JSON of another shape is treated as empty, as an old or foreign file would be.
    return value->is_object() ? *value : Json::object();
}

bool Net::_save_json(const std::string& file, const Json& data) { return server_->save_json(file, data); }

void Net::persist_soon() { server_->persist_soon(); }

void Net::flush_files() { server_->flush_files(); }

std::uint64_t Net::write_failures() const { return server_->write_failures(); }

void Net::_persist() { server_->persist(); }

std::string Net::connect_to(const std::string& host, int port) { return client_->connect_to(host, port); }

void Net::login(const std::string& host, int port, const std::string& acc, const std::string& pw, bool create) {
    client_->login(host, port, acc, pw, create);
}

void Net::disconnect_from_server() { client_->disconnect(); }

// Returns "" on success or the reason for failing. The server flag goes up first, and each early
// return has to take it down again.
std::string Net::start_server(int port) {
    is_server_ = true;
    if (const std::string e = make_dirs(save_dir_); !e.empty()) {
        std::cerr << "SERVIDOR " << e << '\n';
        is_server_ = false;
        return e;
    }
    if (const std::string e = server_->load_files(); !e.empty()) {
        is_server_ = false;
        return e;
    }
    // Rebuilt from the stored accounts so that names of offline characters stay reserved;
    // free_name_for relies on this. Accounts without a character name add nothing.
    name_owner.clear();
    for (const auto& [acc, record] : accounts.items()) {
        const std::string name = json_text(json_object(record, "char"), "name");
        if (!name.empty()) {
            name_owner[name] = acc;
        }
    }
    gm_->server_start();
    // Monsters, houses and the arena all stand on the map: no world, no server.
    map = MapData::load_file(map_path);
    if (!map || map->tile_count() == 0) {
        is_server_ = false;
        map.reset();
        std::cerr << "SERVIDOR sem mapa em " << map_path.string() << ": o servidor não abre num mundo vazio\n";
        return "no map";
    }
    map->set_item_flags(item_flags);
    eco_->server_start();
    realm_->server_start();
    pve_->server_start();
    web_ = add<Web>();
    web_->start();

    // The port opens only after files, map and game parts are ready, so no player can reach a
    // half-loaded world.
    if (const std::string e = host_.listen(static_cast<std::uint16_t>(port), MAX_CLIENTS); !e.empty()) {
        std::cerr << "Não foi possível abrir a porta " << port << '\n';
        is_server_ = false;
        return e;
    }
    host_.on_call = [this](int sender, const RpcCall& call) { dispatch(sender, call); };
    links_.push_back(host_.peer_connected.connect([this](int peer) { server_->peer_connected(peer); }));
    // The server half hears of every departure; _on_peer_left then does nothing for peers that
    // never logged in.
    links_.push_back(host_.peer_disconnected.connect([this](int peer) {
        server_->peer_disconnected(peer);
        _on_peer_left(peer);
    }));
    std::cout << "SERVIDOR Quelmar aberto na porta " << host_.bound_port() << " (" << (pacific_ ? "Pacífico" : "Aberto") << "), "
              << accounts.size() << " contas, " << guilds.size() << " guildas" << std::endl;
    return "";
}

// Writes everything once and closes; the server scene may ask again as it goes, harmlessly.
void Net::stop_server() {
    // The flag drops at the end of this block, which turns a second call into a no-op.
    if (is_server_) {
        _persist();
        flush_files();
        host_.close();
        is_server_ = false;
    }
}

void Net::update(double dt) {
    // Polling and failure reports happen in both roles; everything after the role test is server
    // work.
    host_.poll(0, is_server_ ? CALL_BUDGET_MS : 0.0);
    server_->report_write_failures();
    if (!is_server_) {
        return;
    }
    server_->drop_idle_connections();
    // The countdown restarts at the full interval instead of carrying the overshoot: with 0.02
    // left and a dt of 0.05 it fires at -0.03, then starts afresh.
    _save_cd -= dt;
    if (_save_cd <= 0.0) {
        _save_cd = SAVE_INTERVAL;
        eco_->tick_houses();
        _persist();
    }
    // persist_soon only raises a flag, so ten requests within one update cost a single _persist
    // here.
    if (server_->persist_due()) {
        _persist();
    }
}

// The game parts are told while the record is still in players; erasing it first would leave them
// nothing to look up.
void Net::_on_peer_left(int peer) {
    const auto it = players.find(peer);
    if (it == players.end()) {
        return;  // never logged in: no trace
    }
    std::cout << "SERVIDOR saiu: " << it->second.name << std::endl;
    eco_->peer_left(peer);
    realm_->peer_left(peer);
    pve_->peer_left(peer);
    if (const auto k = known.find(peer); k != known.end()) {
        for (const int other : k->second) {
            send(other, protocol::PlayerGone{peer});
        }
        known.erase(k);
    }
    // Other players must forget this id as well, or a later session reusing it would reach them as
    // a bare move instead of a full introduction.
    for (auto& [other, set] : known) {
        set.erase(peer);
    }
    players.erase(peer);
    persist_soon();
}

}  // namespace quelmar
