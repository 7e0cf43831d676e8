#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_util.hpp"
#include "engine/tile_pos.hpp"

namespace quelmar {

// A remote call: the service object it is addressed to, the call's name and its positional
// arguments (a JSON array of whole numbers, reals, booleans, texts, lists, records with text
// keys and tiles).
struct RpcCall {
    std::string service;
    std::string name;
    Json args = Json::array();
};

// A tile travels as its own kind (a MessagePack extension), not as a list that could be mistaken for one.
Json tile_arg(const TilePos& tile);
std::optional<TilePos> read_tile(const Json& arg);

// Limits the decoder holds hostile input to.
struct RpcLimits {
    // A hero who has walked the whole world saves about 240 KB, most of it fog cells.
    std::size_t max_bytes = 1024 * 1024;
    int max_depth = 32;
    // Keys count as elements: a hero record at its cap is about twice its values.
    std::size_t max_elements = 262144;
};

std::vector<std::uint8_t> encode_call(const RpcCall& call);
// The call, or nothing when the bytes are not a well-formed call within the limits (*error says why).
std::optional<RpcCall> decode_call(const std::uint8_t* data, std::size_t size, const RpcLimits& limits = {},
                                   std::string* error = nullptr);

}  // namespace quelmar
