#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>

#include "net/core/protocol.hpp"

// The economy's calls: mail, market, houses with their chests and furniture, the ranked arena.
namespace quelmar::protocol {

// What one economy call may carry. The server cuts what it sends to these and to the wire's
// share below, so that no answer it sends is ever refused by a client.
inline constexpr std::size_t PARCEL_ITEMS_MAX = 256;  // goods in one parcel
inline constexpr std::size_t MAIL_ITEMS_MAX = 512;    // goods in one mail call or one collect
inline constexpr std::size_t BOX_MAX = 512;           // parcels in one list or collect
inline constexpr std::size_t CHEST_SHOW_MAX = 256;    // chest entries in one answer
inline constexpr std::size_t HOUSE_ID_MAX = 32;
inline constexpr std::size_t ARG_MAX = 256;
inline constexpr std::size_t ITEM_KEY_MAX = 64;
// The most one economy answer may weigh on the wire.
inline constexpr std::size_t ECONOMY_SEND_MAX = 256 * 1024;

using Box = Parcels<BOX_MAX, PARCEL_ITEMS_MAX, MAIL_ITEMS_MAX>;
using MailGoods = Items<MAIL_ITEMS_MAX, 1>;
using Goods = Items<ITEMS_MAX, 1>;
using ChestList = Items<CHEST_SHOW_MAX, 1>;
// Every rented house, furnished to its limit: house id -> public entry.
using HouseTable = Record<32'768, 4>;
using MarketViewRecord = Record<16'384, 3>;

// --- client to server

struct MailAction {
    static constexpr CallInfo INFO{"Economy", "c_mail", UP};
    static constexpr std::array<std::string_view, 4> FIELDS{"action", "to", "items", "gold"};
    static constexpr std::array<std::string_view, 2> PAYING_ACTIONS{"send", "return"};
    Word action;
    Name to;
    MailGoods items;
    Gold gold;
    auto fields() { return std::tie(action, to, items, gold); }
    auto fields() const { return std::tie(action, to, items, gold); }
};

struct MarketAction {
    static constexpr CallInfo INFO{"Economy", "c_market", UP};
    static constexpr std::array<std::string_view, 5> FIELDS{"action", "item", "count", "price", "id"};
    static constexpr std::array<std::string_view, 2> PAYING_ACTIONS{"sell", "buy"};
    Word action;
    Text<ITEM_KEY_MAX> item;
    Whole<0, COUNT_MAX> count;
    Gold price;
    Gold id;
    auto fields() { return std::tie(action, item, count, price, id); }
    auto fields() const { return std::tie(action, item, count, price, id); }
};

struct HouseAction {
    static constexpr CallInfo INFO{"Economy", "c_house", UP};
    static constexpr std::array<std::string_view, 4> FIELDS{"action", "id", "arg", "items"};
    static constexpr std::array<std::string_view, 3> PAYING_ACTIONS{"rent", "deposit", "place"};
    Word action;
    Text<HOUSE_ID_MAX> id;
    Text<ARG_MAX> arg;
    Goods items;
    auto fields() { return std::tie(action, id, arg, items); }
    auto fields() const { return std::tie(action, id, arg, items); }
};

struct ArenaAction {
    static constexpr CallInfo INFO{"Economy", "c_arena", UP};
    static constexpr std::array<std::string_view, 1> FIELDS{"action"};
    Word action;
    auto fields() { return std::tie(action); }
    auto fields() const { return std::tie(action); }
};

// --- server to client

struct MailCount {
    static constexpr CallInfo INFO{"Economy", "s_mail_count", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"n"};
    Whole<0, COUNT_MAX> n;
    auto fields() { return std::tie(n); }
    auto fields() const { return std::tie(n); }
};

struct MailList {
    static constexpr CallInfo INFO{"Economy", "s_mail_list", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"box"};
    Box box;
    auto fields() { return std::tie(box); }
    auto fields() const { return std::tie(box); }
};

struct MailCollect {
    static constexpr CallInfo INFO{"Economy", "s_mail_collect", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"box"};
    static constexpr bool HANDS_OVER = true;
    Box box;
    auto fields() { return std::tie(box); }
    auto fields() const { return std::tie(box); }
};

struct EconomyNotice {
    static constexpr CallInfo INFO{"Economy", "s_notice_e", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"text"};
    Text<NOTICE_MAX> text;
    auto fields() { return std::tie(text); }
    auto fields() const { return std::tie(text); }
};

struct MarketView {
    static constexpr CallInfo INFO{"Economy", "s_market", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"view"};
    MarketViewRecord view;
    auto fields() { return std::tie(view); }
    auto fields() const { return std::tie(view); }
};

struct HouseTableCall {
    static constexpr CallInfo INFO{"Economy", "s_houses", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"table"};
    HouseTable table;
    auto fields() { return std::tie(table); }
    auto fields() const { return std::tie(table); }
};

struct Chest {
    static constexpr CallInfo INFO{"Economy", "s_chest", DOWN};
    static constexpr std::array<std::string_view, 2> FIELDS{"id", "chest"};
    Text<HOUSE_ID_MAX> id;
    ChestList chest;
    auto fields() { return std::tie(id, chest); }
    auto fields() const { return std::tie(id, chest); }
};

struct ChestTake {
    static constexpr CallInfo INFO{"Economy", "s_chest_take", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"items"};
    static constexpr bool HANDS_OVER = true;
    Goods items;
    auto fields() { return std::tie(items); }
    auto fields() const { return std::tie(items); }
};

struct ArenaInfoCall {
    static constexpr CallInfo INFO{"Economy", "s_arena", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"info"};
    InfoRecord info;
    auto fields() { return std::tie(info); }
    auto fields() const { return std::tie(info); }
};

struct ArenaStart {
    static constexpr CallInfo INFO{"Economy", "s_arena_start", DOWN};
    static constexpr std::array<std::string_view, 3> FIELDS{"other", "tile", "name"};
    Peer other;
    Tile tile;
    Name name;
    auto fields() { return std::tie(other, tile, name); }
    auto fields() const { return std::tie(other, tile, name); }
};

struct ArenaEnd {
    static constexpr CallInfo INFO{"Economy", "s_arena_end", DOWN};
    static constexpr std::array<std::string_view, 2> FIELDS{"tile", "text"};
    Tile tile;
    Text<NOTICE_MAX> text;
    auto fields() { return std::tie(tile, text); }
    auto fields() const { return std::tie(tile, text); }
};

using EconomyCalls = CallList<MailAction, MarketAction, HouseAction, ArenaAction, MailCount, MailList, MailCollect,
                              EconomyNotice, MarketView, HouseTableCall, Chest, ChestTake, ArenaInfoCall, ArenaStart,
                              ArenaEnd>;

}  // namespace quelmar::protocol
