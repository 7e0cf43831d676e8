#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace quelmar {

// Number of code points in UTF-8 text (a broken byte counts as one).
std::size_t utf8_length(std::string_view text);
// The first `count` code points, never splitting a character.
std::string utf8_cut(std::string_view text, std::size_t count);
// Lower-cases ASCII and the Latin-1 letters (À..Þ, but not ×), leaving other text as it is.
std::string to_lower(std::string_view text);
// Upper case of ASCII and the Latin-1 letters ("à" -> "À", "ç" -> "Ç"); the rest kept.
std::string to_upper(std::string_view text);
// Lower-cased, then the accented letters of Portuguese as their plain letters (á à â ã ä, é ê,
// í, ó ô õ, ú ü, ç): what a search compares, so "pocao" finds "Poção".
std::string fold_for_search(std::string_view text);
// Without the blanks (space, tab, carriage return, line feed) at either end.
std::string_view trim(std::string_view text);
// Without the control characters (below space, and DEL): text from outside may not forge log
// lines or carry a NUL into a C string.
std::string strip_controls(std::string_view text);
// Whether the bytes are well-formed UTF-8 (no stray, overlong, surrogate or out-of-range
// sequences).
bool utf8_valid(std::string_view text);
// Valid UTF-8 without the control characters C0, DEL and C1 (U+0080 to U+009F): names from
// outside, which travel and are logged as one line.
std::string remove_control_chars(std::string_view text);
// The same text with every control character (C0, DEL, C1) turned into a blank.
std::string blank_control_chars(std::string_view text);
// Appends the UTF-8 bytes of one code point.
void utf8_append(std::string& out, std::uint32_t code_point);

// The number that is the whole text, or nothing (no blanks, signs only where the type has them).
template <typename T>
std::optional<T> parse_number(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace quelmar
