#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace quelmar {

using Json = nlohmann::json;

// Deeper nesting than this is refused before parsing: the parser and every later copy or
// walk recurse, and no file or call of ours nests more than a handful of levels.
inline constexpr int MAX_JSON_DEPTH = 64;

// The parsed value, or nothing with the parser's reason in *error.
std::optional<Json> parse_json(std::string_view text, std::string* error = nullptr);
// How deep arrays and objects nest in the text (strings skipped); stops counting past `limit`.
int json_depth(std::string_view text, int limit = MAX_JSON_DEPTH);

// Compact text with the keys sorted at every level; broken UTF-8 becomes U+FFFD instead of throwing.
std::string to_compact_json(const Json& value);
// The same, indented for people to read.
std::string to_pretty_json(const Json& value);

// Readers that never throw: a missing key or another kind gives the fallback. Numbers stored
// as reals (as some writers do) read as whole numbers by truncation toward zero.
std::int64_t json_int(const Json& object, std::string_view key, std::int64_t fallback = 0);
double json_real(const Json& object, std::string_view key, double fallback = 0.0);
bool json_bool(const Json& object, std::string_view key, bool fallback = false);
std::string json_text(const Json& object, std::string_view key, std::string_view fallback = "");
// The member when it is an object (or list), else an empty one.
const Json& json_object(const Json& object, std::string_view key);
const Json& json_list(const Json& object, std::string_view key);

// The same for a value already in hand.
std::int64_t as_int(const Json& value, std::int64_t fallback = 0);
double as_real(const Json& value, double fallback = 0.0);

}  // namespace quelmar
