#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/json_util.hpp"
#include "net/core/kinds.hpp"

// The online calls, each declared once in its service's calls header: its service, name,
// direction, channel, who may send it, and its arguments in wire order with their bounded kinds
// and names. The wire stays MessagePack positional arrays; a call's one decoder turns them into
// its struct or refuses the call, naming the field and the rule, before any handler runs, and
// senders build the same struct, so the two sides cannot disagree about a call.
namespace quelmar::protocol {

enum class Direction { TO_SERVER, TO_CLIENT };
// Sequenced: unreliable, and never delivered after a newer one. Only the two move calls.
enum class Channel { RELIABLE, SEQUENCED };
// Who may send a call to the server: anyone (the login), a logged-in peer, or a logged-in peer
// that has not entered the world yet (the entry, once per login).
enum class Gate { ANYONE, LOGGED_IN, ENTERING };

struct CallInfo {
    std::string_view service;
    std::string_view name;
    Direction direction;
    Channel channel = Channel::RELIABLE;
    Gate gate = Gate::LOGGED_IN;
};

constexpr Direction UP = Direction::TO_SERVER;
constexpr Direction DOWN = Direction::TO_CLIENT;

// A decoded call, or why it was refused.
template <typename Call>
struct Decoded {
    std::optional<Call> call;
    std::string why;
};

template <typename Call>
constexpr std::size_t field_count() {
    return std::tuple_size_v<decltype(std::declval<Call&>().fields())>;
}

// The call's struct from its arguments, or the refusal: "<field> <rule>".
template <typename Call>
Decoded<Call> decode_checked(const Json& args) {
    static_assert(Call::FIELDS.size() == field_count<Call>(), "every field of a call has a name");
    Decoded<Call> out;
    if (!args.is_array()) {
        out.why = "argumentos não são lista";
        return out;
    }
    Call call;
    std::size_t i = 0;
    std::size_t field = 0;
    std::string why;
    std::apply(
        [&](auto&... f) {
            (([&] {
                 if (!why.empty()) {
                     return;
                 }
                 using Kind = std::remove_cvref_t<decltype(f)>;
                 if (std::string rule = Kind::read(args, i, f); !rule.empty()) {
                     why = std::string(Call::FIELDS[field]) + " " + rule;
                 }
                 ++field;
             }()),
             ...);
        },
        call.fields());
    if (!why.empty()) {
        out.why = std::move(why);
        return out;
    }
    if (i != args.size()) {
        out.why = "argumentos a mais (" + std::to_string(args.size()) + ")";
        return out;
    }
    out.call = std::move(call);
    return out;
}

template <typename Call>
std::optional<Call> decode(const Json& args) {
    return decode_checked<Call>(args).call;
}

template <typename Call>
Json encode(const Call& call) {
    Json args = Json::array();
    std::apply([&](const auto&... field) { (field.write(args), ...); }, call.fields());
    return args;
}

// A kind whose value is a record or list as it travels.
template <typename Kind>
concept HoldsJson = requires(Kind& kind) {
    { kind.value } -> std::same_as<Json&>;
};

// The same for a call built only to be sent: its records and lists are moved onto the wire,
// not copied (a friends answer or a party's record is hundreds of values).
template <typename Call>
    requires(!std::is_lvalue_reference_v<Call>)
Json encode(Call&& call) {
    Json args = Json::array();
    std::apply(
        [&](auto&... field) {
            (
                [&] {
                    if constexpr (HoldsJson<std::remove_cvref_t<decltype(field)>>) {
                        args.push_back(std::move(field.value));
                    } else {
                        field.write(args);
                    }
                }(),
                ...);
        },
        call.fields());
    return args;
}

// Paying calls: the client took gold or goods from its hero before it sent the call, so the
// server runs it only once a save reflecting that has arrived. A call with an action word
// names its paying actions; the others run at once.
template <typename Call>
bool pays(const Call& call) {
    if constexpr (requires { Call::PAYING_ACTIONS; }) {
        for (const std::string_view action : Call::PAYING_ACTIONS) {
            if (call.action.value == action) {
                return true;
            }
        }
        return false;
    } else if constexpr (requires { Call::PAYS; }) {
        return Call::PAYS;
    } else {
        return false;
    }
}

// Hand-overs: a server call whose goods the client applies to its hero, and which stays on the
// server's books until a save reflecting it arrives.
template <typename Call>
constexpr bool hands_over() {
    if constexpr (requires { Call::HANDS_OVER; }) {
        return Call::HANDS_OVER;
    } else {
        return false;
    }
}

// A list of declared calls.
template <typename... Calls>
struct CallList {};

template <typename... Lists>
struct concat_lists;
template <>
struct concat_lists<> {
    using type = CallList<>;
};
template <typename... A>
struct concat_lists<CallList<A...>> {
    using type = CallList<A...>;
};
template <typename... A, typename... B, typename... Rest>
struct concat_lists<CallList<A...>, CallList<B...>, Rest...> {
    using type = typename concat_lists<CallList<A..., B...>, Rest...>::type;
};

// Runs f.template operator()<Call>() for every call of the list.
template <typename... Calls, typename F>
void for_each_call(CallList<Calls...>, F&& f) {
    (f.template operator()<Calls>(), ...);
}

template <typename Call>
constexpr bool fields_are_kinds() {
    using Tuple = std::remove_cvref_t<decltype(std::declval<Call&>().fields())>;
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return (is_kind<std::remove_cvref_t<std::tuple_element_t<I, Tuple>>>::value && ...);
    }(std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

template <typename... Calls>
constexpr bool all_fields_are_kinds(CallList<Calls...>) {
    return (fields_are_kinds<Calls>() && ...);
}

template <typename... Calls>
constexpr bool names_are_unique(CallList<Calls...>) {
    constexpr std::array<std::pair<std::string_view, std::string_view>, sizeof...(Calls)> names{
        std::pair{Calls::INFO.service, Calls::INFO.name}...};
    for (std::size_t a = 0; a < names.size(); ++a) {
        for (std::size_t b = a + 1; b < names.size(); ++b) {
            if (names[a].second == names[b].second) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace quelmar::protocol
