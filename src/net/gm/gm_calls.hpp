/*
 * Carries one game-master effect to the affected player's client as two wire values, a word and a
 * list. The static makers build an order, write puts it on the wire, and read takes it back,
 * checking the list's length and ranges against the word before filling the matching field.
 * GmEffect wraps the order as the call itself.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/tile_json.hpp"
#include "net/core/protocol.hpp"

namespace quelmar::protocol {

// Whether the item catalogue has that key.
bool catalogue_item(std::string_view key);

// What a game master's command does to a player's own hero: the effect's word and its list of
// arguments, whose shape depends on the word. Anything but the five shapes is refused.
struct GmOrder {
    static constexpr std::int64_t ITEM_MAX = 100;
    static constexpr std::int64_t LEVEL_TOP = 300;

    std::string what;
    TilePos tile{};          // "tp"
    std::int64_t amount = 0; // "gold": the sum; "item": the count; "level": the level
    std::string key;         // "item"

    // The makers fill the aggregate by position, so moving a field above means changing them too.
    static GmOrder teleport(const TilePos& to) { return GmOrder{"tp", to, 0, ""}; }
    static GmOrder gold(std::int64_t sum) { return GmOrder{"gold", {}, sum, ""}; }
    static GmOrder item(std::string item_key, std::int64_t count) { return GmOrder{"item", {}, count, std::move(item_key)}; }
    static GmOrder level(std::int64_t to) { return GmOrder{"level", {}, to, ""}; }
    static GmOrder heal() { return GmOrder{"heal", {}, 0, ""}; }

    // Returns an empty string on success, or the text of the rule that was broken. On a refusal
    // `out` may already hold the word, so the caller must not use it.
    static std::string read(const Json& args, std::size_t& i, GmOrder& out) {
        const Json* what = wire::next(args, i);
        const Json* a = wire::next(args, i);
        if (what == nullptr || !what->is_string()) {
            return "não é texto";
        }
        if (a == nullptr || !a->is_array()) {
            return "argumentos não são lista";
        }
        out.what = what->get<std::string>();
        // Gives the number just when it is whole and within both bounds, ends included: for a
        // level, 1 and 300 pass while 0 and 301 come back empty.
        const auto whole_in = [](const Json& v, std::int64_t lo, std::int64_t hi) {
            const std::optional<std::int64_t> n = wire::whole(v);
            return n && *n >= lo && *n <= hi ? n : std::nullopt;
        };
        if (out.what == "tp") {
            std::size_t at = 0;
            Tile tile;
            if (a->size() != 3 || !Tile::read(*a, at, tile).empty()) {
                return "tp fora do mapa";
            }
            out.tile = tile.pos;
        } else if (out.what == "gold") {
            // The length is tested before the first element is touched, so an empty or longer list
            // ends in the same range message.
            const auto sum = a->size() == 1 ? whole_in((*a)[0], -GOLD_MAX, GOLD_MAX) : std::nullopt;
            if (!sum) {
                return "gold " + wire::range_rule(-GOLD_MAX, GOLD_MAX);
            }
            out.amount = *sum;
        } else if (out.what == "item") {
            // The tests run left to right: the key must be known to be a string before it is read
            // as one.
            if (a->size() != 2 || !(*a)[0].is_string() || !catalogue_item((*a)[0].get<std::string>())) {
                return "item fora do catálogo";
            }
            const auto count = whole_in((*a)[1], 1, ITEM_MAX);
            if (!count) {
                return "item " + wire::range_rule(1, ITEM_MAX);
            }
            out.key = (*a)[0].get<std::string>();
            out.amount = *count;
        } else if (out.what == "level") {
            const auto to = a->size() == 1 ? whole_in((*a)[0], 1, LEVEL_TOP) : std::nullopt;
            if (!to) {
                return "level " + wire::range_rule(1, LEVEL_TOP);
            }
            out.amount = *to;
        } else if (out.what == "heal") {
            if (!a->empty()) {
                return "heal leva lista vazia";
            }
        } else {
            return "desconhecido";
        }
        return "";
    }
    // Mirror of read: the list has to take the shape read expects for the word. An item order goes
    // out as "item" then ["key", 5], a heal as "heal" then [].
    void write(Json& args) const {
        args.push_back(what);
        if (what == "tp") {
            args.push_back(tile_json(tile));
        } else if (what == "gold" || what == "level") {
            args.push_back(Json::array({amount}));
        } else if (what == "item") {
            args.push_back(Json::array({key, amount}));
        } else {
            args.push_back(Json::array());
        }
    }
};

template <>
struct is_kind<GmOrder> : std::true_type {};

// The effect a command has on the player's own hero, carried out by that player's client.
struct GmEffect {
    static constexpr CallInfo INFO{"Gm", "s_gm", DOWN};
    // One name covers the order, though write puts two values on the wire for it.
    static constexpr std::array<std::string_view, 1> FIELDS{"what"};
    GmOrder order;
    auto fields() { return std::tie(order); }
    auto fields() const { return std::tie(order); }
};

using GmCalls = CallList<GmEffect>;

}  // namespace quelmar::protocol
