#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json_util.hpp"
#include "engine/text.hpp"
#include "engine/tile_pos.hpp"

// The kinds an argument of a remote call can have, each with its cap. A kind reads its value
// from the call's positional arguments or says, in a few words, which rule it breaks; the
// decoder puts the field's name before those words. Every field of every declared call is one
// of these, so nothing a peer sends reaches a handler unbounded.
namespace quelmar::protocol {

// (NAME_MAX itself is taken by the system headers.)
inline constexpr std::size_t NAME_MAX_CHARS = 64;
inline constexpr std::size_t CHAT_MAX = 1000;
inline constexpr std::size_t NOTICE_MAX = 1000;
// Exact in a double, so a file that brings a sum back as a real keeps it.
inline constexpr std::int64_t GOLD_MAX = 9'007'199'254'740'991;
inline constexpr std::int64_t PEER_MAX = 2'147'483'647;
inline constexpr std::int64_t LEVEL_MAX = 1'000'000;
inline constexpr std::int64_t VITAL_MAX = 2'147'483'647;
inline constexpr std::int64_t COUNT_MAX = 2'147'483'647;
inline constexpr std::size_t ITEMS_MAX = 256;
inline constexpr std::size_t NAMES_MAX = 1000;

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

inline const Json* next(const Json& args, std::size_t& i) { return i < args.size() ? &args[i++] : nullptr; }

inline std::string range_rule(std::int64_t lo, std::int64_t hi) {
    return "fora de " + std::to_string(lo) + " a " + std::to_string(hi);
}

// "" when the text is valid UTF-8 of at most `max` characters.
inline std::string text_rule(const std::string& text, std::size_t max) {
    if (!utf8_valid(text)) {
        return "não é UTF-8 válido";
    }
    if (utf8_length(text) > max) {
        return "acima de " + std::to_string(max) + " caracteres";
    }
    return "";
}

}  // namespace wire

// Valid UTF-8 of at most N characters.
template <std::size_t N>
struct Text {
    static constexpr std::size_t MAX = N;
    std::string value;
    Text() = default;
    Text(std::string v) : value(std::move(v)) {}
    Text(const char* v) : value(v) {}
    static std::string read(const Json& args, std::size_t& i, Text& out) {
        const Json* v = wire::next(args, i);
        if (v == nullptr || !v->is_string()) {
            return "não é texto";
        }
        out.value = v->get<std::string>();
        return wire::text_rule(out.value, N);
    }
    void write(Json& args) const { args.push_back(value); }
};

// A chat line: control characters become blanks, so a line cannot fake the lines after it.
struct ChatText {
    std::string value;
    ChatText() = default;
    ChatText(std::string v) : value(std::move(v)) {}
    ChatText(const char* v) : value(v) {}
    static std::string read(const Json& args, std::size_t& i, ChatText& out) {
        Text<CHAT_MAX> text;
        if (std::string why = Text<CHAT_MAX>::read(args, i, text); !why.empty()) {
            return why;
        }
        out.value = blank_control_chars(text.value);
        return "";
    }
    void write(Json& args) const { args.push_back(value); }
};

// A player's, guild's or monster's name: control characters removed, blanks trimmed, at most
// NAME_MAX_CHARS characters. Handlers still cut to their own lengths.
struct Name {
    std::string value;
    Name() = default;
    Name(std::string v) : value(std::move(v)) {}
    Name(const char* v) : value(v) {}
    static std::string clean(const std::string& raw) { return std::string(trim(remove_control_chars(raw))); }
    static std::string read_value(const Json& v, std::string& out) {
        if (!v.is_string()) {
            return "não é texto";
        }
        const std::string& raw = v.get_ref<const std::string&>();
        if (!utf8_valid(raw)) {
            return "não é UTF-8 válido";
        }
        out = clean(raw);
        if (utf8_length(out) > NAME_MAX_CHARS) {
            return "acima de " + std::to_string(NAME_MAX_CHARS) + " caracteres";
        }
        return "";
    }
    static std::string read(const Json& args, std::size_t& i, Name& out) {
        const Json* v = wire::next(args, i);
        return v == nullptr ? "não é texto" : read_value(*v, out.value);
    }
    void write(Json& args) const { args.push_back(value); }
};

// An action word ("invite", "buy", ...).
using Word = Text<32>;

