/*
 * Declares one plain struct per call: INFO says how it is routed, FIELDS names its arguments, and
 * fields() ties its members for generic code to walk. The member kinds do the bounding, each
 * taking its arguments from a shared position in the list, so the order in fields() is the order
 * on the wire. FIELDS must follow that same order. CoreCalls lists the structs, and AllCalls joins
 * that list and checks names and kinds at compile time.
 */
#pragma once

#include <array>
#include <string_view>
#include <tuple>

#include "net/core/protocol.hpp"

// The calls of the online core: login, entry, save, moves and looks, and the answers to them.
namespace quelmar::protocol {

// --- client to server

struct Login {
    // The channel is written out here because the gate comes after it in the initializer; c_save
    // stops earlier and takes the defaults for both.
    static constexpr CallInfo INFO{"Net", "c_login", UP, Channel::RELIABLE, Gate::ANYONE};
    static constexpr std::array<std::string_view, 4> FIELDS{"acc", "pw", "create", "version"};
    Text<64> acc;
    Text<256> pw;
    Flag create;
    Whole<0, PEER_MAX> version;
    // The first overload gives writable references, so a read can fill the members; the const one
    // gives read-only references for writing them out.
    auto fields() { return std::tie(acc, pw, create, version); }
    auto fields() const { return std::tie(acc, pw, create, version); }
};

struct Enter {
    static constexpr CallInfo INFO{"Net", "c_enter", UP, Channel::RELIABLE, Gate::ENTERING};
    static constexpr std::array<std::string_view, 1> FIELDS{"d"};
    HeroRecord character;
    auto fields() { return std::tie(character); }
    auto fields() const { return std::tie(character); }
};

// The hero, with how many paying calls this connection has sent and how many hand-overs it has
// applied: the server settles those against this save.
struct Save {
    static constexpr CallInfo INFO{"Net", "c_save", UP};
    static constexpr std::array<std::string_view, 3> FIELDS{"d", "paid", "taken"};
    HeroRecord character;
    // Both are counts, not sums of coins; Gold lends its range, 0 to GOLD_MAX.
    Gold paid;
    Gold taken;
    auto fields() { return std::tie(character, paid, taken); }
    auto fields() const { return std::tie(character, paid, taken); }
};

struct Move {
    static constexpr CallInfo INFO{"Net", "c_move", UP, Channel::SEQUENCED};
    static constexpr std::array<std::string_view, 2> FIELDS{"tile", "dir"};
    // A Tile takes three arguments, so this call carries four: tile (10, 20, 7) with dir 2 travels
    // as 10, 20, 7, 2.
    Tile tile;
    Whole<0, 3> dir{2};
    auto fields() { return std::tie(tile, dir); }
    auto fields() const { return std::tie(tile, dir); }
};

struct Look {
    static constexpr CallInfo INFO{"Net", "c_look", UP};
    static constexpr std::array<std::string_view, 4> FIELDS{"app", "level", "hp", "max_hp"};
    AppearanceRecord app;
    // Starts at 1 because Level runs from 1; a plain zero would break the kind's own range.
    Level level{1};
    Vital hp;
    Vital max_hp;
    auto fields() { return std::tie(app, level, hp, max_hp); }
    auto fields() const { return std::tie(app, level, hp, max_hp); }
};

// --- server to client

struct LoginResult {
    static constexpr CallInfo INFO{"Net", "s_login_result", DOWN};
    static constexpr std::array<std::string_view, 3> FIELDS{"ok", "msg", "char_data"};
    Flag ok;
    Text<NOTICE_MAX> msg;
    // A missing argument does not read as a record, but the default empty object does, so a result
    // without a hero can leave this untouched.
    HeroRecord character;
    auto fields() { return std::tie(ok, msg, character); }
    auto fields() const { return std::tie(ok, msg, character); }
};

struct Renamed {
    static constexpr CallInfo INFO{"Net", "s_renamed", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"n"};
    Name name;
    auto fields() { return std::tie(name); }
    auto fields() const { return std::tie(name); }
};

struct Player {
    static constexpr CallInfo INFO{"Net", "s_player", DOWN};
    static constexpr std::array<std::string_view, 2> FIELDS{"peer", "data"};
    Peer peer;
    InfoRecord info;
    auto fields() { return std::tie(peer, info); }
    auto fields() const { return std::tie(peer, info); }
};

struct PlayerMove {
    static constexpr CallInfo INFO{"Net", "s_move", DOWN, Channel::SEQUENCED};
    static constexpr std::array<std::string_view, 3> FIELDS{"peer", "tile", "dir"};
    Peer peer;
    Tile tile;
    Whole<0, 3> dir{2};
    auto fields() { return std::tie(peer, tile, dir); }
    auto fields() const { return std::tie(peer, tile, dir); }
};

struct PlayerGone {
    static constexpr CallInfo INFO{"Net", "s_player_gone", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"peer"};
    Peer peer;
    auto fields() { return std::tie(peer); }
    auto fields() const { return std::tie(peer); }
};

struct SkullSelf {
    static constexpr CallInfo INFO{"Net", "s_skull_self", DOWN};
    static constexpr std::array<std::string_view, 2> FIELDS{"skull", "guild_name"};
    Whole<0, 3> skull;
    // The name rule sets no minimum length, so an empty name reads as valid.
    Name guild;
    auto fields() { return std::tie(skull, guild); }
    auto fields() const { return std::tie(skull, guild); }
};

struct Notice {
    static constexpr CallInfo INFO{"Net", "s_notice", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"text"};
    Text<NOTICE_MAX> text;
    auto fields() { return std::tie(text); }
    auto fields() const { return std::tie(text); }
};

using CoreCalls = CallList<Login, Enter, Save, Move, Look, LoginResult, Renamed, Player, PlayerMove, PlayerGone,
                           SkullSelf, Notice>;

}  // namespace quelmar::protocol
