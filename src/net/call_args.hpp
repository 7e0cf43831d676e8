#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/json_util.hpp"

namespace quelmar {

// Readers of a remote call's positional arguments. A missing argument or one of another kind
// reads as the fallback, so a malformed call can never throw inside a handler.
inline std::int64_t arg_int(const Json& args, std::size_t i, std::int64_t fallback = 0) {
    return i < args.size() ? as_int(args[i], fallback) : fallback;
}

inline std::string arg_text(const Json& args, std::size_t i) {
    return i < args.size() && args[i].is_string() ? args[i].get<std::string>() : std::string();
}

inline bool arg_bool(const Json& args, std::size_t i) {
    return i < args.size() && args[i].is_boolean() && args[i].get<bool>();
}

inline const Json& arg_object(const Json& args, std::size_t i) {
    static const Json EMPTY = Json::object();
    return i < args.size() && args[i].is_object() ? args[i] : EMPTY;
}

inline const Json& arg_list(const Json& args, std::size_t i) {
    static const Json EMPTY = Json::array();
    return i < args.size() && args[i].is_array() ? args[i] : EMPTY;
}

}  // namespace quelmar