// A whole number from Lo to Hi (a real with a whole value counts). Held as an int when the
// range fits one.
template <std::int64_t Lo, std::int64_t Hi>
struct Whole {
    static_assert(Lo <= Hi);
    static constexpr std::int64_t LO = Lo;
    static constexpr std::int64_t HI = Hi;
    using Type = std::conditional_t<(Lo >= std::numeric_limits<int>::min() && Hi <= std::numeric_limits<int>::max()), int,
                                    std::int64_t>;
    Type value{};
    Whole() = default;
    Whole(Type v) : value(v) {}
    static std::string read(const Json& args, std::size_t& i, Whole& out) {
        const Json* v = wire::next(args, i);
        const std::optional<std::int64_t> n = v == nullptr ? std::nullopt : wire::whole(*v);
        if (!n) {
            return "não é número inteiro";
        }
        if (*n < Lo || *n > Hi) {
            return wire::range_rule(Lo, Hi);
        }
        out.value = static_cast<Type>(*n);
        return "";
    }
    void write(Json& args) const { args.push_back(value); }
};

using Peer = Whole<0, PEER_MAX>;
using Gold = Whole<0, GOLD_MAX>;
using SignedGold = Whole<-GOLD_MAX, GOLD_MAX>;
using Level = Whole<1, LEVEL_MAX>;
using Vital = Whole<0, VITAL_MAX>;
using SignedVital = Whole<-VITAL_MAX, VITAL_MAX>;

// A yes or no.
struct Flag {
    bool value = false;
    Flag() = default;
    Flag(bool v) : value(v) {}
    static std::string read(const Json& args, std::size_t& i, Flag& out) {
        const Json* v = wire::next(args, i);
        if (v == nullptr || !v->is_boolean()) {
            return "não é booleano";
        }
        out.value = v->get<bool>();
        return "";
    }
    void write(Json& args) const { args.push_back(value); }
};

// A tile: three whole numbers on the wire, inside the map's range.
struct Tile {
    TilePos pos;
    Tile() = default;
    Tile(TilePos p) : pos(p) {}
    static std::string read(const Json& args, std::size_t& i, Tile& out) {
        std::int64_t xyz[3] = {0, 0, 0};
        for (std::int64_t& c : xyz) {
            const Json* v = wire::next(args, i);
            const std::optional<std::int64_t> n = v == nullptr ? std::nullopt : wire::whole(*v);
            if (!n) {
                return "não é número inteiro";
            }
            c = *n;
        }
        if (!in_map_range(xyz[0], xyz[1], xyz[2])) {
            return "fora do mapa";
        }
        out.pos = TilePos{static_cast<int>(xyz[0]), static_cast<int>(xyz[1]), static_cast<int>(xyz[2])};
        return "";
    }
    void write(Json& args) const {
        args.push_back(pos.x);
        args.push_back(pos.y);
        args.push_back(pos.z);
    }
};

namespace wire {

// Values in the tree under `v` (itself included), stopping once past `budget`; "" or the rule
// the tree breaks: too many values, too deep, or text that is not UTF-8.
inline std::string tree_rule(const Json& v, int depth, int max_depth, std::size_t& values, std::size_t max_values) {
    if (++values > max_values) {
        return "acima de " + std::to_string(max_values) + " valores";
    }
    if (depth > max_depth) {
        return "acima de " + std::to_string(max_depth) + " níveis";
    }
    if (v.is_string() && !utf8_valid(v.get_ref<const std::string&>())) {
        return "não é UTF-8 válido";
    }
    if (v.is_object()) {
        for (const auto& [key, child] : v.items()) {
            if (!utf8_valid(key)) {
                return "não é UTF-8 válido";
            }
            if (std::string why = tree_rule(child, depth + 1, max_depth, values, max_values); !why.empty()) {
                return why;
            }
        }
    } else if (v.is_array()) {
        for (const Json& child : v) {
            if (std::string why = tree_rule(child, depth + 1, max_depth, values, max_values); !why.empty()) {
                return why;
            }
        }
    } else if (v.is_binary()) {
        return "tem dados binários";
    }
    return "";
}

}  // namespace wire

// A key-value record with text keys, its values counted over the whole tree (the record itself
// not counted) and nested at most Depth levels (the record's own values are level 1).
template <std::size_t Values, int Depth>
struct Record {
    static constexpr std::size_t MAX_VALUES = Values;
    static constexpr int MAX_DEPTH = Depth;
    Json value = Json::object();
    Record() = default;
    Record(Json v) : value(std::move(v)) {}
    static std::string read_value(const Json& v) {
        if (!v.is_object()) {
            return "não é registro";
        }
        std::size_t values = 0;
        for (const auto& [key, child] : v.items()) {
            if (!utf8_valid(key)) {
                return "não é UTF-8 válido";
            }
            if (std::string why = wire::tree_rule(child, 1, Depth, values, Values); !why.empty()) {
                return why;
            }
        }
        return "";
    }
    static std::string read(const Json& args, std::size_t& i, Record& out) {
        const Json* v = wire::next(args, i);
        if (v == nullptr) {
            return "não é registro";
        }
        if (std::string why = read_value(*v); !why.empty()) {
            return why;
        }
        out.value = *v;
        return "";
    }
    void write(Json& args) const { args.push_back(value); }
};

