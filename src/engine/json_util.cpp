/*
 * Wraps the JSON library so that callers get a fallback or an error text instead of an exception
 * for bad input. Text passes a nesting check before it is parsed. The typed readers then look a
 * member up through one shared helper, which turns a missing key or a non-object into null, and
 * check its kind before converting it.
 */
#include "engine/json_util.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quelmar {

// Scans without parsing: {"a":[1,"]"]} gives 2, as the bracket inside the string is skipped.
// Brackets are not matched by kind; malformed text is left for the parser to reject.
int json_depth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                // Steps over the escaped character, so an escaped quote does not end the string.
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // Stopping here returns limit + 1, enough for parse_json to refuse the text without
            // scanning the rest.
            if (deepest > limit) {
                return deepest;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::optional<Json> parse_json(std::string_view text, std::string* error) {
    if (json_depth(text) > MAX_JSON_DEPTH) {
        if (error != nullptr) {
            *error = "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
        }
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        if (error != nullptr) {
            *error = e.what();
        }
        return std::nullopt;
    }
}

std::string to_compact_json(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string to_pretty_json(const Json& value) {
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::int64_t as_int(const Json& value, std::int64_t fallback) {
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The bounds sit just inside the 64-bit range of about 9.22e18, because converting a real
        // outside that range is undefined behaviour.
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) {
            return fallback;
        }
        return static_cast<std::int64_t>(d);
    }
    return fallback;
}

double as_real(const Json& value, double fallback) {
    return value.is_number() ? value.get<double>() : fallback;
}

namespace {
// The pointer leads into object itself, so it holds only while object is alive and unchanged.
const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
}  // namespace

std::int64_t json_int(const Json& object, std::string_view key, std::int64_t fallback) {
    const Json* v = member(object, key);
    return v != nullptr ? as_int(*v, fallback) : fallback;
}

double json_real(const Json& object, std::string_view key, double fallback) {
    const Json* v = member(object, key);
    return v != nullptr ? as_real(*v, fallback) : fallback;
}

// Numbers are not taken as truth values: a stored 1 gives the fallback.
bool json_bool(const Json& object, std::string_view key, bool fallback) {
    const Json* v = member(object, key);
    return v != nullptr && v->is_boolean() ? v->get<bool>() : fallback;
}

std::string json_text(const Json& object, std::string_view key, std::string_view fallback) {
    const Json* v = member(object, key);
    return v != nullptr && v->is_string() ? v->get<std::string>() : std::string(fallback);
}

}  // namespace quelmar

namespace quelmar {

// Returns a reference into object or to a shared empty value, which is static so that it outlives
// the call. Lookups can therefore be nested without checks, as long as the outer value stays
// alive.
const Json& json_object(const Json& object, std::string_view key) {
    static const Json EMPTY = Json::object();
    const Json* v = member(object, key);
    return v != nullptr && v->is_object() ? *v : EMPTY;
}

// A missing list can be looped over directly, with no iterations.
const Json& json_list(const Json& object, std::string_view key) {
    static const Json EMPTY = Json::array();
    const Json* v = member(object, key);
    return v != nullptr && v->is_array() ? *v : EMPTY;
}

}  // namespace quelmar
