/*
 * Turns settings text into ordered sections of typed values and back. Parsing goes line by line;
 * the value parsers share a cursor, i, which moves past what was read, and an empty optional makes
 * the whole line be skipped. The writer uses the same escapes that the string parser reads.
 * Lookups are linear searches by name, and the typed readers go through get, which gives null for
 * a missing section or key.
 */
#include "engine/config_file.hpp"

#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>

#include "engine/files.hpp"
#include "engine/text.hpp"

namespace quelmar {

namespace {

void skip_spaces(std::string_view text, std::size_t& i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
}

// Declared ahead because parse_list and parse_value call each other.
std::optional<ConfigValue> parse_value(std::string_view text, std::size_t& i, int depth);

// Expects i on the opening quote and leaves it just past the closing one. An escape other than the
// four below, or a missing closing quote, makes the value unreadable.
std::optional<ConfigValue> parse_string(std::string_view text, std::size_t& i) {
    std::string out;
    ++i;  // opening quote
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '"') {
            return ConfigValue(std::move(out));
        }
        if (c == '\\') {
            // A backslash at the very end has nothing to escape, and the next read would run past
            // the text.
            if (i >= text.size()) {
                return std::nullopt;
            }
            const char e = text[i++];
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                default: return std::nullopt;
            }
        } else {
            out += c;
        }
    }
    return std::nullopt;
}

// Expects i on '[' and leaves it just past the matching ']'. One unreadable item fails the whole
// list.
std::optional<ConfigValue> parse_list(std::string_view text, std::size_t& i, int depth) {
    ConfigList items;
    ++i;  // '['
    skip_spaces(text, i);
    // The empty list needs its own test, since parse_value would look for an item and fail on ']'.
    if (i < text.size() && text[i] == ']') {
        ++i;
        return ConfigValue(std::move(items));
    }
    while (i < text.size()) {
        auto item = parse_value(text, i, depth + 1);
        if (!item) {
            return std::nullopt;
        }
        items.push_back(std::move(*item));
        skip_spaces(text, i);
        // A comma demands another item: in "[1, 2,]" the next parse_value meets ']' and the list
        // is refused.
        if (i < text.size() && text[i] == ',') {
            ++i;
            skip_spaces(text, i);
            continue;
        }
        if (i < text.size() && text[i] == ']') {
            ++i;
            return ConfigValue(std::move(items));
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// Gathers the run of characters a number may hold, then lets from_chars judge it. The whole token
// must be consumed, so "1-2" is refused, and so is "+5", as from_chars takes no leading plus. i
// moves only on success.
std::optional<ConfigValue> parse_number(std::string_view text, std::size_t& i) {
    std::size_t end = i;
    bool real = false;
    while (end < text.size()) {
        const char c = text[end];
        // A point or exponent decides the kind: "87" is whole, "87.0" and "1e3" are real.
        if (c == '.' || c == 'e' || c == 'E') {
            real = true;
        } else if (!(c >= '0' && c <= '9') && c != '-' && c != '+') {
            break;
        }
        ++end;
    }
    const std::string_view token = text.substr(i, end - i);
    // Unquoted words such as "yes" end here, with no character taken.
    if (token.empty()) {
        return std::nullopt;
    }
    if (!real) {
        std::int64_t v = 0;
        const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
        // A whole number too large for 64 bits is refused, not turned into a real.
        if (ec != std::errc() || ptr != token.data() + token.size()) {
            return std::nullopt;
        }
        i = end;
        return ConfigValue(v);
    }
    double d = 0.0;
    const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), d);
    if (ec != std::errc() || ptr != token.data() + token.size() || !std::isfinite(d)) {
        return std::nullopt;
    }
    i = end;
    return ConfigValue(d);
}

// Chooses the parser by the first character after blanks. Depth is 0 for the value of a key and
// grows by one with each list around an item; beyond 16 the value is refused, which bounds the
// recursion.
std::optional<ConfigValue> parse_value(std::string_view text, std::size_t& i, int depth) {
    constexpr int MAX_DEPTH = 16;
    skip_spaces(text, i);
    if (i >= text.size() || depth > MAX_DEPTH) {
        return std::nullopt;
    }
    const char c = text[i];
    if (c == '"') {
        return parse_string(text, i);
    }
    if (c == '[') {
        return parse_list(text, i, depth);
    }
    // Only the start is matched: "truest" yields true and leaves "st", which the caller then
    // rejects as leftover text.
    if (text.substr(i).starts_with("true")) {
        i += 4;
        return ConfigValue(true);
    }
    if (text.substr(i).starts_with("false")) {
        i += 5;
        return ConfigValue(false);
    }
    return parse_number(text, i);
}

void write_value(std::string& out, const ConfigValue& v) {
    switch (v.kind) {
        case ConfigValue::Kind::BOOL:
            out += v.boolean ? "true" : "false";
            break;
        case ConfigValue::Kind::INT:
            out += std::to_string(v.integer);
            break;
        case ConfigValue::Kind::REAL: {
            char buffer[64];
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // double.
            const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v.real);
            std::string number(buffer, ec == std::errc() ? ptr : buffer);
            // Keep the kind: a real always shows a point or an exponent.
            if (number.find_first_of(".eEn") == std::string::npos) {
                // A real 2.0 prints as "2", which would load again as INT; this makes it "2.0".
                number += ".0";
            }
            out += number;
            break;
        }
        case ConfigValue::Kind::TEXT:
            out += '"';
            // Newlines have to be escaped because parse splits the text into lines before it looks
            // at quotes.
            for (const char c : v.text) {
                switch (c) {
                    case '\n': out += "\\n"; break;
                    case '\t': out += "\\t"; break;
                    case '"': out += "\\\""; break;
                    case '\\': out += "\\\\"; break;
                    default: out += c;
                }
            }
            out += '"';
            break;
        case ConfigValue::Kind::LIST:
            out += '[';
            for (std::size_t k = 0; k < v.list.size(); ++k) {
                if (k > 0) {
                    out += ", ";
                }
                write_value(out, v.list[k]);
            }
            out += ']';
            break;
    }
}

