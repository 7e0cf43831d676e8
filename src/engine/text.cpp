/*
 * Measures, cuts, checks, cleans and folds UTF-8 text held as plain bytes, keeping no state
 * between calls. Counting, cutting and the two control-character filters step through text with
 * one lenient decoder that accepts malformed bytes, while the validity check decodes strictly by
 * itself. Case changes and search folding know ASCII and the two-byte letters that start with C3;
 * other bytes pass through unchanged.
 */
#include "engine/text.hpp"

namespace quelmar {

namespace {
bool is_continuation(unsigned char c) { return (c & 0xC0u) == 0x80u; }

// Bytes taken by the code point that starts at text[i]; stray bytes count as one.
std::size_t sequence_length(std::string_view text, std::size_t i) {
    // Needs i < text.size(). The result is at least 1, which is what keeps the loops built on it
    // moving forward.
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t len = 1;
    if (lead >= 0xF0u) {
        len = 4;
    } else if (lead >= 0xE0u) {
        len = 3;
    } else if (lead >= 0xC0u) {
        len = 2;
    }
    std::size_t taken = 1;
    // Stops early at the end of the text or at a byte that is no continuation, so a broken
    // sequence never swallows its neighbour: E2 82 followed by 'A' takes 2 bytes, and 'A' is then
    // read on its own.
    while (taken < len && i + taken < text.size() && is_continuation(static_cast<unsigned char>(text[i + taken]))) {
        ++taken;
    }
    return taken;
}
}  // namespace

std::size_t utf8_length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += sequence_length(text, i)) {
        ++count;
    }
    return count;
}

// Cuts only where a sequence ends, by the same steps utf8_length counts, so the result measures at
// most `count`. A shorter text comes back whole.
std::string utf8_cut(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) {
        i += sequence_length(text, i);
    }
    return std::string(text.substr(0, i));
}

// Works byte by byte, which cannot damage multi-byte characters because their bytes are all 0x80
// or above. For the same reason the two-byte controls U+0080..U+009F stay in; remove_control_chars
// drops those too.
std::string strip_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
        }
    }
    return out;
}

bool utf8_valid(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (lead < 0x80u) {
            ++i;
            continue;
        }
        // C0 and C1 could only start overlong forms of ASCII, and F5 and above would pass
        // U+10FFFF, so neither is accepted as a lead byte.
        if (lead >= 0xC2u && lead <= 0xDFu) {
            len = 2;
            cp = lead & 0x1Fu;
        } else if (lead >= 0xE0u && lead <= 0xEFu) {
            len = 3;
            cp = lead & 0x0Fu;
        } else if (lead >= 0xF0u && lead <= 0xF4u) {
            len = 4;
            cp = lead & 0x07u;
        } else {
            return false;
        }
        // Must come before the loop below, which reads text[i + k] without a bounds check of its
        // own.
        if (i + len > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (!is_continuation(c)) {
                return false;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6u) | (c & 0x3Fu);
        }
        // A value that fits a shorter form is rejected: E0 80 AF decodes to 0x2F, below 0x800.
        // Two-byte forms need no test, since lead C2 already gives at least 0x80. Surrogates are
        // refused as well.
        const bool overlong = (len == 3 && cp < 0x800u) || (len == 4 && cp < 0x10000u);
        if (overlong || (cp >= 0xD800u && cp <= 0xDFFFu) || cp > 0x10FFFFu) {
            return false;
        }
        i += len;
    }
    return true;
}

namespace {

// Calls `keep` with each character that is not a control character, `control` with the others.
template <typename Keep, typename Control>
void split_controls(std::string_view text, Keep keep, Control control) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = sequence_length(text, i);
        const auto lead = static_cast<unsigned char>(text[i]);
        const bool c0 = len == 1 && (lead < 0x20u || lead == 0x7Fu);
        // A len of 2 means text[i + 1] exists and is a continuation byte, so only the upper bound
        // is tested. C2 85 is a control; C2 A0, the no-break space, is kept.
        const bool c1 = len == 2 && lead == 0xC2u && static_cast<unsigned char>(text[i + 1]) <= 0x9Fu;
        if (c0 || c1) {
            control();
        } else {
            keep(text.substr(i, len));
        }
        i += len;
    }
}

}  // namespace

