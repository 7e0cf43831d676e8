// The client's connection, and the calls both roles register.
#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <iostream>

#include "game/game.hpp"
#include "game/settings.hpp"
#include "net/net.hpp"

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

std::string Net::connect_to(const std::string& host, int port) {
    is_server_ = false;
    std::string target = host;
    if (!is_ip_address(host)) {
        std::string resolved = resolve_ipv4(host);
        if (resolved.empty()) {
            resolved = fallback_ip;
        }
        if (!resolved.empty()) {
            target = resolved;
        }
    }
    if (const std::string e = host_.connect(target, static_cast<std::uint16_t>(port)); !e.empty()) {
        return e;
    }
    host_.on_call = [this](int sender, const RpcCall& call) { dispatch(sender, call); };
    if (!client_links_made_) {
        client_links_made_ = true;
        links_.push_back(host_.connected.connect([this] { on_connected(); }));
        links_.push_back(host_.connection_failed.connect([this] {
            host_.close();
            login_result.emit(false, "Servidor não respondeu.", Json::object());
        }));
        links_.push_back(host_.disconnected.connect([this] {
            std::cout << "NET conexão perdida em " << clock_.ticks_ms() << " ms" << std::endl;
            online_ = false;
            host_.close();
            in_view_.clear();
            connection_lost.emit();
        }));
    }
    return "";
}

void Net::on_connected() {
    my_id = host_.my_id();
    if (_pending_login) {
        const PendingLogin pending = std::move(*_pending_login);
        _pending_login.reset();
        send(RpcHost::SERVER_ID, protocol::Login{pending.acc, pending.pw, pending.create, PROTOCOL_VERSION});
    }
}

void Net::login(const std::string& host, int port, const std::string& acc, const std::string& pw, bool create) {
    _pending_login = PendingLogin{acc, pw, create};
    if (!connect_to(host, port).empty()) {
        _pending_login.reset();
        login_result.emit(false, "Não foi possível conectar.", Json::object());
    }
}

void Net::disconnect_from_server() {
    online_ = false;
    in_view_.clear();
    if (!is_server_) {
        host_.close();
    }
}

void Net::register_net_calls() {
    using namespace protocol;
    on<Login>([this](const Login& c) { c_login(c); });
    on<Enter>([this](const Enter& c) { c_enter(c); });
    on<Save>([this](const Save& c) { c_save(c); });
    on<Move>([this](const Move& c) { c_move(c); });
    on<Look>([this](const Look& c) { c_look(c); });

    on<LoginResult>([this](const LoginResult& c) { login_result.emit(c.ok, c.msg, c.character.value); });
    on<Renamed>([this](const Renamed& c) {
        if (game_ != nullptr) {
            game_->char_name = c.name;
        }
        char_renamed.emit(c.name);
    });
    on<Player>([this](const Player& c) {
        in_view_.insert(c.peer);
        if (world != nullptr) {
            world->net_player(c.peer, c.info.value);
        }
    });
    on<PlayerMove>([this](const PlayerMove& c) {
        // A move can overtake the player's own record, or outlive it: only known players move.
        if (world != nullptr && in_view_.contains(c.peer)) {
            world->net_move(c.peer, c.tile.pos, c.dir);
        }
    });
    on<PlayerGone>([this](const PlayerGone& c) {
        in_view_.erase(c.peer);
        if (world != nullptr) {
            world->net_gone(c.peer);
        }
    });
    on<SkullSelf>([this](const SkullSelf& c) {
        my_skull = c.skull;
        my_guild = c.guild;
        if (world != nullptr) {
            world->set_player_mark(my_skull, my_guild);
        }
    });
    on<ChatLine>([this](const ChatLine& c) {
        chat.emit(c.channel, c.from, c.text);
        if (c.channel == "local" && world != nullptr && !(game_ != nullptr && game_->is_blocked(c.from))) {
            world->net_say(c.from_peer, settings_ != nullptr ? settings_->filter_text(c.text) : c.text);
        }
    });
    on<Notice>([this](const Notice& c) { notice.emit(c.text); });
    on<StopAttack>([this](const StopAttack& c) {
        if (world != nullptr && world->target_peer() == c.peer) {
            world->clear_target();
        }
    });
    on<Damage>([this](const Damage& c) {
        if (world != nullptr) {
            world->net_damage(c.from_peer, c.dmg, c.missile);
        }
    });
    on<PlayerHurt>([this](const PlayerHurt& c) {
        if (world != nullptr) {
            world->net_hurt(c.peer, c.real, c.hp, c.max_hp);
        }
    });
    on<Death>([this](const Death& c) {
        if (world != nullptr) {
            world->net_death_penalty(c.penalty, c.killer);
        }
    });
    on<DuelRequest>([this](const DuelRequest& c) { duel_request.emit(c.peer, c.name); });
    on<Duel>([this](const Duel& c) {
        if (c.other == 0 && duel_with != 0 && world != nullptr && world->target_peer() == duel_with) {
            world->clear_target();
        }
        duel_with = c.other;
        notice.emit(c.text);
    });
    on<Party>([this](const Party& c) {
        party_info = c.info.value;
        party_changed.emit(party_info);
    });
    on<PartyInvite>([this](const PartyInvite& c) { party_invite.emit(c.peer, c.name); });
    on<PartyXp>([this](const PartyXp& c) {
        if (world == nullptr) {
            return;
        }
        if (!c.monster.empty()) {
            world->show_message("Grupo: +" + std::to_string(c.amount) + " XP (" + c.monster + ")",
                                Color(0.7f, 0.9f, 1.0f));
        }
        world->gain_xp(c.amount);
    });
    on<GuildInfo>([this](const GuildInfo& c) {
        const Json& info = c.info.value;
        my_guild = json_text(info, "name");
        guild_level = !my_guild.empty() && !json_bool(info, "founding") ? json_int(info, "level") : 0;
        guild_fortress = json_bool(info, "fortress");
        if (world != nullptr) {
            world->set_player_guild(my_guild.empty() ? -1 : static_cast<int>(json_int(info, "emblem", -1)), my_guild);
        }
        guild_info.emit(info);
    });
    on<GuildInvite>([this](const GuildInvite& c) { guild_invite.emit(c.guild, c.from); });
    on<GuildCreated>([this](const GuildCreated& c) {
        if (game_ != nullptr) {
            game_->gold = std::max<std::int64_t>(0, game_->gold - GUILD_COST);
            game_->stats_changed.emit();
        }
        notice.emit("Guilda " + c.guild + " fundada! (-" + std::to_string(GUILD_COST) + " de ouro)");
    });
    on<TradeRequest>([this](const TradeRequest& c) { trade_request.emit(c.peer, c.name); });
    on<TradeState>([this](const TradeState& c) { trade_state.emit(c.state.value); });
    on<TradeDone>([this](const TradeDone& c) { trade_done.emit(c.give.value, c.give_gold, c.get.value, c.get_gold); });
}

}  // namespace quelmar
