#pragma once

#include <optional>
#include <string_view>

#include "engine/json_util.hpp"
#include "net/core/protocol.hpp"

namespace quelmar {

// What the declared decoder says of a call the bot is told to send as given.
struct CallVerdict {
    bool accepted = false;
    bool reliable = true;
};

// Looks SERVICE.NAME up in a type list of declared calls (any template over the call types) and
// runs that call's own decoder on the arguments; nothing when no call of the list has the name.
template <typename List>
struct CallLookup;

template <template <typename...> class List, typename... Calls>
struct CallLookup<List<Calls...>> {
    static std::optional<CallVerdict> check(std::string_view service, std::string_view name, const Json& args) {
        std::optional<CallVerdict> verdict;
        const auto try_one = [&]<typename Call>() {
            if (!verdict && Call::INFO.service == service && Call::INFO.name == name) {
                verdict = CallVerdict{protocol::decode<Call>(args).has_value(),
                                      Call::INFO.channel == protocol::Channel::RELIABLE};
            }
        };
        (try_one.template operator()<Calls>(), ...);
        return verdict;
    }
};

}  // namespace quelmar
