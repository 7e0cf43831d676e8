#include "net/core/net.hpp"

#include <algorithm>
#include <iostream>

#include "engine/files.hpp"
#include "engine/text.hpp"

namespace quelmar {

Net* NetService::net() const { return dynamic_cast<Net*>(parent()); }

Net::Net(const UserArgs& args, const Clock& clock, Game* game, const Settings* settings)
    : Node("Net"), _args(args), _clock(clock), _game(game), _settings(settings) {
    _save_dir = user_dir() / (_args.has("--testserver") ? "server_test" : "server");
    map_path = data_dir() / "maps" / "quelmar.otbm";
    _pacific = _args.has("--pacific");
    _eco = add<Economy>();
    _realm = add<Realm>();
    _pve = add<Pve>();
    _gm = add<Gm>();
    _host.set_timeouts(64, 20000, 45000);
    _store = std::make_unique<Store>();
    _server = std::make_unique<NetServer>(*this);
    _client = std::make_unique<NetClient>(*this);
    _server->register_calls();
    _client->register_calls();
}

// The writer, a member, then finishes every file still waiting before it goes.
Net::~Net() {
    if (_store->persist_due()) {
        _persist();
    }
}

void Net::register_entry(const protocol::CallInfo& info, Entry entry) {
    _handlers[std::string(info.service) + "." + std::string(info.name)] = Registered{info.direction, std::move(entry)};
}

void Net::register_call(const std::string& service, const std::string& name, Handler handler) {
    const protocol::Direction direction =
        name.starts_with("s_") ? protocol::Direction::TO_CLIENT : protocol::Direction::TO_SERVER;
    _handlers[service + "." + name] = Registered{direction, [handler = std::move(handler)](const Json& args) {
                                                     handler(args);
                                                     return true;
                                                 }};
}

void Net::dispatch(int sender, const RpcCall& call) {
    const auto it = _handlers.find(call.service + "." + call.name);
    bool allowed = false;
    if (it != _handlers.end()) {
        if (it->second.direction == protocol::Direction::TO_SERVER) {
            allowed = _is_server && (call.name == protocol::Login::INFO.name || players.contains(sender));
        } else {
            allowed = !_is_server && sender == RpcHost::SERVER_ID;
        }
    }
    if (!allowed) {
        ++_dropped_calls;
        return;
    }
    const int outer = _current_sender;
    _current_sender = sender;
    // No call may stop the loop. The arguments stay out of the log: c_login carries a password.
    try {
        if (!it->second.run(call.args)) {
            ++_dropped_calls;
        }
    } catch (const std::exception&) {
        ++_failed_calls;
        std::cerr << "NET a chamada " << call.service << "." << call.name << " do peer " << sender
                  << " falhou e foi descartada\n";
    }
    _current_sender = outer;
}

bool Net::send_to(int peer, const std::string& service, const std::string& name, Json args, bool reliable) {
    if (_sink == nullptr || (_sink == &_host && !_host.is_open())) {
        return false;
    }
    return _sink->send(peer, RpcCall{service, name, std::move(args)}, reliable);
}

bool Net::send_to_server(const std::string& service, const std::string& name, Json args, bool reliable) {
    return send_to(RpcHost::SERVER_ID, service, name, std::move(args), reliable);
}

PeerRecord* Net::_p(int peer) {
    const auto it = players.find(peer);
    return it == players.end() ? nullptr : &it->second;
}

const PeerRecord* Net::_p(int peer) const {
    const auto it = players.find(peer);
    return it == players.end() ? nullptr : &it->second;
}

double Net::_now() const { return static_cast<double>(_clock.unix_time()); }

int Net::_peer_by_name(const std::string& name) const {
    const std::string wanted = to_lower(name);
    for (const auto& [peer, record] : players) {
        if (to_lower(record.name) == wanted) {
            return peer;
        }
    }
    return 0;
}

std::optional<Json> Net::_load_json(const std::string& file, std::string* error) const {
    return _store->load(file, error);
}

bool Net::_save_json(const std::string& file, const Json& data) { return _store->stage(file, to_compact_json(data)); }

void Net::persist_soon() { _store->persist_soon(); }

void Net::flush_files() { _store->flush(); }

std::uint64_t Net::write_failures() const { return _store->failures(); }

void Net::_persist() { _store->persist(); }

std::string Net::connect_to(const std::string& host, int port) { return _client->connect_to(host, port); }

void Net::login(const std::string& host, int port, const std::string& acc, const std::string& pw, bool create) {
    _client->login(host, port, acc, pw, create);
}

void Net::disconnect_from_server() { _client->disconnect(); }

std::string Net::start_server(int port) {
    _is_server = true;
    if (const std::string e = make_dirs(_save_dir); !e.empty()) {
        std::cerr << "SERVIDOR " << e << '\n';
        _is_server = false;
        return e;
    }
    // Nothing in the folder changes until every file has been read.
    if (const std::string e = _store->open(_save_dir); !e.empty()) {
        _is_server = false;
        return e;
    }
    if (const std::string e = _server->load_files(); !e.empty()) {
        _is_server = false;
        return e;
    }
    name_owner.clear();
    for (const auto& [acc, record] : accounts) {
        const std::string name = json_text(json_object(record, "char"), "name");
        if (!name.empty()) {
            name_owner[name] = acc;
        }
    }
    _gm->server_start();
    // Monsters, houses and the arena all stand on the map: no world, no server.
    map = MapData::load_file(map_path);
    if (!map || map->tile_count() == 0) {
        _is_server = false;
        map.reset();
        std::cerr << "SERVIDOR sem mapa em " << map_path.string() << ": o servidor não abre num mundo vazio\n";
        return "no map";
    }
    map->set_item_flags(item_flags);
    _eco->server_start();
    _realm->server_start();
    _pve->server_start();
    if (const std::string e = _store->roll_forward(); !e.empty()) {
        _is_server = false;
        return e;
    }
    _web = add<Web>();
    _web->start();

    if (const std::string e = _host.listen(static_cast<std::uint16_t>(port), MAX_CLIENTS); !e.empty()) {
        std::cerr << "Não foi possível abrir a porta " << port << '\n';
        _is_server = false;
        return e;
    }
    _host.on_call = [this](int sender, const RpcCall& call) { dispatch(sender, call); };
    _links.push_back(_host.peer_connected.connect([this](int peer) { _server->peer_connected(peer); }));
    _links.push_back(_host.peer_disconnected.connect([this](int peer) {
        _server->peer_disconnected(peer);
        _on_peer_left(peer);
    }));
    std::cout << "SERVIDOR Quelmar aberto na porta " << _host.bound_port() << " (" << (_pacific ? "Pacífico" : "Aberto") << "), "
              << accounts.size() << " contas, " << guilds.size() << " guildas" << std::endl;
    return "";
}

// Writes everything once and closes; the server scene may ask again as it goes, harmlessly.
void Net::stop_server() {
    if (_is_server) {
        _persist();
        flush_files();
        _host.close();
        _is_server = false;
    }
}

void Net::update(double dt) {
    _host.poll(0, _is_server ? CALL_BUDGET_MS : 0.0);
    _store->report_failures();
    if (!_is_server) {
        return;
    }
    _server->drop_idle_connections();
    _save_cd -= dt;
    if (_save_cd <= 0.0) {
        _save_cd = SAVE_INTERVAL;
        _eco->tick_houses();
        _persist();
    }
    if (_store->persist_due()) {
        _persist();
    }
}

void Net::_on_peer_left(int peer) {
    const auto it = players.find(peer);
    if (it == players.end()) {
        return;  // never logged in: no trace
    }
    std::cout << "SERVIDOR saiu: " << it->second.name << std::endl;
    _eco->peer_left(peer);
    _realm->peer_left(peer);
    _pve->peer_left(peer);
    if (const auto k = known.find(peer); k != known.end()) {
        for (const int other : k->second) {
            send(other, protocol::PlayerGone{peer});
        }
        known.erase(k);
    }
    for (auto& [other, set] : known) {
        set.erase(peer);
    }
    players.erase(peer);
    persist_soon();
}

}  // namespace quelmar
