#pragma once

#include <array>
#include <string_view>
#include <tuple>

#include "net/core/protocol.hpp"

// The calls of the monsters the server simulates.
namespace quelmar::protocol {

struct Hit {
    static constexpr CallInfo INFO{"Pve", "c_hit", UP};
    static constexpr std::array<std::string_view, 2> FIELDS{"sid", "dmg"};
    Peer sid;
    SignedVital dmg;
    auto fields() { return std::tie(sid, dmg); }
    auto fields() const { return std::tie(sid, dmg); }
};

using PveCalls = CallList<Hit>;

}  // namespace quelmar::protocol