// parse cuts the key at the first '=' and trims it, so what this catches there is an empty key,
// brackets, quotes and inner blanks, as in "my key".
bool valid_key(std::string_view key) {
    if (key.empty()) {
        return false;
    }
    for (const char c : key) {
        if (c == '=' || c == '[' || c == ']' || c == '"' || c == ' ' || c == '\t' || c == '\n') {
            return false;
        }
    }
    return true;
}

}  // namespace

// Kinds must match first, so INT 1 and REAL 1.0 differ although get_real reads both as 1.0. Only
// the field for that kind is compared; lists compare item by item through this operator.
bool ConfigValue::operator==(const ConfigValue& other) const {
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
        case Kind::BOOL: return boolean == other.boolean;
        case Kind::INT: return integer == other.integer;
        case Kind::REAL: return real == other.real;
        case Kind::TEXT: return text == other.text;
        case Kind::LIST: return list == other.list;
    }
    return false;
}

// The old contents go first, whatever the new text holds. Keys before the first header land in a
// section with an empty name. When a key is repeated in a section, the last readable value wins.
void ConfigFile::parse(std::string_view text, std::string_view source) {
    _sections.clear();
    std::string current;
    int line_number = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        const std::string_view raw = text.substr(0, nl);
        // The last line may lack a newline: raw then takes all that is left, and emptying the text
        // ends the loop.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++line_number;
        const std::string_view line = trim(raw);
        // Comments take a whole line. After a value, '#' or ';' counts as leftover text and the
        // line is refused.
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        auto warn = [&](const char* why) {
            std::cerr << source << ":" << line_number << ": " << why << ", line skipped\n";
        };
        if (line.front() == '[') {
            // A blank name is as unreadable as a missing bracket: a nameless section would be
            // written without a header and its keys would join the section before it.
            const std::string_view name = line.back() == ']' ? trim(line.substr(1, line.size() - 2)) : "";
            if (name.empty()) {
                warn("unreadable section header");
                continue;
            }
            current = std::string(name);
            // A repeated header continues the section already there, so a name is held once.
            if (find_section(current) == nullptr) {
                _sections.push_back(Section{current, {}});
            }
            continue;
        }
        // Splitting at the first '=' leaves later ones to the value, as in name="a=b".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            warn("no '=' in line");
            continue;
        }
        const std::string_view key = trim(line.substr(0, eq));
        if (!valid_key(key)) {
            warn("unreadable key");
            continue;
        }
        std::size_t pos = eq + 1;
        auto value = parse_value(line, pos, 0);
        skip_spaces(line, pos);
        // The value must reach the end of the line: "8 apples" parses as 8 but stops early and is
        // skipped.
        if (!value || pos != line.size()) {
            warn("unreadable value");
            continue;
        }
        set(current, key, std::move(*value));
    }
}

