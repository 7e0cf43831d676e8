#include "net/core/net_client.hpp"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <iostream>

#include "game/game.hpp"
#include "game/settings.hpp"
#include "net/core/net.hpp"

namespace quelmar {

namespace {

bool is_ip_address(const std::string& host) {
    in_addr v4{};
    in6_addr v6{};
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

std::string resolve_ipv4(const std::string& host) {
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

}  // namespace

NetClient::NetClient(Net& net) : _net(net) {}

std::string NetClient::connect_to(const std::string& host, int port) {
    _net._is_server = false;
    std::string target = host;
    if (!is_ip_address(host)) {
        std::string resolved = resolve_ipv4(host);
        if (resolved.empty()) {
            resolved = _net.fallback_ip;
        }
        if (!resolved.empty()) {
            target = resolved;
        }
    }
    if (const std::string e = _net._host.connect(target, static_cast<std::uint16_t>(port)); !e.empty()) {
        return e;
    }
    _net._host.on_call = [this](int sender, const RpcCall& call) { _net.dispatch(sender, call); };
    if (!_links_made) {
        _links_made = true;
        _net._links.push_back(_net._host.connected.connect([this] { on_connected(); }));
        _net._links.push_back(_net._host.connection_failed.connect([this] {
            _net._host.close();
            _net.login_result.emit(false, "Servidor não respondeu.", Json::object());
        }));
        _net._links.push_back(_net._host.disconnected.connect([this] {
            std::cout << "NET conexão perdida em " << _net._clock.ticks_ms() << " ms" << std::endl;
            _net._online = false;
            _net._host.close();
            _in_view.clear();
            _net.connection_lost.emit();
        }));
    }
    return "";
}

void NetClient::on_connected() {
    _net.my_id = _net._host.my_id();
    if (_pending_login) {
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

void NetClient::disconnect() {
    _net._online = false;
    _in_view.clear();
    if (!_net._is_server) {
        _net._host.close();
    }
}

void NetClient::register_calls() {
    using namespace protocol;
    _net.on<LoginResult>([this](const LoginResult& c) { _net.login_result.emit(c.ok, c.msg, c.character.value); });
    _net.on<Renamed>([this](const Renamed& c) {
        if (_net._game != nullptr) {
            _net._game->char_name = c.name;
        }
        _net.char_renamed.emit(c.name);
    });
    _net.on<Player>([this](const Player& c) {
        _in_view.insert(c.peer);
        if (_net.world != nullptr) {
            _net.world->net_player(c.peer, c.info.value);
        }
    });
    _net.on<PlayerMove>([this](const PlayerMove& c) {
        // A move can overtake the player's own record, or outlive it: only known players move.
        if (_net.world != nullptr && _in_view.contains(c.peer)) {
            _net.world->net_move(c.peer, c.tile.pos, c.dir);
        }
    });
    _net.on<PlayerGone>([this](const PlayerGone& c) {
        _in_view.erase(c.peer);
        if (_net.world != nullptr) {
            _net.world->net_gone(c.peer);
        }
    });
    _net.on<SkullSelf>([this](const SkullSelf& c) {
        _net.my_skull = c.skull;
        _net.my_guild = c.guild;
        if (_net.world != nullptr) {
            _net.world->set_player_mark(_net.my_skull, _net.my_guild);
        }
    });
    _net.on<ChatLine>([this](const ChatLine& c) {
        _net.chat.emit(c.channel, c.from, c.text);
        if (c.channel == "local" && _net.world != nullptr && !(_net._game != nullptr && _net._game->is_blocked(c.from))) {
            _net.world->net_say(c.from_peer, _net._settings != nullptr ? _net._settings->filter_text(c.text) : c.text);
        }
    });
    _net.on<Notice>([this](const Notice& c) { _net.notice.emit(c.text); });
    _net.on<StopAttack>([this](const StopAttack& c) {
        if (_net.world != nullptr && _net.world->target_peer() == c.peer) {
            _net.world->clear_target();
        }
    });
    _net.on<Damage>([this](const Damage& c) {
        if (_net.world != nullptr) {
            _net.world->net_damage(c.from_peer, c.dmg, c.missile);
        }
    });
    _net.on<PlayerHurt>([this](const PlayerHurt& c) {
        if (_net.world != nullptr) {
            _net.world->net_hurt(c.peer, c.real, c.hp, c.max_hp);
        }
    });
    _net.on<Death>([this](const Death& c) {
        if (_net.world != nullptr) {
            _net.world->net_death_penalty(c.penalty, c.killer);
        }
    });
    _net.on<DuelRequest>([this](const DuelRequest& c) { _net.duel_request.emit(c.peer, c.name); });
    _net.on<Duel>([this](const Duel& c) {
        if (c.other == 0 && _net.duel_with != 0 && _net.world != nullptr && _net.world->target_peer() == _net.duel_with) {
            _net.world->clear_target();
        }
        _net.duel_with = c.other;
        _net.notice.emit(c.text);
    });
    _net.on<Party>([this](const Party& c) {
        _net.party_info = c.info.value;
        _net.party_changed.emit(_net.party_info);
    });
    _net.on<PartyInvite>([this](const PartyInvite& c) { _net.party_invite.emit(c.peer, c.name); });
    _net.on<FriendsStatus>([this](const FriendsStatus& c) { _net.friends_status.emit(c.status.value); });
    _net.on<PartyXp>([this](const PartyXp& c) {
        if (_net.world == nullptr) {
            return;
        }
        if (!c.monster.empty()) {
            _net.world->show_message("Grupo: +" + std::to_string(c.amount) + " XP (" + c.monster + ")",
                                Color(0.7f, 0.9f, 1.0f));
        }
        _net.world->gain_xp(c.amount);
    });
    _net.on<GuildInfo>([this](const GuildInfo& c) {
        const Json& info = c.info.value;
        _net.my_guild = json_text(info, "name");
        _net.guild_level = !_net.my_guild.empty() && !json_bool(info, "founding") ? json_int(info, "level") : 0;
        _net.guild_fortress = json_bool(info, "fortress");
        if (_net.world != nullptr) {
            _net.world->set_player_guild(_net.my_guild.empty() ? -1 : static_cast<int>(json_int(info, "emblem", -1)), _net.my_guild);
        }
        _net.guild_info.emit(info);
    });
    _net.on<GuildInvite>([this](const GuildInvite& c) { _net.guild_invite.emit(c.guild, c.from); });
    _net.on<GuildCreated>([this](const GuildCreated& c) {
        if (_net._game != nullptr) {
            _net._game->gold = std::max<std::int64_t>(0, _net._game->gold - Net::GUILD_COST);
            _net._game->stats_changed.emit();
        }
        _net.notice.emit("Guilda " + c.guild + " fundada! (-" + std::to_string(Net::GUILD_COST) + " de ouro)");
    });
    _net.on<TradeRequest>([this](const TradeRequest& c) { _net.trade_request.emit(c.peer, c.name); });
    _net.on<TradeState>([this](const TradeState& c) { _net.trade_state.emit(c.state.value); });
    _net.on<TradeDone>([this](const TradeDone& c) { _net.trade_done.emit(c.give.value, c.give_gold, c.get.value, c.get_gold); });
}

}  // namespace quelmar
