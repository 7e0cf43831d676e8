/*
 * Keeps the player's view of their guild in step with what the server sends, and sends the
 * player's guild requests. An incoming record lands in Net's fields first and is then emitted to
 * listeners. Gold for a founding or a wager is taken from the local hero here.
 */
#include "net/guilds/guild_client.hpp"

#include <algorithm>

#include "game/game.hpp"
#include "net/core/net.hpp"
#include "net/guilds/guild_calls.hpp"

namespace quelmar {

void GuildClient::register_calls() {
    using namespace protocol;
    Net& net = _owner;
    net.on<GuildInfo>([&net](const GuildInfo& c) {
        const Json& info = c.info.value;
        net.my_guild = json_text(info, "name");
        // A guild still being founded counts as level 0, the same as having none.
        net.guild_level = !net.my_guild.empty() && !json_bool(info, "founding") ? json_int(info, "level") : 0;
        net.guild_fortress = json_bool(info, "fortress");
        if (net.world != nullptr) {
            // -1 is passed both without a guild and when the record has no emblem.
            net.world->set_player_guild(net.my_guild.empty() ? -1 : static_cast<int>(json_int(info, "emblem", -1)),
                                        net.my_guild);
        }
        net.guild_info.emit(info);
    });
    net.on<GuildInvite>([&net](const GuildInvite& c) { net.guild_invite.emit(c.guild.value, c.from.value); });
    net.on<GuildCreated>([&net](const GuildCreated& c) {
        if (Game* game = net.game()) {
            // Stops at 0 should the hero now hold less than the cost.
            game->gold = std::max<std::int64_t>(0, game->gold - Net::GUILD_COST);
            game->stats_changed.emit();
        }
        net.notice.emit("Guilda " + c.guild.value + " fundada! (-" + std::to_string(Net::GUILD_COST) + " de ouro)");
    });
}

// --- the guild requests

void Net::guild(const std::string& action, const std::string& arg, std::int64_t num) {
    request(protocol::GuildAction{action, arg, std::clamp(num, -protocol::GOLD_MAX, protocol::GOLD_MAX)});
}

// Returns false with nothing sent when offline, without a game or short of gold. A wager of 0 or
// less skips the payment and sends just the action.
bool Net::guild_war(const std::string& action, const std::string& other, std::int64_t goal, std::int64_t wager) {
    if (!_online || _game == nullptr) {
        return false;
    }
    if (wager > _game->gold) {
        notice.emit("Ouro insuficiente para a aposta.");
        return false;
    }
    if (wager > 0) {
        // Taken at once; the server holds it and mails it back when it goes unused. The request
        // saves the hero right after, so the server counts the wager only with that save.
        _game->gold -= wager;
        _game->stats_changed.emit();
        request(protocol::Wager{wager});
    }
    request(protocol::GuildAction{action, other, std::clamp(goal, -protocol::GOLD_MAX, protocol::GOLD_MAX)});
    return true;
}

}  // namespace quelmar