std::string remove_control_chars(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    split_controls(text, [&](std::string_view c) { out += c; }, [] {});
    return out;
}

// Puts one space for each control character, not for each byte, so C2 85 becomes a single space
// and the words around it stay apart.
std::string blank_control_chars(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    split_controls(text, [&](std::string_view c) { out += c; }, [&] { out += ' '; });
    return out;
}

// Picks the shortest form for the value and appends to `out`, keeping what is there. 0x20AC takes
// three bytes: E2 82 AC.
void utf8_append(std::string& out, std::uint32_t cp) {
    if (cp < 0x80u) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800u) {
        out += static_cast<char>(0xC0u | (cp >> 6u));
        out += static_cast<char>(0x80u | (cp & 0x3Fu));
    } else if (cp < 0x10000u) {
        out += static_cast<char>(0xE0u | (cp >> 12u));
        out += static_cast<char>(0x80u | ((cp >> 6u) & 0x3Fu));
        out += static_cast<char>(0x80u | (cp & 0x3Fu));
    } else {
        out += static_cast<char>(0xF0u | (cp >> 18u));
        out += static_cast<char>(0x80u | ((cp >> 12u) & 0x3Fu));
        out += static_cast<char>(0x80u | ((cp >> 6u) & 0x3Fu));
        out += static_cast<char>(0x80u | (cp & 0x3Fu));
    }
}

// The result points into the caller's bytes and is valid only as long as they are. A text of
// nothing but blanks gives an empty view.
std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string to_lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c + 32);
        } else if (c == 0xC3u && i + 1 < text.size()) {
            // U+00C0..U+00DE live at C3 80..C3 9E; lower case is 0x20 further, except U+00D7 (×).
            const auto next = static_cast<unsigned char>(text[i + 1]);
            out += static_cast<char>(c);
            // É, C3 89, becomes C3 A9. The lead byte stays the same, so the result has as many
            // bytes as the input.
            out += static_cast<char>((next >= 0x80u && next <= 0x9Eu && next != 0x97u) ? next + 0x20u : next);
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string to_upper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 32);
        } else if (c == 0xC3u && i + 1 < text.size()) {
            // U+00E0..U+00FE sit 0x20 above their capitals, except U+00F7 (÷); ß and ÿ stay.
            const auto next = static_cast<unsigned char>(text[i + 1]);
            out += static_cast<char>(c);
            // The range leaves out ß (C3 9F) just below it and ÿ (C3 BF) just above it, as neither
            // has a capital in this block.
            out += static_cast<char>((next >= 0xA0u && next <= 0xBEu && next != 0xB7u) ? next - 0x20u : next);
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Lowers the case first, so the table below needs no capitals: "É" becomes "é" and then "e".
// Folding turns two bytes into one, so positions in the result do not match positions in `text`.
std::string fold_for_search(std::string_view text) {
    const std::string lower = to_lower(text);
    std::string out;
    out.reserve(lower.size());
    for (std::size_t i = 0; i < lower.size(); ++i) {
        const auto c = static_cast<unsigned char>(lower[i]);
        if (c != 0xC3u || i + 1 >= lower.size()) {
            out += static_cast<char>(c);
            continue;
        }
        // The lower-case Latin-1 letters sit at C3 A0..C3 BF.
        const auto next = static_cast<unsigned char>(lower[i + 1]);
        // Stays 0 for a letter without a plain form here, such as ñ, whose two bytes are then
        // copied as they are.
        char plain = 0;
        if (next >= 0xA0u && next <= 0xA4u) {
            plain = 'a';
        } else if (next == 0xA9u || next == 0xAAu) {
            plain = 'e';
        } else if (next == 0xADu) {
            plain = 'i';
        } else if (next >= 0xB3u && next <= 0xB5u) {
            plain = 'o';
        } else if (next == 0xBAu || next == 0xBCu) {
            plain = 'u';
        } else if (next == 0xA7u) {
            plain = 'c';
        }
        if (plain != 0) {
            out += plain;
        } else {
            out += static_cast<char>(c);
            out += static_cast<char>(next);
        }
        ++i;
    }
    return out;
}

}  // namespace quelmar
