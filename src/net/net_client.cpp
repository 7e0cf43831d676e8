// The client's connection, and the calls both roles register.
#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <iostream>

#include "game/game.hpp"
#include "game/settings.hpp"
#include "net/call_args.hpp"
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
        send_to_server("Net", "c_login", Json::array({pending.acc, pending.pw, pending.create, PROTOCOL_VERSION}));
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
    register_call("Net", "c_login", [this](const Json& a) { c_login(a); });
    register_call("Net", "c_enter", [this](const Json& a) { c_enter(a); });
    register_call("Net", "c_save", [this](const Json& a) { c_save(a); });
    register_call("Net", "c_move", [this](const Json& a) { c_move(a); });
    register_call("Net", "c_look", [this](const Json& a) { c_look(a); });

    register_call("Net", "s_login_result", [this](const Json& a) {
        login_result.emit(arg_bool(a, 0), arg_text(a, 1), arg_object(a, 2));
    });
    register_call("Net", "s_renamed", [this](const Json& a) {
        const std::string name = arg_text(a, 0);
        if (game_ != nullptr) {
            game_->char_name = name;
        }
        char_renamed.emit(name);
    });
    register_call("Net", "s_player", [this](const Json& a) {
        const int peer = static_cast<int>(arg_int(a, 0));
        in_view_.insert(peer);
        if (world != nullptr) {
            world->net_player(peer, arg_object(a, 1));
        }
    });
    register_call("Net", "s_move", [this](const Json& a) {
        // A move can overtake the player's own record, or outlive it: only known players move.
        if (world != nullptr && in_view_.contains(static_cast<int>(arg_int(a, 0)))) {
            world->net_move(static_cast<int>(arg_int(a, 0)),
                            TilePos{static_cast<int>(arg_int(a, 1)), static_cast<int>(arg_int(a, 2)),
                                    static_cast<int>(arg_int(a, 3))},
                            static_cast<int>(arg_int(a, 4)));
        }
    });
    register_call("Net", "s_player_gone", [this](const Json& a) {
        const int peer = static_cast<int>(arg_int(a, 0));
        in_view_.erase(peer);
        if (world != nullptr) {
            world->net_gone(peer);
        }
    });
    register_call("Net", "s_skull_self", [this](const Json& a) {
        my_skull = static_cast<int>(arg_int(a, 0));
        my_guild = arg_text(a, 1);
        if (world != nullptr) {
            world->set_player_mark(my_skull, my_guild);
        }
    });
    register_call("Net", "s_chat", [this](const Json& a) {
        const std::string channel = arg_text(a, 0);
        const std::string from = arg_text(a, 1);
        const std::string text = arg_text(a, 2);
        chat.emit(channel, from, text);
        if (channel == "local" && world != nullptr && !(game_ != nullptr && game_->is_blocked(from))) {
            world->net_say(static_cast<int>(arg_int(a, 3)), settings_ != nullptr ? settings_->filter_text(text) : text);
        }
    });
    register_call("Net", "s_notice", [this](const Json& a) { notice.emit(arg_text(a, 0)); });
    register_call("Net", "s_stop_attack", [this](const Json& a) {
        if (world != nullptr && world->target_peer() == arg_int(a, 0)) {
            world->clear_target();
        }
    });
    register_call("Net", "s_damage", [this](const Json& a) {
        if (world != nullptr) {
            world->net_damage(static_cast<int>(arg_int(a, 0)), arg_int(a, 1), static_cast<int>(arg_int(a, 2)));
        }
    });
    register_call("Net", "s_hurt", [this](const Json& a) {
        if (world != nullptr) {
            world->net_hurt(static_cast<int>(arg_int(a, 0)), arg_int(a, 1), arg_int(a, 2), arg_int(a, 3));
        }
    });
    register_call("Net", "s_death", [this](const Json& a) {
        if (world != nullptr) {
            world->net_death_penalty(arg_text(a, 0), arg_text(a, 1));
        }
    });
    register_call("Net", "s_duel_request", [this](const Json& a) {
        duel_request.emit(static_cast<int>(arg_int(a, 0)), arg_text(a, 1));
    });
    register_call("Net", "s_duel", [this](const Json& a) {
        const int other = static_cast<int>(arg_int(a, 0));
        if (other == 0 && duel_with != 0 && world != nullptr && world->target_peer() == duel_with) {
            world->clear_target();
        }
        duel_with = other;
        notice.emit(arg_text(a, 1));
    });
    register_call("Net", "s_party", [this](const Json& a) {
        party_info = arg_object(a, 0);
        party_changed.emit(party_info);
    });
    register_call("Net", "s_party_invite", [this](const Json& a) {
        party_invite.emit(static_cast<int>(arg_int(a, 0)), arg_text(a, 1));
    });
    register_call("Net", "s_party_xp", [this](const Json& a) {
        if (world == nullptr) {
            return;
        }
        const std::int64_t amount = arg_int(a, 0);
        const std::string monster = arg_text(a, 1);
        if (!monster.empty()) {
            world->show_message("Grupo: +" + std::to_string(amount) + " XP (" + monster + ")", Color(0.7f, 0.9f, 1.0f));
        }
        world->gain_xp(amount);
    });
    register_call("Net", "s_guild", [this](const Json& a) {
        const Json info = arg_object(a, 0);
        my_guild = json_text(info, "name");
        guild_level = !my_guild.empty() && !json_bool(info, "founding") ? json_int(info, "level") : 0;
        guild_fortress = json_bool(info, "fortress");
        if (world != nullptr) {
            world->set_player_guild(my_guild.empty() ? -1 : static_cast<int>(json_int(info, "emblem", -1)), my_guild);
        }
        guild_info.emit(info);
    });
    register_call("Net", "s_guild_invite", [this](const Json& a) { guild_invite.emit(arg_text(a, 0), arg_text(a, 1)); });
    register_call("Net", "s_guild_created", [this](const Json& a) {
        const std::string guild = arg_text(a, 0);
        if (game_ != nullptr) {
            game_->gold = std::max<std::int64_t>(0, game_->gold - GUILD_COST);
            game_->stats_changed.emit();
        }
        notice.emit("Guilda " + guild + " fundada! (-" + std::to_string(GUILD_COST) + " de ouro)");
    });
    register_call("Net", "s_trade_request", [this](const Json& a) {
        trade_request.emit(static_cast<int>(arg_int(a, 0)), arg_text(a, 1));
    });
    register_call("Net", "s_trade", [this](const Json& a) { trade_state.emit(arg_object(a, 0)); });
    register_call("Net", "s_trade_done", [this](const Json& a) {
        trade_done.emit(arg_list(a, 0), arg_int(a, 1), arg_list(a, 2), arg_int(a, 3));
    });
}

}  // namespace quelmar
