#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/json_util.hpp"
#include "engine/tile_pos.hpp"

// The online calls, each declared once: its service, name, direction, channel and its
// arguments in wire order with their kinds. The wire stays MessagePack positional arrays; a
// call's one decoder turns them into its struct or refuses the call (wrong count, kind or
// range) before any handler runs, and senders build the same struct, so the two sides cannot
// disagree about a call.
namespace quelmar::protocol {

enum class Direction { TO_SERVER, TO_CLIENT };
// Sequenced: unreliable, and never delivered after a newer one. Only the two move calls.
enum class Channel { RELIABLE, SEQUENCED };

struct CallInfo {
    std::string_view service;
    std::string_view name;
    Direction direction;
    Channel channel = Channel::RELIABLE;
};

// --- argument kinds beyond the plain ones (whole numbers, reals, booleans, texts)

// A tile: three whole numbers on the wire, inside the map's range.
struct Tile {
    TilePos pos;
};
// A key-value record with text keys.
struct Record {
    Json value = Json::object();
};
struct List {
    Json value = Json::array();
};

namespace wire {

inline std::optional<std::int64_t> whole(const Json& v) {
    if (v.is_number_integer()) {
        return v.get<std::int64_t>();
    }
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::optional<std::int64_t>(static_cast<std::int64_t>(u))
                   : std::nullopt;
    }
    // A real with a whole value, as some writers store numbers.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e15) {
            return static_cast<std::int64_t>(d);
        }
    }
    return std::nullopt;
}

inline bool read(const Json& args, std::size_t& i, std::int64_t& out) {
    if (i >= args.size()) {
        return false;
    }
    const auto v = whole(args[i++]);
    out = v.value_or(0);
    return v.has_value();
}

