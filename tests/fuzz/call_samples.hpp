/*
 * Builds sample arguments by overload: sample_call default-constructs a call and passes each of
 * its fields to put, where the field's type alone, never its value, picks the overload and its
 * limits. Each put appends to one shared array, so the order of fields() is the order of the
 * arguments, and a field may add more than one. Fields that hold structured entries go on to the
 * entry overloads. with_declared works from the other end, finding the call type for a service and
 * name known only at run time.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/json_util.hpp"
#include "engine/rpc_codec.hpp"
#include "net/core/all_calls.hpp"

// Arguments for every declared call, built from the kinds of its fields: a plain call, and one
// with every field at its cap. The fuzz seeds start from both.
namespace quelmar::fuzz {

namespace sample {

using namespace protocol;

// An item as an array of key, count and extras. The sixteen bonuses need distinct keys, b0 to b15,
// since a repeated key would overwrite the earlier entry in the object.
inline Json item_at_cap() {
    Json bonuses = Json::object();
    for (int b = 0; b < 16; ++b) {
        bonuses["b" + std::to_string(b)] = COUNT_MAX;
    }
    return Json::array({std::string(64, 'k'), COUNT_MAX, Json{{"r", 4}, {"b", bonuses}}});
}

template <std::size_t N>
void put(Json& args, const Text<N>&, bool cap) {
    args.push_back(cap ? std::string(N, 'a') : std::string("ana"));
}
inline void put(Json& args, const ChatText&, bool cap) { args.push_back(cap ? std::string(CHAT_MAX, 'o') : "olá"); }
inline void put(Json& args, const Name&, bool cap) { args.push_back(cap ? std::string(NAME_MAX_CHARS, 'N') : "Ana"); }
template <std::int64_t Lo, std::int64_t Hi>
void put(Json& args, const Whole<Lo, Hi>&, bool cap) {
    // The plain value is 2 pulled into the range, so it is valid for any bounds: Whole<5, 9> sends
    // 5 and Whole<0, 1> sends 1.
    args.push_back(cap ? Hi : std::clamp<std::int64_t>(2, Lo, Hi));
}
// A flag has no fuller form, so both samples send true.
inline void put(Json& args, const Flag&, bool) { args.push_back(true); }
inline void put(Json& args, const Tile&, bool cap) {
    // A tile takes three arguments of the call, x, y and z, not one nested array.
    args.push_back(cap ? MAX_TILE_XY : 5);
    args.push_back(cap ? MAX_TILE_XY : 5);
    args.push_back(cap ? MAX_TILE_Z : 7);
}
template <std::size_t V, int D>
void put(Json& args, const Record<V, D>&, bool cap) {
    if (!cap) {
        args.push_back(Json{{"name", "Ana"}, {"pos", Json::array({5, 5, 7})}, {"level", 3}, {"look", 1}});
        return;
    }
    // As deep and as full as the kind allows: a chain to the depth, the rest flat.
    Json record = Json::object();
    Json* at = &record;
    // The record itself is the first level, so D = 3 runs twice and gives {"n": {"n": {}}}.
    for (int d = 1; d < D; ++d) {
        (*at)["n"] = Json::object();
        at = &(*at)["n"];
    }
    // The chain has already used D - 1 values, so the flat ones start there: with V = 10 and D =
    // 3, two nested objects and v2 to v9 make ten in all.
    for (std::size_t i = static_cast<std::size_t>(D - 1); i < V; ++i) {
        record["v" + std::to_string(i)] = static_cast<std::int64_t>(i);
    }
    args.push_back(record);
}
template <std::size_t N, std::int64_t M>
void put(Json& args, const Items<N, M>&, bool cap) {
    // The explicit Json::array calls matter: nlohmann reads a plain brace list of pairs that start
    // with a string as an object, not as a list of items.
    args.push_back(cap ? Json(std::vector<Json>(N, item_at_cap())) : Json::array({Json::array({"pocao_vida", 2})}));
}
// At its caps: every parcel with the longest texts, the goods at their caps spread over them.
template <std::size_t N, std::size_t P, std::size_t T>
void put(Json& args, const Parcels<N, P, T>& parcels, bool cap) {
    using Kind = std::remove_cvref_t<decltype(parcels)>;
    if (!cap) {
        args.push_back(Json::array({Json{{"items", Json::array({Json::array({"pocao_vida", 2})})},
                                         {"gold", 20},
                                         {"from", "Mercado"},
                                         {"text", "Troco da compra"},
                                         {"t", 1.7e9}}}));
        return;
    }
    Json box = Json::array();
    std::size_t goods = 0;
    for (std::size_t i = 0; i < N; ++i) {
        Json items = Json::array();
        // Each parcel takes at most T / N goods rounded up, never more than P, until T are placed.
        // With N = 4, P = 8 and T = 10 the share is 3 and the parcels hold 3, 3, 3 and 1.
        for (std::size_t k = 0; k < P && goods < T && k < (T + N - 1) / N; ++k, ++goods) {
            items.push_back(item_at_cap());
        }
        box.push_back(Json{{"items", std::move(items)},
                           {"gold", GOLD_MAX},
                           {"from", std::string(Kind::FROM_MAX, 'f')},
                           {"text", std::string(Kind::TEXT_MAX, 't')},
                           {"t", 1.7e9}});
    }
    args.push_back(std::move(box));
}
template <std::size_t N>
void put(Json& args, const Names<N>&, bool cap) {
    args.push_back(cap ? Json(std::vector<std::string>(N, std::string(NAME_MAX_CHARS, 'n'))) : Json::array({"Ana", "Bia"}));
}

// Stall lines of a rolled item with every bonus, and a price of gold.
inline Json stall_line(bool cap) {
    Json line = item_at_cap();
    // The price goes in at index 2, between the count and the extras, which gives the same order
    // as the plain line below.
    line.insert(line.begin() + 2, GOLD_MAX);
    return cap ? line : Json::array({"pocao_vida", 2, 300, Json::object()});
}
inline void put(Json& args, const RealmItems&, bool cap) {
    args.push_back(cap ? Json(std::vector<Json>(RealmItems::MAX, stall_line(true))) : Json::array({stall_line(false)}));
}
// Every stall full, each line a rolled item with four bonuses.
inline void put(Json& args, const StallList&, bool cap) {
    Json line = Json::array({std::string(24, 'k'), COUNT_MAX, RealmRules::SHOP_PRICE_MAX,
                             Json{{"r", 4}, {"b", {{"forca", 99}, {"vida", 999}, {"mana", 999}, {"critico", 99}}}}});
    Json stall{{"owner", std::string(NAME_MAX_CHARS, 'N')},
               {"title", std::string(RealmRules::TITLE_MAX, 't')},
               {"pos", Json::array({MAX_TILE_XY, MAX_TILE_XY, MAX_TILE_Z})},
               {"items", Json(std::vector<Json>(cap ? RealmRules::SHOP_MAX_ITEMS : 1, cap ? line : stall_line(false)))}};
    // One stall is built and then copied, so at the cap all stalls share the same owner, title and
    // place.
    args.push_back(Json(std::vector<Json>(cap ? StallList::MAX : 1, stall)));
}

inline void put(Json& args, const GmOrder&, bool cap) {
    (cap ? GmOrder::teleport({MAX_TILE_XY, MAX_TILE_XY, MAX_TILE_Z}) : GmOrder::item("pocao_vida", 2)).write(args);
}

inline void put(Json& args, const Fraction&, bool cap) { args.push_back(cap ? 1.0 : 0.5); }
template <std::int64_t Lo, std::int64_t Hi, std::size_t N>
void put(Json& args, const Wholes<Lo, Hi, N>&, bool cap) {
    // At the cap a list of N values, each Hi; otherwise a list of one, clamped as for a single
    // whole number.
    args.push_back(cap ? Json(std::vector<std::int64_t>(N, Hi)) : Json::array({std::clamp<std::int64_t>(2, Lo, Hi)}));
}

// The entry overloads return one value and leave the appending to put. Their first parameter only
// selects the shape, so callers pass an empty Shape{}.
inline Json entry(const MobAddEntry&, bool cap) {
    return cap ? Json::array({PEER_MAX, std::string(NAME_MAX_CHARS, 'N'), MAX_TILE_XY, MAX_TILE_XY, MAX_TILE_Z, 3,
                              VITAL_MAX, VITAL_MAX, std::string(MobAddEntry::LABEL_MAX, 'l'),
                              std::string(MobAddEntry::KIND_MAX, 'k')})
               : Json::array({1, "Lobo", 5, 5, 7, 2, 30, 40, "", ""});
}
inline Json entry(const MobUpdEntry&, bool cap) {
    return cap ? Json::array({PEER_MAX, MAX_TILE_XY, MAX_TILE_XY, MAX_TILE_Z, 3, VITAL_MAX, VITAL_MAX})
               : Json::array({1, 6, 5, 7, 1, 25, 40});
}
inline Json entry(const MobRewardExtra&, bool cap) {
    // 1e300 is a finite real far beyond any 64-bit integer, so it tests the amounts as reals.
    return cap ? Json{{"xp", 1e300}, {"gold", 1e300}, {"kind", std::string(MobRewardExtra::TEXT_MAX, 'k')},
                      {"label", std::string(MobRewardExtra::TEXT_MAX, 'l')}}
               : Json{{"xp", 1.5}, {"gold", 1.0}, {"kind", "inv"}, {"label", "Invasor do Véu"}};
}
template <typename Shape>
void put(Json& args, const Shaped<Shape>&, bool cap) {
    args.push_back(entry(Shape{}, cap));
}
template <typename Shape, std::size_t N>
void put(Json& args, const Entries<Shape, N>&, bool cap) {
    args.push_back(cap ? Json(std::vector<Json>(N, entry(Shape{}, true))) : Json::array({entry(Shape{}, false)}));
}
// The first known tag, then as full as the record allows.
template <typename Tags, std::size_t V, int D>
void put(Json& args, const Tagged<Tags, V, D>&, bool cap) {
    Json record{{std::string(Tags::KEY), std::string(Tags::NAMES[0])}};
    if (cap) {
        // Starts at 1 because the tag is already one of the V values: V = 4 gives the tag, v1, v2
        // and v3.
        for (std::size_t i = 1; i < V; ++i) {
            record["v" + std::to_string(i)] = static_cast<std::int64_t>(i);
        }
    } else {
        record["name"] = "Lobo";
        record["pos"] = Json::array({5, 5, 7});
    }
    args.push_back(record);
}

}  // namespace sample

template <typename Call>
RpcCall sample_call(bool at_cap) {
    Json args = Json::array();
    const Call call{};
    // A fold over the comma operator runs left to right, which keeps the arguments in field order.
    // A call with no fields leaves the array empty.
    std::apply([&](const auto&... field) { (sample::put(args, field, at_cap), ...); }, call.fields());
    return RpcCall{std::string(Call::INFO.service), std::string(Call::INFO.name), std::move(args)};
}

// Runs f.template operator()<Call>() for the declared call of that service and name, if any.
template <typename F>
bool with_declared(const std::string& service, const std::string& name, F&& f) {
    bool found = false;
    protocol::for_each_call(protocol::AllCalls{}, [&]<typename Call>() {
        // The found check lets f run once at most. The match is made at run time, so the body of f
        // is instantiated for every declared call and must compile for each of them.
        if (!found && Call::INFO.service == service && Call::INFO.name == name) {
            found = true;
            f.template operator()<Call>();
        }
    });
    return found;
}

}  // namespace quelmar::fuzz
