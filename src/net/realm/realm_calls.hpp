#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>

#include "net/core/protocol.hpp"
#include "net/realm/realm_records.hpp"

// The realm's calls: one request with its action word, and the server's answers.
namespace quelmar::protocol {

inline constexpr std::size_t REALM_ARG_MAX = 128;
// Foes and allies of one arena match: at most eight play.
inline constexpr std::size_t ARENA_SIDE_MAX = 8;

// The items of a realm request: at most a bag's worth of entries, each a stall line
// [key, count >= 1, price, {} or a rolled item's record] or a sum of gold (a purchase's price).
// Which of the two an action takes is its handler's to check.
struct RealmItems {
    static constexpr std::size_t MAX = RealmRules::LINES_MAX;
    Json value = Json::array();
    RealmItems() = default;
    RealmItems(Json v) : value(std::move(v)) {}
    static std::string entry_rule(const Json& entry) {
        if (entry.is_array()) {
            return StallItem::rule(entry);
        }
        const auto n = wire::whole(entry);
        return n && *n >= 0 && *n <= GOLD_MAX ? "" : "nem linha nem ouro";
    }
    static std::string read(const Json& args, std::size_t& i, RealmItems& out) {
        const Json* v = wire::next(args, i);
        if (v == nullptr || !v->is_array()) {
            return "não é lista";
        }
        if (v->size() > MAX) {
            return "acima de " + std::to_string(MAX) + " linhas";
        }
        for (const Json& entry : *v) {
            if (std::string why = entry_rule(entry); !why.empty()) {
                return why;
            }
        }
        out.value = *v;
        return "";
    }
    void write(Json& args) const { args.push_back(value); }
};

// Every stall as clients get it.
struct StallList {
    static constexpr std::size_t MAX = RealmRules::STALLS_MAX;
    Json value = Json::array();
    StallList() = default;
    StallList(Json v) : value(std::move(v)) {}
    static std::string read(const Json& args, std::size_t& i, StallList& out) {
        const Json* v = wire::next(args, i);
        if (v == nullptr || !v->is_array()) {
            return "não é lista";
        }
        if (v->size() > MAX) {
            return "acima de " + std::to_string(MAX) + " bancas";
        }
        for (const Json& entry : *v) {
            if (std::string why = StallRecord::public_rule(entry); !why.empty()) {
                return why;
            }
        }
        out.value = *v;
        return "";
    }
    void write(Json& args) const { args.push_back(value); }
};

template <>
struct is_kind<RealmItems> : std::true_type {};
template <>
struct is_kind<StallList> : std::true_type {};

// The realm's answers: the siege of three forts, the board of thirty and the queues.
using SiegeRecord = Record<8'192, 5>;
using RealmInfoRecord = Record<16'384, 6>;

// --- client to server

struct RealmAction {
    static constexpr CallInfo INFO{"Realm", "c_realm", UP};
    static constexpr std::array<std::string_view, 4> FIELDS{"action", "arg", "num", "items"};
    static constexpr std::array<std::string_view, 3> PAYING_ACTIONS{"bounty", "shop_open", "shop_buy"};
    Word action;
    Text<REALM_ARG_MAX> arg;
    Gold num;
    RealmItems items;
    auto fields() { return std::tie(action, arg, num, items); }
    auto fields() const { return std::tie(action, arg, num, items); }
};

// --- server to client

struct RealmInfoCall {
    static constexpr CallInfo INFO{"Realm", "s_info", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"info"};
    RealmInfoRecord info;
    auto fields() { return std::tie(info); }
    auto fields() const { return std::tie(info); }
};

struct ShopsCall {
    static constexpr CallInfo INFO{"Realm", "s_shops", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"stalls"};
    StallList stalls;
    auto fields() { return std::tie(stalls); }
    auto fields() const { return std::tie(stalls); }
};

struct SiegeCall {
    static constexpr CallInfo INFO{"Realm", "s_siege", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"siege"};
    SiegeRecord siege;
    auto fields() { return std::tie(siege); }
    auto fields() const { return std::tie(siege); }
};

struct ArenaGo {
    static constexpr CallInfo INFO{"Realm", "s_arena_go", DOWN};
    static constexpr std::array<std::string_view, 5> FIELDS{"kind", "foes", "allies", "tile", "town"};
    Word kind;
    Wholes<0, PEER_MAX, ARENA_SIDE_MAX> foes;
    Wholes<0, PEER_MAX, ARENA_SIDE_MAX> allies;
    Tile tile;
    Name town;
    auto fields() { return std::tie(kind, foes, allies, tile, town); }
    auto fields() const { return std::tie(kind, foes, allies, tile, town); }
};

struct ArenaBack {
    static constexpr CallInfo INFO{"Realm", "s_arena_back", DOWN};
    static constexpr std::array<std::string_view, 2> FIELDS{"tile", "text"};
    Tile tile;
    Text<NOTICE_MAX> text;
    auto fields() { return std::tie(tile, text); }
    auto fields() const { return std::tie(tile, text); }
};

using RealmCalls = CallList<RealmAction, RealmInfoCall, ShopsCall, SiegeCall, ArenaGo, ArenaBack>;

}  // namespace quelmar::protocol
