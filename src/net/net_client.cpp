/*
 * Connects to a server, logs in, and turns server calls into local state, changes in the world
 * view and signals. login stores the credentials before connect_to opens the link; when the host
 * later reports the connection, on_connected sends them. The handlers made in register_calls keep
 * shared state on Net and leave the world alone when there is none. in_view_ records which players
 * the server has introduced, so that stray moves can be ignored.
 */
#include "net/net_client.hpp"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <iostream>

#include "game/game.hpp"
#include "game/settings.hpp"
#include "net/net.hpp"

namespace quelmar {

namespace {

// Literal addresses of either family skip the name lookup; the parsed values themselves are thrown
// away.
bool is_ip_address(const std::string& host) {
    in_addr v4{};
    in6_addr v6{};
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

// Returns "" when the name has no IPv4 address and otherwise uses the first result. Asking for
// AF_INET alone is what makes the cast to sockaddr_in valid, and the list may be freed only after
// the text is copied out.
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

NetClient::NetClient(Net& net) : net_(net) {}

// An empty result means only that the attempt has begun; success, failure or loss arrives later
// through the host's signals.
std::string NetClient::connect_to(const std::string& host, int port) {
    net_.is_server_ = false;
    std::string target = host;
    if (!is_ip_address(host)) {
        std::string resolved = resolve_ipv4(host);
        // An unresolved name falls back to fallback_ip, and if that is empty too, the host goes to
        // connect as it was typed.
        if (resolved.empty()) {
            resolved = net_.fallback_ip;
        }
        if (!resolved.empty()) {
            target = resolved;
        }
    }
    if (const std::string e = net_.host_.connect(target, static_cast<std::uint16_t>(port)); !e.empty()) {
        return e;
    }
    net_.host_.on_call = [this](int sender, const RpcCall& call) { net_.dispatch(sender, call); };
    // The links outlive a single attempt, so they are made once. Repeated on each attempt, three
    // logins would make one lost connection emit connection_lost three times.
    if (!links_made_) {
        links_made_ = true;
        net_.links_.push_back(net_.host_.connected.connect([this] { on_connected(); }));
        net_.links_.push_back(net_.host_.connection_failed.connect([this] {
            net_.host_.close();
            net_.login_result.emit(false, "Servidor não respondeu.", Json::object());
        }));
        net_.links_.push_back(net_.host_.disconnected.connect([this] {
            std::cout << "NET conexão perdida em " << net_.clock_.ticks_ms() << " ms" << std::endl;
            // Goes false before connection_lost is emitted, so a listener that calls request sends
            // nothing over the dead link.
            net_.online_ = false;
            net_.host_.close();
            in_view_.clear();
            net_.connection_lost.emit();
        }));
    }
    return "";
}

void NetClient::on_connected() {
    net_.my_id = net_.host_.my_id();
    if (pending_login_) {
        // Taken out and cleared before sending, so the password is not kept and a later connect_to
        // without login does not send it again.
        const PendingLogin pending = std::move(*pending_login_);
        pending_login_.reset();
        net_.send(RpcHost::SERVER_ID, protocol::Login{pending.acc, pending.pw, pending.create, Net::PROTOCOL_VERSION});
    }
}

void NetClient::login(const std::string& host, int port, const std::string& acc, const std::string& pw, bool create) {
    // Has to be stored before connecting, because on_connected reads it. An immediate failure
    // clears it and is reported through login_result, the same signal that carries the server's
    // refusals.
    pending_login_ = PendingLogin{acc, pw, create};
    if (!connect_to(host, port).empty()) {
        pending_login_.reset();
        net_.login_result.emit(false, "Não foi possível conectar.", Json::object());
    }
}

void NetClient::disconnect() {
    net_.online_ = false;
    in_view_.clear();
    // A node acting as server shares this host with its players, so it must stay open here.
    if (!net_.is_server_) {
        net_.host_.close();
    }
}

void NetClient::register_calls() {
    using namespace protocol;
    net_.on<LoginResult>([this](const LoginResult& c) { net_.login_result.emit(c.ok, c.msg, c.character.value); });
    // The server may number a name already in use, turning "Ana" into "Ana 2"; the local character
    // has to follow.
    net_.on<Renamed>([this](const Renamed& c) {
        if (net_.game_ != nullptr) {
            net_.game_->char_name = c.name;
        }
        net_.char_renamed.emit(c.name);
    });
    // Also arrives for players already in view when their look or skull changes; inserting the id
    // again does no harm.
    net_.on<Player>([this](const Player& c) {
        in_view_.insert(c.peer);
        if (net_.world != nullptr) {
            net_.world->net_player(c.peer, c.info.value);
        }
    });
    net_.on<PlayerMove>([this](const PlayerMove& c) {
        // A move can overtake the player's own record, or outlive it: only known players move.
        if (net_.world != nullptr && in_view_.contains(c.peer)) {
            net_.world->net_move(c.peer, c.tile.pos, c.dir);
        }
    });
    net_.on<PlayerGone>([this](const PlayerGone& c) {
        in_view_.erase(c.peer);
        if (net_.world != nullptr) {
            net_.world->net_gone(c.peer);
        }
    });
    net_.on<SkullSelf>([this](const SkullSelf& c) {
        net_.my_skull = c.skull;
        net_.my_guild = c.guild;
        if (net_.world != nullptr) {
            net_.world->set_player_mark(net_.my_skull, net_.my_guild);
        }
    });
    // The chat signal gets every line as sent. Only local speech also reaches the world, where
    // blocked speakers are left out and the text passes the settings' filter if there are
    // settings.
    net_.on<ChatLine>([this](const ChatLine& c) {
        net_.chat.emit(c.channel, c.from, c.text);
        if (c.channel == "local" && net_.world != nullptr && !(net_.game_ != nullptr && net_.game_->is_blocked(c.from))) {
            net_.world->net_say(c.from_peer, net_.settings_ != nullptr ? net_.settings_->filter_text(c.text) : c.text);
        }
    });
    net_.on<Notice>([this](const Notice& c) { net_.notice.emit(c.text); });
    net_.on<StopAttack>([this](const StopAttack& c) {
        // The player may have picked another target by now, and that one must be kept.
        if (net_.world != nullptr && net_.world->target_peer() == c.peer) {
            net_.world->clear_target();
        }
    });
    net_.on<Damage>([this](const Damage& c) {
        if (net_.world != nullptr) {
            net_.world->net_damage(c.from_peer, c.dmg, c.missile);
        }
    });
    net_.on<PlayerHurt>([this](const PlayerHurt& c) {
        if (net_.world != nullptr) {
            net_.world->net_hurt(c.peer, c.real, c.hp, c.max_hp);
        }
    });
    net_.on<Death>([this](const Death& c) {
        if (net_.world != nullptr) {
            net_.world->net_death_penalty(c.penalty, c.killer);
        }
    });
    net_.on<DuelRequest>([this](const DuelRequest& c) { net_.duel_request.emit(c.peer, c.name); });
    net_.on<Duel>([this](const Duel& c) {
        // Zero for the other side means the duel is over. This test needs the old duel_with, so it
        // comes before the assignment: with duel_with and target both 7, the target is cleared and
        // duel_with becomes 0.
        if (c.other == 0 && net_.duel_with != 0 && net_.world != nullptr && net_.world->target_peer() == net_.duel_with) {
            net_.world->clear_target();
        }
        net_.duel_with = c.other;
        net_.notice.emit(c.text);
    });
    net_.on<Party>([this](const Party& c) {
        // Stored before the signal, so that listeners calling in_party already see the new group.
        net_.party_info = c.info.value;
        net_.party_changed.emit(net_.party_info);
    });
    net_.on<PartyInvite>([this](const PartyInvite& c) { net_.party_invite.emit(c.peer, c.name); });
    net_.on<PartyXp>([this](const PartyXp& c) {
        if (net_.world == nullptr) {
            return;
        }
        // An empty monster name only suppresses the message; the XP is added either way.
        if (!c.monster.empty()) {
            net_.world->show_message("Grupo: +" + std::to_string(c.amount) + " XP (" + c.monster + ")",
                                Color(0.7f, 0.9f, 1.0f));
        }
        net_.world->gain_xp(c.amount);
    });
    net_.on<GuildInfo>([this](const GuildInfo& c) {
        const Json& info = c.info.value;
        net_.my_guild = json_text(info, "name");
        // A guild still being founded counts as level 0, the same as having no guild.
        net_.guild_level = !net_.my_guild.empty() && !json_bool(info, "founding") ? json_int(info, "level") : 0;
        net_.guild_fortress = json_bool(info, "fortress");
        if (net_.world != nullptr) {
            // An emblem of -1 stands for none, both without a guild and when the guild's data
            // names no emblem.
            net_.world->set_player_guild(net_.my_guild.empty() ? -1 : static_cast<int>(json_int(info, "emblem", -1)), net_.my_guild);
        }
        net_.guild_info.emit(info);
    });
    net_.on<GuildInvite>([this](const GuildInvite& c) { net_.guild_invite.emit(c.guild, c.from); });
    net_.on<GuildCreated>([this](const GuildCreated& c) {
        if (net_.game_ != nullptr) {
            // The cost is taken only once the server confirms, and if the gold has meanwhile
            // dropped below it, the balance stops at 0.
            net_.game_->gold = std::max<std::int64_t>(0, net_.game_->gold - Net::GUILD_COST);
            net_.game_->stats_changed.emit();
        }
        net_.notice.emit("Guilda " + c.guild + " fundada! (-" + std::to_string(Net::GUILD_COST) + " de ouro)");
    });
    net_.on<TradeRequest>([this](const TradeRequest& c) { net_.trade_request.emit(c.peer, c.name); });
    net_.on<TradeState>([this](const TradeState& c) { net_.trade_state.emit(c.state.value); });
    // No items or gold move here; both sides of the exchange go out with the signal for its
    // listeners to act on.
    net_.on<TradeDone>([this](const TradeDone& c) { net_.trade_done.emit(c.give.value, c.give_gold, c.get.value, c.get_gold); });
}

}  // namespace quelmar
