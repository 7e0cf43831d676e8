/*
 * Opens and closes the connection to the server, sends the waiting login once the connection is
 * up, and turns the server's core calls into signals and world updates. login() stores the
 * credentials before it connects, because on_connected() is what sends them. Paying calls and
 * applied hand-overs are counted here, and a save carries both counts, so the server can settle
 * what the saved hero already reflects.
 */
#include "net/core/net_client.hpp"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <iostream>

#include "game/game.hpp"
#include "net/core/core_calls.hpp"
#include "net/core/net.hpp"

namespace quelmar {

namespace {

bool is_ip_address(const std::string& host) {
    in_addr v4{};
    in6_addr v6{};
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

std::string resolve_ipv4(const std::string& host) {
    // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid. The first result is
    // used; a failed lookup gives an empty string.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return "";
    }
    char text[INET_ADDRSTRLEN] = {0};
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
    freeaddrinfo(found);
    return text;
}

std::int64_t vital(std::int64_t v) { return std::clamp<std::int64_t>(v, 0, protocol::VITAL_MAX); }

}  // namespace

NetClient::NetClient(Net& net) : _net(net) {}

// Returns the transport's error, or an empty string when the attempt is under way; its outcome
// then arrives through the signals linked below.
std::string NetClient::connect_to(const std::string& host, int port) {
    std::string target = host;
    if (!is_ip_address(host)) {
        std::string resolved = resolve_ipv4(host);
        // A name that does not resolve uses the fallback address; with that empty too, the host
        // goes to the transport as it was given.
        if (resolved.empty()) {
            resolved = _net.fallback_ip;
        }
        if (!resolved.empty()) {
            target = resolved;
        }
    }
    RpcHost& host_transport = _net.transport();
    if (const std::string e = host_transport.connect(target, static_cast<std::uint16_t>(port)); !e.empty()) {
        return e;
    }
    host_transport.on_call = [this](int sender, const RpcCall& call) { _net.dispatch(sender, call); };
    // Linked once for the life of this object: a second set of links would handle each event twice
    // after a reconnect.
    if (_links.empty()) {
        _links.push_back(host_transport.connected.connect([this] { on_connected(); }));
        _links.push_back(host_transport.connection_failed.connect([this] {
            _net.transport().close();
            _net.login_result.emit(false, "Servidor não respondeu.", Json::object());
        }));
        _links.push_back(host_transport.disconnected.connect([this] {
            std::cout << "NET conexão perdida em " << _net.clock().ticks_ms() << " ms" << std::endl;
            _net.set_online(false);
            _net.transport().close();
            // Moves are ignored for players of the lost connection until a new one announces them.
            _in_view.clear();
            _net.connection_lost.emit();
        }));
    }
    return "";
}

void NetClient::on_connected() {
    _net.my_id = _net.transport().my_id();
    // Both counts belong to one connection. The server opens new books at login, so the two sides
    // number from the same start.
    _paid = 0;
    _taken = 0;
    if (_pending_login) {
        // Taken out before sending, so a later connection does not repeat this login.
        const PendingLogin pending = std::move(*_pending_login);
        _pending_login.reset();
        _net.send(RpcHost::SERVER_ID, protocol::Login{pending.acc, pending.pw, pending.create, Net::PROTOCOL_VERSION});
    }
}

void NetClient::login(const std::string& host, int port, const std::string& acc, const std::string& pw, bool create) {
    _pending_login = PendingLogin{acc, pw, create};
    if (!connect_to(host, port).empty()) {
        _pending_login.reset();
        _net.login_result.emit(false, "Não foi possível conectar.", Json::object());
    }
}

// The transport delivers what was queued (a last save) before it lets go.
void NetClient::disconnect() {
    _in_view.clear();
    _net.transport().close();
}

void NetClient::save_now() {
    if (Game* game = _net.game()) {
        _net.save_character(game->to_dict());
    }
}

void NetClient::paid_sent() {
    // Counted before the save, so that the save already reports this payment.
    ++_paid;
    if (!_applying_hand_over) {
        save_now();
    }
}

void NetClient::hand_over_applied() {
    _applying_hand_over = false;
    // The same order as for a payment: the save that holds what was handed over must also report
    // it as taken.
    ++_taken;
    save_now();
}

void NetClient::register_calls() {
    using namespace protocol;
    _net.on<LoginResult>([this](const LoginResult& c) { _net.login_result.emit(c.ok.value, c.msg.value, c.character.value); });
    _net.on<Renamed>([this](const Renamed& c) {
        if (Game* game = _net.game()) {
            game->char_name = c.name.value;
        }
        _net.char_renamed.emit(c.name.value);
    });
    _net.on<Player>([this](const Player& c) {
        // Noted even with no world open, since net_move is later let through by this set alone.
        _in_view.insert(c.peer.value);
        if (_net.world != nullptr) {
            _net.world->net_player(c.peer.value, c.info.value);
        }
    });
    _net.on<PlayerMove>([this](const PlayerMove& c) {
        // A move can overtake the player's own record, or outlive it: only known players move.
        if (_net.world != nullptr && _in_view.contains(c.peer.value)) {
            _net.world->net_move(c.peer.value, c.tile.pos, c.dir.value);
        }
    });
    _net.on<PlayerGone>([this](const PlayerGone& c) {
        _in_view.erase(c.peer.value);
        if (_net.world != nullptr) {
            _net.world->net_gone(c.peer.value);
        }
    });
    _net.on<SkullSelf>([this](const SkullSelf& c) {
        _net.my_skull = c.skull.value;
        _net.my_guild = c.guild.value;
        if (_net.world != nullptr) {
            _net.world->set_player_mark(_net.my_skull, _net.my_guild);
        }
    });
    _net.on<Notice>([this](const Notice& c) { _net.notice.emit(c.text.value); });
}

// --- the core requests

Json Net::appearance_wire(const Appearance& app) {
    Json colors = Json::array();
    for (const Color& c : app.colors) {
        colors.push_back(c.to_hex());
    }
    return Json{{"look", app.look},       {"colors", colors},         {"addons", app.addons},
                {"aura", app.aura.to_hex()}, {"title", app.title},     {"mount", app.mount},
                {"mount_tint", app.mount_tint}, {"weapon", app.weapon}, {"weapon_type", app.weapon_type},
                {"shield", app.shield}};
}

void Net::enter_world() {
    _online = true;
    if (_game != nullptr) {
        _game->set_from_server(true);
    }
    // With no game the server gets an empty object and fills in its own defaults, such as level 1
    // and 100 hp.
    send(RpcHost::SERVER_ID, protocol::Enter{_game != nullptr ? _game->to_dict() : Json::object()});
}

void Net::save_character(const Json& record) {
    // The counts travel with the record they describe; the server runs the payments and confirms
    // the hand-overs up to these numbers.
    request(protocol::Save{record.is_object() ? record : Json::object(), static_cast<std::int64_t>(_client->paid()),
                           static_cast<std::int64_t>(_client->taken())});
}

// A direction outside 0 to 3 goes to the nearest end: 5 is sent as 3, -1 as 0.
void Net::send_move(const TilePos& tile, int dir) { request(protocol::Move{tile, std::clamp(dir, 0, 3)}); }

void Net::send_look(const Appearance& app) {
    if (_game == nullptr) {
        return;
    }
    request(protocol::Look{appearance_wire(app),
                           static_cast<int>(std::clamp<std::int64_t>(_game->level, 1, protocol::LEVEL_MAX)),
                           static_cast<int>(vital(_game->hp)), static_cast<int>(vital(_game->max_hp()))});
}

}  // namespace quelmar
