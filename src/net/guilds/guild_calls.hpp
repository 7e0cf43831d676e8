/*
 * Declares the guild messages as plain structs, each pairing a CallInfo with field names and tied
 * fields. Requests go UP from a player, with GuildAction carrying many actions in one shape, and
 * the rest come DOWN as answers. CallList gathers them into one type.
 */
#pragma once

#include <array>
#include <string_view>
#include <tuple>

#include "net/core/protocol.hpp"

// The guild calls: guild actions, war wagers and what the server tells a member.
namespace quelmar::protocol {

// One shape serves many actions: `arg` may be a guild, a player or a house, and `num` a sum, a
// rank number or an emblem, as `action` decides.
struct GuildAction {
    static constexpr CallInfo INFO{"Net", "c_guild", UP};
    static constexpr std::array<std::string_view, 3> FIELDS{"action", "arg", "num"};
    Word action;
    Name arg;
    SignedGold num;
    auto fields() { return std::tie(action, arg, num); }
    auto fields() const { return std::tie(action, arg, num); }
};

struct Wager {
    static constexpr CallInfo INFO{"Net", "c_wager", UP};
    static constexpr std::array<std::string_view, 1> FIELDS{"gold"};
    static constexpr bool PAYS = true;
    SignedGold gold;
    auto fields() { return std::tie(gold); }
    auto fields() const { return std::tie(gold); }
};

// Sent with a default record, it tells the client that it belongs to no guild.
struct GuildInfo {
    static constexpr CallInfo INFO{"Net", "s_guild", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"info"};
    InfoRecord info;
    auto fields() { return std::tie(info); }
    auto fields() const { return std::tie(info); }
};

struct GuildInvite {
    static constexpr CallInfo INFO{"Net", "s_guild_invite", DOWN};
    static constexpr std::array<std::string_view, 2> FIELDS{"g", "from"};
    Name guild;
    Name from;
    auto fields() { return std::tie(guild, from); }
    auto fields() const { return std::tie(guild, from); }
};

// On its arrival the client takes the founding cost from the hero's gold.
struct GuildCreated {
    static constexpr CallInfo INFO{"Net", "s_guild_created", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"g"};
    static constexpr bool HANDS_OVER = true;
    Name guild;
    auto fields() { return std::tie(guild); }
    auto fields() const { return std::tie(guild); }
};

using GuildCalls = CallList<GuildAction, Wager, GuildInfo, GuildInvite, GuildCreated>;

}  // namespace quelmar::protocol
