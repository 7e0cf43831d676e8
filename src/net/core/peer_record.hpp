/*
 * Plain per-peer state with starting values, read when deciding who sees whom and what they are
 * told.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/json_util.hpp"
#include "engine/tile_pos.hpp"

namespace quelmar {

// The server's entry for one logged-in peer.
struct PeerRecord {
    std::string acc;
    std::string name;
    // While false, the peer is skipped as another's neighbour and as a chat listener.
    bool in_world = false;
    std::string cls = "guerreiro";
    std::int64_t level = 1;
    TilePos pos{0, 0, 7};
    int dir = 2;
    std::int64_t hp = 100;
    std::int64_t max_hp = 100;
    Json app = Json::object();
    std::string guild;
    int skull = 0;
    double white_until = 0.0;
    std::map<int, double> attacked;
    std::optional<int> trade_from;
};

}  // namespace quelmar