inline bool read(const Json& args, std::size_t& i, int& out) {
    std::int64_t v = 0;
    if (!read(args, i, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

inline bool read(const Json& args, std::size_t& i, double& out) {
    if (i >= args.size() || !args[i].is_number()) {
        return false;
    }
    out = args[i++].get<double>();
    return std::isfinite(out);
}

inline bool read(const Json& args, std::size_t& i, bool& out) {
    if (i >= args.size() || !args[i].is_boolean()) {
        return false;
    }
    out = args[i++].get<bool>();
    return true;
}

inline bool read(const Json& args, std::size_t& i, std::string& out) {
    if (i >= args.size() || !args[i].is_string()) {
        return false;
    }
    out = args[i++].get<std::string>();
    return true;
}

inline bool read(const Json& args, std::size_t& i, Record& out) {
    if (i >= args.size() || !args[i].is_object()) {
        return false;
    }
    out.value = args[i++];
    return true;
}

inline bool read(const Json& args, std::size_t& i, List& out) {
    if (i >= args.size() || !args[i].is_array()) {
        return false;
    }
    out.value = args[i++];
    return true;
}

inline bool read(const Json& args, std::size_t& i, Tile& out) {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t z = 0;
    if (!read(args, i, x) || !read(args, i, y) || !read(args, i, z) || !in_map_range(x, y, z)) {
        return false;
    }
    out.pos = TilePos{static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)};
    return true;
}

template <typename T>
void write(Json& args, const T& value) {
    args.push_back(value);
}
inline void write(Json& args, const Record& value) { args.push_back(value.value); }
inline void write(Json& args, const List& value) { args.push_back(value.value); }
inline void write(Json& args, const Tile& value) {
    args.push_back(value.pos.x);
    args.push_back(value.pos.y);
    args.push_back(value.pos.z);
}

}  // namespace wire

// The call's struct from its arguments, or nothing: one decoder serves every call.
template <typename Call>
std::optional<Call> decode(const Json& args) {
    if (!args.is_array()) {
        return std::nullopt;
    }
    Call call;
    std::size_t i = 0;
    const bool read = std::apply([&](auto&... field) { return (wire::read(args, i, field) && ...); }, call.fields());
    if (!read || i != args.size()) {
        return std::nullopt;
    }
    return call;
}

template <typename Call>
Json encode(const Call& call) {
    Json args = Json::array();
    std::apply([&](const auto&... field) { (wire::write(args, field), ...); }, call.fields());
    return args;
}

// Each call: INFO, then its fields in wire order (fields() ties them for both directions).
constexpr Direction UP = Direction::TO_SERVER;
constexpr Direction DOWN = Direction::TO_CLIENT;

// --- client to server

struct Login {
    static constexpr CallInfo INFO{"Net", "c_login", UP};
    std::string acc;
    std::string pw;
    bool create = false;
    std::int64_t version = 0;
    auto fields() { return std::tie(acc, pw, create, version); }
    auto fields() const { return std::tie(acc, pw, create, version); }
};

struct Enter {
    static constexpr CallInfo INFO{"Net", "c_enter", UP};
    Record character;
    auto fields() { return std::tie(character); }
    auto fields() const { return std::tie(character); }
};

struct Save {
    static constexpr CallInfo INFO{"Net", "c_save", UP};
    Record character;
    auto fields() { return std::tie(character); }
    auto fields() const { return std::tie(character); }
};

struct Move {
    static constexpr CallInfo INFO{"Net", "c_move", UP, Channel::SEQUENCED};
    Tile tile;
    int dir = 2;
    auto fields() { return std::tie(tile, dir); }
    auto fields() const { return std::tie(tile, dir); }
};

struct Look {
    static constexpr CallInfo INFO{"Net", "c_look", UP};
    Record app;
    std::int64_t level = 1;
    std::int64_t hp = 0;
    std::int64_t max_hp = 0;
    auto fields() { return std::tie(app, level, hp, max_hp); }
    auto fields() const { return std::tie(app, level, hp, max_hp); }
};

struct Chat {
    static constexpr CallInfo INFO{"Net", "c_chat", UP};
    std::string channel;
    std::string text;
    auto fields() { return std::tie(channel, text); }
    auto fields() const { return std::tie(channel, text); }
};

struct Attack {
    static constexpr CallInfo INFO{"Net", "c_attack", UP};
    int target = 0;
    std::int64_t dmg = 0;
    int missile = 0;
    auto fields() { return std::tie(target, dmg, missile); }
    auto fields() const { return std::tie(target, dmg, missile); }
};

// A hit on a monster the server simulates.
struct Hit {
    static constexpr CallInfo INFO{"Pve", "c_hit", UP};
    int sid = 0;
    std::int64_t dmg = 0;
    auto fields() { return std::tie(sid, dmg); }
    auto fields() const { return std::tie(sid, dmg); }
};

struct Hurt {
    static constexpr CallInfo INFO{"Net", "c_hurt", UP};
    std::int64_t real = 0;
    std::int64_t hp = 0;
    std::int64_t max_hp = 0;
    auto fields() { return std::tie(real, hp, max_hp); }
    auto fields() const { return std::tie(real, hp, max_hp); }
};

struct Died {
    static constexpr CallInfo INFO{"Net", "c_died", UP};
    int killer = 0;
    auto fields() { return std::tie(killer); }
    auto fields() const { return std::tie(killer); }
};

struct GuildAction {
    static constexpr CallInfo INFO{"Net", "c_guild", UP};
    std::string action;
    std::string arg;
    std::int64_t num = 0;
    auto fields() { return std::tie(action, arg, num); }
    auto fields() const { return std::tie(action, arg, num); }
};

struct Wager {
    static constexpr CallInfo INFO{"Net", "c_wager", UP};
    std::int64_t gold = 0;
    auto fields() { return std::tie(gold); }
    auto fields() const { return std::tie(gold); }
};

struct TradeAction {
    static constexpr CallInfo INFO{"Net", "c_trade", UP};
    std::string action;
    int other = 0;
    List items;
    std::int64_t gold = 0;
    auto fields() { return std::tie(action, other, items, gold); }
    auto fields() const { return std::tie(action, other, items, gold); }
};

struct DuelAction {
    static constexpr CallInfo INFO{"Net", "c_duel", UP};
    std::string action;
    int other = 0;
    auto fields() { return std::tie(action, other); }
    auto fields() const { return std::tie(action, other); }
};

struct RiftRecord {
    static constexpr CallInfo INFO{"Net", "c_rift", UP};
    std::int64_t floor = 0;
    auto fields() { return std::tie(floor); }
    auto fields() const { return std::tie(floor); }
};

struct PartyAction {
    static constexpr CallInfo INFO{"Net", "c_party", UP};
    std::string action;
    int other = 0;
    auto fields() { return std::tie(action, other); }
    auto fields() const { return std::tie(action, other); }
};

struct PartyXpShare {
    static constexpr CallInfo INFO{"Net", "c_party_xp", UP};
    std::int64_t amount = 0;
    std::string monster;
    auto fields() { return std::tie(amount, monster); }
    auto fields() const { return std::tie(amount, monster); }
};

struct FriendsQuery {
    static constexpr CallInfo INFO{"Net", "c_friends", UP};
    List names;
    auto fields() { return std::tie(names); }
    auto fields() const { return std::tie(names); }
};

// --- server to client

struct LoginResult {
    static constexpr CallInfo INFO{"Net", "s_login_result", DOWN};
    bool ok = false;
    std::string msg;
    Record character;
    auto fields() { return std::tie(ok, msg, character); }
    auto fields() const { return std::tie(ok, msg, character); }
};

struct Renamed {
    static constexpr CallInfo INFO{"Net", "s_renamed", DOWN};
    std::string name;
    auto fields() { return std::tie(name); }
    auto fields() const { return std::tie(name); }
};

struct Player {
    static constexpr CallInfo INFO{"Net", "s_player", DOWN};
    int peer = 0;
    Record info;
    auto fields() { return std::tie(peer, info); }
    auto fields() const { return std::tie(peer, info); }
};

struct PlayerMove {
    static constexpr CallInfo INFO{"Net", "s_move", DOWN, Channel::SEQUENCED};
    int peer = 0;
    Tile tile;
    int dir = 2;
    auto fields() { return std::tie(peer, tile, dir); }
    auto fields() const { return std::tie(peer, tile, dir); }
};

struct PlayerGone {
    static constexpr CallInfo INFO{"Net", "s_player_gone", DOWN};
    int peer = 0;
    auto fields() { return std::tie(peer); }
    auto fields() const { return std::tie(peer); }
};

struct SkullSelf {
    static constexpr CallInfo INFO{"Net", "s_skull_self", DOWN};
    int skull = 0;
    std::string guild;
    auto fields() { return std::tie(skull, guild); }
    auto fields() const { return std::tie(skull, guild); }
};

struct ChatLine {
    static constexpr CallInfo INFO{"Net", "s_chat", DOWN};
    std::string channel;
    std::string from;
    std::string text;
    int from_peer = 0;
    auto fields() { return std::tie(channel, from, text, from_peer); }
    auto fields() const { return std::tie(channel, from, text, from_peer); }
};

struct Notice {
    static constexpr CallInfo INFO{"Net", "s_notice", DOWN};
    std::string text;
    auto fields() { return std::tie(text); }
    auto fields() const { return std::tie(text); }
};

struct StopAttack {
    static constexpr CallInfo INFO{"Net", "s_stop_attack", DOWN};
    int peer = 0;
    auto fields() { return std::tie(peer); }
    auto fields() const { return std::tie(peer); }
};

struct Damage {
    static constexpr CallInfo INFO{"Net", "s_damage", DOWN};
    int from_peer = 0;
    std::int64_t dmg = 0;
    int missile = 0;
    auto fields() { return std::tie(from_peer, dmg, missile); }
    auto fields() const { return std::tie(from_peer, dmg, missile); }
};

struct PlayerHurt {
    static constexpr CallInfo INFO{"Net", "s_hurt", DOWN};
    int peer = 0;
    std::int64_t real = 0;
    std::int64_t hp = 0;
    std::int64_t max_hp = 0;
    auto fields() { return std::tie(peer, real, hp, max_hp); }
    auto fields() const { return std::tie(peer, real, hp, max_hp); }
};

struct Death {
    static constexpr CallInfo INFO{"Net", "s_death", DOWN};
    std::string penalty;
    std::string killer;
    auto fields() { return std::tie(penalty, killer); }
    auto fields() const { return std::tie(penalty, killer); }
};

struct DuelRequest {
    static constexpr CallInfo INFO{"Net", "s_duel_request", DOWN};
    int peer = 0;
    std::string name;
    auto fields() { return std::tie(peer, name); }
    auto fields() const { return std::tie(peer, name); }
};

struct Duel {
    static constexpr CallInfo INFO{"Net", "s_duel", DOWN};
    int other = 0;
    std::string text;
    auto fields() { return std::tie(other, text); }
    auto fields() const { return std::tie(other, text); }
};

struct Party {
    static constexpr CallInfo INFO{"Net", "s_party", DOWN};
    Record info;
    auto fields() { return std::tie(info); }
    auto fields() const { return std::tie(info); }
};

struct PartyInvite {
    static constexpr CallInfo INFO{"Net", "s_party_invite", DOWN};
    int peer = 0;
    std::string name;
    auto fields() { return std::tie(peer, name); }
    auto fields() const { return std::tie(peer, name); }
};

struct PartyXp {
    static constexpr CallInfo INFO{"Net", "s_party_xp", DOWN};
    std::int64_t amount = 0;
    std::string monster;
    auto fields() { return std::tie(amount, monster); }
    auto fields() const { return std::tie(amount, monster); }
};

struct FriendsStatus {
    static constexpr CallInfo INFO{"Net", "s_friends", DOWN};
    Record status;
    auto fields() { return std::tie(status); }
    auto fields() const { return std::tie(status); }
};

struct GuildInfo {
    static constexpr CallInfo INFO{"Net", "s_guild", DOWN};
    Record info;
    auto fields() { return std::tie(info); }
    auto fields() const { return std::tie(info); }
};

struct GuildInvite {
    static constexpr CallInfo INFO{"Net", "s_guild_invite", DOWN};
    std::string guild;
    std::string from;
    auto fields() { return std::tie(guild, from); }
    auto fields() const { return std::tie(guild, from); }
};

struct GuildCreated {
    static constexpr CallInfo INFO{"Net", "s_guild_created", DOWN};
    std::string guild;
    auto fields() { return std::tie(guild); }
    auto fields() const { return std::tie(guild); }
};

struct TradeRequest {
    static constexpr CallInfo INFO{"Net", "s_trade_request", DOWN};
    int peer = 0;
    std::string name;
    auto fields() { return std::tie(peer, name); }
    auto fields() const { return std::tie(peer, name); }
};

struct TradeState {
    static constexpr CallInfo INFO{"Net", "s_trade", DOWN};
    Record state;
    auto fields() { return std::tie(state); }
    auto fields() const { return std::tie(state); }
};

struct TradeDone {
    static constexpr CallInfo INFO{"Net", "s_trade_done", DOWN};
    List give;
    std::int64_t give_gold = 0;
    List get;
    std::int64_t get_gold = 0;
    auto fields() { return std::tie(give, give_gold, get, get_gold); }
    auto fields() const { return std::tie(give, give_gold, get, get_gold); }
};

}  // namespace quelmar::protocol
