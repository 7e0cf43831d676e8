#pragma once

#include <optional>
#include <string_view>

#include "engine/json_util.hpp"
#include "engine/tile_pos.hpp"

// Fields of the server's records as the world takes them: a field of another type counts as
// absent, and every number is held to what the creature can hold before it is narrowed.
namespace quelmar {

// The whole number, `fallback` when absent or not a number, held between lo and hi.
int wire_int(const Json& record, std::string_view key, int fallback, int lo, int hi);

// Health as a creature shows it: a maximum of at least 1 (`max_fallback` when absent) and a
// health between 0 and that maximum (the maximum when absent).
struct WireHealth {
    int hp = 1;
    int max_hp = 1;
};
WireHealth wire_health(const Json& record, std::string_view hp_key, std::string_view max_key, int max_fallback);

// The record's "x", "y", "z" as a tile; none when one is missing, not a number or off the map.
std::optional<TilePos> wire_tile_of(const Json& record);
// A tile sent as [x, y, z]; none for anything else or off the map.
std::optional<TilePos> wire_tile_list(const Json& value);

}  // namespace quelmar