// The hero as it travels whole. A hero who has walked the whole world holds about 40,000 fog
// cells, most of a full record; the cap leaves room for more.
using HeroRecord = Record<65'536, 12>;
using AppearanceRecord = Record<64, 3>;
// What the server tells about a player, a party, a guild, a trade.
using InfoRecord = Record<4'096, 6>;

// Goods as they travel: up to N entries of [item key, count] with, for a rolled item, a third
// element {"r": tier 1..4, "b": {bonus key: value}} of at most 16 bonuses.
template <std::size_t N>
struct Items {
    static constexpr std::size_t MAX = N;
    Json value = Json::array();
    Items() = default;
    Items(Json v) : value(std::move(v)) {}
    static std::string extra_rule(const Json& extra) {
        if (!extra.is_object()) {
            return "extra não é registro";
        }
        for (const auto& [key, v] : extra.items()) {
            if (key == "r") {
                const auto tier = wire::whole(v);
                if (!tier || *tier < 1 || *tier > 4) {
                    return "raridade " + wire::range_rule(1, 4);
                }
            } else if (key == "b") {
                if (!v.is_object() || v.size() > 16) {
                    return "bônus acima de 16";
                }
                for (const auto& [bonus, amount] : v.items()) {
                    const auto n = wire::whole(amount);
                    if (!wire::text_rule(bonus, 32).empty() || !n || *n < -COUNT_MAX || *n > COUNT_MAX) {
                        return "bônus inválido";
                    }
                }
            } else {
                return "extra com chave desconhecida";
            }
        }
        return "";
    }
    static std::string entry_rule(const Json& entry) {
        if (!entry.is_array() || entry.size() < 2 || entry.size() > 3) {
            return "item não é [chave, quantidade]";
        }
        if (!entry[0].is_string() || !wire::text_rule(entry[0].get<std::string>(), 64).empty()) {
            return "chave de item inválida";
        }
        const auto count = wire::whole(entry[1]);
        if (!count || *count < 0 || *count > COUNT_MAX) {
            return "quantidade " + wire::range_rule(0, COUNT_MAX);
        }
        return entry.size() == 3 ? extra_rule(entry[2]) : "";
    }
    static std::string read(const Json& args, std::size_t& i, Items& out) {
        const Json* v = wire::next(args, i);
        if (v == nullptr || !v->is_array()) {
            return "não é lista";
        }
        if (v->size() > N) {
            return "acima de " + std::to_string(N) + " itens";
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

// A list of at most N names, each under the name rule.
template <std::size_t N>
struct Names {
    static constexpr std::size_t MAX = N;
    std::vector<std::string> value;
    Names() = default;
    Names(std::vector<std::string> v) : value(std::move(v)) {}
    static std::string read(const Json& args, std::size_t& i, Names& out) {
        const Json* v = wire::next(args, i);
        if (v == nullptr || !v->is_array()) {
            return "não é lista";
        }
        if (v->size() > N) {
            return "acima de " + std::to_string(N) + " nomes";
        }
        out.value.clear();
        out.value.reserve(v->size());
        for (const Json& entry : *v) {
            std::string name;
            if (std::string why = Name::read_value(entry, name); !why.empty()) {
                return why;
            }
            out.value.push_back(std::move(name));
        }
        return "";
    }
    void write(Json& args) const { args.push_back(Json(value)); }
};

// A finite real from 0 to 1: a share of a sum.
struct Fraction {
    double value = 0.0;
    Fraction() = default;
    Fraction(double v) : value(v) {}
    static std::string read(const Json& args, std::size_t& i, Fraction& out) {
        const Json* v = wire::next(args, i);
        if (v == nullptr || !v->is_number()) {
            return "não é número";
        }
        const double d = v->get<double>();
        if (!std::isfinite(d) || d < 0.0 || d > 1.0) {
            return "fora de 0 a 1";
        }
        out.value = d;
        return "";
    }
    void write(Json& args) const { args.push_back(value); }
};

// At most N whole numbers from Lo to Hi: a list of ids.
template <std::int64_t Lo, std::int64_t Hi, std::size_t N>
struct Wholes {
    static constexpr std::size_t MAX = N;
    using Type = typename Whole<Lo, Hi>::Type;
    std::vector<Type> value;
    Wholes() = default;
    Wholes(std::vector<Type> v) : value(std::move(v)) {}
    static std::string read(const Json& args, std::size_t& i, Wholes& out) {
        const Json* v = wire::next(args, i);
        if (v == nullptr || !v->is_array()) {
            return "não é lista";
        }
        if (v->size() > N) {
            return "acima de " + std::to_string(N) + " números";
        }
        out.value.clear();
        out.value.reserve(v->size());
        for (const Json& entry : *v) {
            const std::optional<std::int64_t> n = wire::whole(entry);
            if (!n) {
                return "não é número inteiro";
            }
            if (*n < Lo || *n > Hi) {
                return wire::range_rule(Lo, Hi);
            }
            out.value.push_back(static_cast<Type>(*n));
        }
        return "";
    }
    void write(Json& args) const { args.push_back(Json(value)); }
};

// One wire record of a fixed shape. The shape reads itself with
// `static std::string read_value(const Json&, Shape&)` ("" or the rule it breaks) and writes
// itself with `Json to_json() const`.
template <typename Shape>
struct Shaped {
    Shape value{};
    Shaped() = default;
    Shaped(Shape v) : value(std::move(v)) {}
    static std::string read(const Json& args, std::size_t& i, Shaped& out) {
        const Json* v = wire::next(args, i);
        return v == nullptr ? "ausente" : Shape::read_value(*v, out.value);
    }
    void write(Json& args) const { args.push_back(value.to_json()); }
};

// At most N wire records of one shape (as for Shaped).
template <typename Shape, std::size_t N>
struct Entries {
    static constexpr std::size_t MAX = N;
    std::vector<Shape> value;
    Entries() = default;
    Entries(std::vector<Shape> v) : value(std::move(v)) {}
    static std::string read(const Json& args, std::size_t& i, Entries& out) {
        const Json* v = wire::next(args, i);
        if (v == nullptr || !v->is_array()) {
            return "não é lista";
        }
        if (v->size() > N) {
            return "acima de " + std::to_string(N) + " entradas";
        }
        out.value.clear();
        out.value.reserve(v->size());
        for (std::size_t k = 0; k < v->size(); ++k) {
            Shape entry{};
            if (std::string why = Shape::read_value((*v)[k], entry); !why.empty()) {
                return "entrada " + std::to_string(k) + ": " + why;
            }
            out.value.push_back(std::move(entry));
        }
        return "";
    }
    void write(Json& args) const {
        Json list = Json::array();
        for (const Shape& entry : value) {
            list.push_back(entry.to_json());
        }
        args.push_back(std::move(list));
    }
};

// A key-value record (as Record) whose tag names one of its known kinds: Tags has
// `static constexpr std::string_view KEY` and a list `NAMES`.
template <typename Tags, std::size_t Values, int Depth>
struct Tagged {
    Json value = Json::object();
    Tagged() = default;
    Tagged(Json v) : value(std::move(v)) {}
    static std::string read(const Json& args, std::size_t& i, Tagged& out) {
        const Json* v = wire::next(args, i);
        if (v == nullptr) {
            return "não é registro";
        }
        if (std::string why = Record<Values, Depth>::read_value(*v); !why.empty()) {
            return why;
        }
        const auto tag = v->find(std::string(Tags::KEY));
        if (tag == v->end() || !tag->is_string()) {
            return std::string(Tags::KEY) + " ausente";
        }
        const std::string& name = tag->template get_ref<const std::string&>();
        bool known = false;
        for (const std::string_view n : Tags::NAMES) {
            known = known || n == name;
        }
        if (!known) {
            return std::string(Tags::KEY) + " desconhecido";
        }
        out.value = *v;
        return "";
    }
    void write(Json& args) const { args.push_back(value); }
};

// Whether a type is one of the kinds above: a declared call may hold nothing else.
template <typename T>
struct is_kind : std::false_type {};
template <std::size_t N>
struct is_kind<Text<N>> : std::true_type {};
template <>
struct is_kind<ChatText> : std::true_type {};
template <>
struct is_kind<Name> : std::true_type {};
template <std::int64_t Lo, std::int64_t Hi>
struct is_kind<Whole<Lo, Hi>> : std::true_type {};
template <>
struct is_kind<Flag> : std::true_type {};
template <>
struct is_kind<Tile> : std::true_type {};
template <std::size_t V, int D>
struct is_kind<Record<V, D>> : std::true_type {};
template <std::size_t N>
struct is_kind<Items<N>> : std::true_type {};
template <std::size_t N>
struct is_kind<Names<N>> : std::true_type {};

template <>
struct is_kind<Fraction> : std::true_type {};
template <std::int64_t Lo, std::int64_t Hi, std::size_t N>
struct is_kind<Wholes<Lo, Hi, N>> : std::true_type {};
template <typename Shape>
struct is_kind<Shaped<Shape>> : std::true_type {};
template <typename Shape, std::size_t N>
struct is_kind<Entries<Shape, N>> : std::true_type {};
template <typename Tags, std::size_t V, int D>
struct is_kind<Tagged<Tags, V, D>> : std::true_type {};

}  // namespace quelmar::protocol
