#include "net/net.hpp"

#include <algorithm>
#include <iostream>

#include "engine/files.hpp"
#include "engine/text.hpp"

namespace quelmar {

namespace {

bool is_account_record(const Json& record) {
    if (!record.is_object()) {
        return false;
    }
    for (const char* key : {"salt", "hash"}) {
        if (const auto it = record.find(key); it != record.end() && !it->is_string()) {
            return false;
        }
    }
    const auto character = record.find("char");
    return character == record.end() || character->is_object();
}

bool is_guild_record(const Json& record) {
    if (!record.is_object()) {
        return false;
    }
    const auto members = record.find("members");
    return members == record.end() || members->is_array();
}

// Moves the records that are not of their kind out of play, naming each.
void set_aside(const char* file, Json& records, Json& aside, bool (*fits)(const Json&)) {
    aside = Json::object();
    for (auto it = records.begin(); it != records.end();) {
        if (fits(*it)) {
            ++it;
            continue;
        }
        std::cerr << "SERVIDOR " << file << ": registro \"" << it.key()
                  << "\" danificado ignorado (mantido no arquivo; corrija-o)\n";
        aside[it.key()] = std::move(*it);
        it = records.erase(it);
    }
}

// The records in play with those set aside, which never override a live one.
std::string snapshot_of(const Json& records, const Json& aside) {
    if (aside.empty()) {
        return to_compact_json(records);
    }
    Json all = records;
    for (const auto& [key, value] : aside.items()) {
        all.emplace(key, value);
    }
    return to_compact_json(all);
}

}  // namespace

Net* NetService::net() const { return dynamic_cast<Net*>(parent()); }

Net::Net(const UserArgs& args, const Clock& clock, Game* game, const Settings* settings)
    : Node("Net"), args_(args), clock_(clock), game_(game), settings_(settings) {
    save_dir_ = user_dir() / (args_.has("--testserver") ? "server_test" : "server");
    map_path = data_dir() / "maps" / "quelmar.otbm";
    pacific_ = args_.has("--pacific");
    eco_ = add<Economy>();
    realm_ = add<Realm>();
    pve_ = add<Pve>();
    gm_ = add<Gm>();
    host_.set_timeouts(64, 20000, 45000);
    register_net_calls();
}

// The writer, a member, then finishes every file still waiting before it goes.
Net::~Net() {
    if (persist_due_) {
        _persist();
    }
}

void Net::register_entry(const protocol::CallInfo& info, Entry entry) {
    handlers_[std::string(info.service) + "." + std::string(info.name)] = Registered{info.direction, std::move(entry)};
}

void Net::register_call(const std::string& service, const std::string& name, Handler handler) {
    const protocol::Direction direction =
        name.starts_with("s_") ? protocol::Direction::TO_CLIENT : protocol::Direction::TO_SERVER;
    handlers_[service + "." + name] = Registered{direction, [handler = std::move(handler)](const Json& args) {
                                                     handler(args);
                                                     return true;
                                                 }};
}

void Net::dispatch(int sender, const RpcCall& call) {
    const auto it = handlers_.find(call.service + "." + call.name);
    bool allowed = false;
    if (it != handlers_.end()) {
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
    const int outer = sender_;
    sender_ = sender;
    // No call may stop the loop. The arguments stay out of the log: c_login carries a password.
    try {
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
    if (sink_ == nullptr || (sink_ == &host_ && !host_.is_open())) {
        return false;
    }
    return sink_->send(peer, RpcCall{service, name, std::move(args)}, reliable);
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

double Net::_now() const { return static_cast<double>(clock_.unix_time()); }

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

FileWriter& Net::writer() {
    if (!writer_) {
        writer_ = std::make_unique<FileWriter>();
    }
    return *writer_;
}

bool Net::_save_json(const std::string& file, const Json& data) {
    FileWriter::Snapshot snapshot{save_dir_ / file, file == "accounts.json"  ? snapshot_of(data, damaged_accounts_)
                                                    : file == "guilds.json" ? snapshot_of(data, damaged_guilds_)
                                                                            : to_compact_json(data)};
    if (staging_) {
        staging_->push_back(std::move(snapshot));
    } else {
        writer().submit({std::move(snapshot)});
    }
    return true;
}

void Net::report_write_failures() {
    if (!writer_) {
        return;
    }
    for (const std::string& failure : writer_->take_failures()) {
        ++write_failures_;
        std::cerr << "SERVIDOR não foi possível gravar " << failure << '\n';
    }
}

void Net::flush_files() {
    if (persist_due_) {
        _persist();
    }
    if (writer_) {
        writer_->flush();
        report_write_failures();
    }
}

std::string Net::start_server(int port) {
    is_server_ = true;
    if (const std::string e = make_dirs(save_dir_); !e.empty()) {
        std::cerr << "SERVIDOR " << e << '\n';
        is_server_ = false;
        return e;
    }
    // A data file that exists but is damaged stops the start: loading it as empty would let
    // the next write erase every account.
    for (const auto& [file, target] : {std::pair<const char*, Json*>{"accounts.json", &accounts},
                                       std::pair<const char*, Json*>{"guilds.json", &guilds}}) {
        std::string error;
        auto loaded = _load_json(file, &error);
        if (!loaded) {
            std::cerr << "SERVIDOR não foi possível ler " << file << ": " << error
                      << " (o arquivo foi mantido; corrija-o ou remova-o)\n";
            is_server_ = false;
            return error;
        }
        *target = std::move(*loaded);
    }
    set_aside("accounts.json", accounts, damaged_accounts_, is_account_record);
    set_aside("guilds.json", guilds, damaged_guilds_, is_guild_record);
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

    if (const std::string e = host_.listen(static_cast<std::uint16_t>(port), MAX_CLIENTS); !e.empty()) {
        std::cerr << "Não foi possível abrir a porta " << port << '\n';
        is_server_ = false;
        return e;
    }
    host_.on_call = [this](int sender, const RpcCall& call) { dispatch(sender, call); };
    links_.push_back(host_.peer_connected.connect([this](int peer) { awaiting_login_[peer] = _now(); }));
    links_.push_back(host_.peer_disconnected.connect([this](int peer) {
        awaiting_login_.erase(peer);
        _on_peer_left(peer);
    }));
    std::cout << "SERVIDOR Quelmar aberto na porta " << host_.bound_port() << " (" << (pacific_ ? "Pacífico" : "Aberto") << "), "
              << accounts.size() << " contas, " << guilds.size() << " guildas" << std::endl;
    return "";
}

// Writes everything once and closes; the server scene may ask again as it goes, harmlessly.
void Net::stop_server() {
    if (is_server_) {
        _persist();
        flush_files();
        host_.close();
        is_server_ = false;
    }
}

void Net::_persist() {
    persist_due_ = false;
    staging_.emplace();
    _save_json("accounts.json", accounts);
    _save_json("guilds.json", guilds);
    eco_->persist();
    realm_->persist();
    std::vector<FileWriter::Snapshot> set = std::move(*staging_);
    staging_.reset();
    writer().submit(std::move(set));
}

void Net::drop_idle_connections() {
    const double now = _now();
    for (auto it = awaiting_login_.begin(); it != awaiting_login_.end();) {
        if (players.contains(it->first)) {
            it = awaiting_login_.erase(it);
        } else if (now - it->second >= LOGIN_DEADLINE) {
            host_.disconnect_peer(it->first);
            it = awaiting_login_.erase(it);
        } else {
            ++it;
        }
    }
}

void Net::update(double dt) {
    host_.poll(0, is_server_ ? CALL_BUDGET_MS : 0.0);
    report_write_failures();
    if (!is_server_) {
        return;
    }
    drop_idle_connections();
    _save_cd -= dt;
    if (_save_cd <= 0.0) {
        _save_cd = SAVE_INTERVAL;
        eco_->tick_houses();
        _persist();
    }
    if (persist_due_) {
        _persist();
    }
}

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
    for (auto& [other, set] : known) {
        set.erase(peer);
    }
    players.erase(peer);
    persist_soon();
}

}  // namespace quelmar