std::string ConfigFile::to_text() const {
    std::string out;
    // Keys outside any section only read back as such above the first header.
    std::vector<const Section*> order;
    // The pointers in order stay valid because _sections does not change during this call.
    for (const Section& section : _sections) {
        if (section.name.empty()) {
            order.insert(order.begin(), &section);
        } else {
            order.push_back(&section);
        }
    }
    for (const Section* entry : order) {
        const Section& section = *entry;
        // Sections without keys are not written, so they are gone after a save and load.
        if (section.entries.empty()) {
            continue;
        }
        // Puts a blank line between sections but none at the top.
        if (!out.empty()) {
            out += '\n';
        }
        if (!section.name.empty()) {
            out += "[" + section.name + "]\n";
        }
        for (const auto& [key, value] : section.entries) {
            out += key;
            out += '=';
            write_value(out, value);
            out += '\n';
        }
    }
    return out;
}

// A failed read drops the old contents. Lines skipped by parse are only warned about and still
// count as success.
std::string ConfigFile::load(const std::filesystem::path& path) {
    std::string error;
    const auto text = read_file(path, &error);
    if (!text) {
        _sections.clear();
        return error;
    }
    parse(*text, path.string());
    return "";
}

std::string ConfigFile::save(const std::filesystem::path& path) const {
    return write_file_atomic(path, to_text());
}

ConfigFile::Section* ConfigFile::find_section(std::string_view name) {
    for (Section& s : _sections) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

// Shares the one search; casting const away is sound here as the search changes nothing.
const ConfigFile::Section* ConfigFile::find_section(std::string_view name) const {
    return const_cast<ConfigFile*>(this)->find_section(name);
}

bool ConfigFile::has(std::string_view section, std::string_view key) const { return get(section, key) != nullptr; }

// Creates the section if needed. An existing key is replaced in place and keeps its position; a
// new one goes last.
void ConfigFile::set(std::string_view section, std::string_view key, ConfigValue value) {
    Section* s = find_section(section);
    if (s == nullptr) {
        _sections.push_back(Section{std::string(section), {}});
        s = &_sections.back();
    }
    for (auto& [k, v] : s->entries) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    s->entries.emplace_back(std::string(key), std::move(value));
}

// Does nothing if the section or key is missing. A section that loses its last key stays in
// sections().
void ConfigFile::erase(std::string_view section, std::string_view key) {
    if (Section* s = find_section(section)) {
        std::erase_if(s->entries, [key](const auto& entry) { return entry.first == key; });
    }
}

// The pointer leads into this object's own storage, so don't hold it across set, erase, parse,
// load or clear.
const ConfigValue* ConfigFile::get(std::string_view section, std::string_view key) const {
    if (const Section* s = find_section(section)) {
        for (const auto& [k, v] : s->entries) {
            if (k == key) {
                return &v;
            }
        }
    }
    return nullptr;
}

bool ConfigFile::get_bool(std::string_view section, std::string_view key, bool fallback) const {
    const ConfigValue* v = get(section, key);
    return v != nullptr && v->kind == ConfigValue::Kind::BOOL ? v->boolean : fallback;
}

// A real is not rounded: a stored 3.0 gives the fallback.
std::int64_t ConfigFile::get_int(std::string_view section, std::string_view key, std::int64_t fallback) const {
    const ConfigValue* v = get(section, key);
    return v != nullptr && v->kind == ConfigValue::Kind::INT ? v->integer : fallback;
}

// The one typed reader that converts: music_volume=1 is stored as INT and reads as 1.0.
double ConfigFile::get_real(std::string_view section, std::string_view key, double fallback) const {
    const ConfigValue* v = get(section, key);
    if (v == nullptr) {
        return fallback;
    }
    if (v->kind == ConfigValue::Kind::REAL) {
        return v->real;
    }
    return v->kind == ConfigValue::Kind::INT ? static_cast<double>(v->integer) : fallback;
}

std::string ConfigFile::get_text(std::string_view section, std::string_view key, std::string_view fallback) const {
    const ConfigValue* v = get(section, key);
    return v != nullptr && v->kind == ConfigValue::Kind::TEXT ? v->text : std::string(fallback);
}

// A missing key and a stored empty list look alike here; has tells them apart.
ConfigList ConfigFile::get_list(std::string_view section, std::string_view key) const {
    const ConfigValue* v = get(section, key);
    return v != nullptr && v->kind == ConfigValue::Kind::LIST ? v->list : ConfigList{};
}

// Includes sections without keys, and "" when keys were set outside any section.
std::vector<std::string> ConfigFile::sections() const {
    std::vector<std::string> out;
    for (const Section& s : _sections) {
        out.push_back(s.name);
    }
    return out;
}

// An unknown section gives an empty result, just like one without keys.
std::vector<std::string> ConfigFile::keys(std::string_view section) const {
    std::vector<std::string> out;
    if (const Section* s = find_section(section)) {
        for (const auto& entry : s->entries) {
            out.push_back(entry.first);
        }
    }
    return out;
}

}  // namespace quelmar
