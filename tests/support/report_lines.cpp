/*
 * Splits program output into lines and matches them against patterns with holes. line_matches
 * starts matches_here at the line's first character; that consumes one literal character or one
 * hole and calls itself on the rest.
 */
#include "support/report_lines.hpp"

#include <cctype>
#include <sstream>

namespace quelmar::test {

namespace {

// Whether `pattern` matches `line` from `at` on, to the pattern's end.
bool matches_here(std::string_view line, std::size_t at, std::string_view pattern) {
    // Text left over in the line is accepted, so "PVE a fim" also matches "PVE a fim 3"; a final
    // "$" forbids that.
    if (pattern.empty()) {
        return true;
    }
    if (pattern == "$") {
        return at == line.size();
    }
    if (pattern.starts_with("{*}")) {
        // Tries the shortest text first, even none, and lengthens it until the rest fits. The
        // line's end is included so that "{*}$" can match.
        for (std::size_t end = at; end <= line.size(); ++end) {
            if (matches_here(line, end, pattern.substr(3))) {
                return true;
            }
        }
        return false;
    }
    if (pattern.starts_with("{w}")) {
        // Takes the whole word and never gives letters back, so "{w}a" can't match "bba".
        std::size_t end = at;
        while (end < line.size() && (std::islower(static_cast<unsigned char>(line[end])) != 0 || line[end] == '_')) {
            ++end;
        }
        return end > at && matches_here(line, end, pattern.substr(3));
    }
    for (const std::string_view hole : {"{n}", "{-n}", "{i}"}) {
        if (!pattern.starts_with(hole)) {
            continue;
        }
        std::size_t end = at;
        const bool minus = end < line.size() && line[end] == '-';
        if (minus) {
            ++end;
        }
        const std::size_t digits = end;
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])) != 0) {
            ++end;
        }
        // "{n}" refuses "-5" and "000", "{-n}" refuses "5" and "-0", and "{i}" takes them all.
        if (end == digits || (hole != "{i}" && minus != (hole == "{-n}")) ||
            (hole != "{i}" && line.substr(digits, end - digits).find_first_not_of('0') == std::string_view::npos)) {
            return false;
        }
        return matches_here(line, end, pattern.substr(hole.size()));
    }
    return at < line.size() && line[at] == pattern[0] && matches_here(line, at + 1, pattern.substr(1));
}

}  // namespace

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A last line without a newline still counts, and a closing newline adds no empty line.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string last_lines(const std::string& text, std::size_t count) {
    const std::vector<std::string> lines = lines_of(text);
    std::string out;
    // The comparison keeps the unsigned subtraction from wrapping: 50 lines with a count of 40
    // start at index 10, 5 lines at 0.
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) {
        out += lines[i] + "\n";
    }
    return out;
}

bool line_matches(std::string_view line, std::string_view pattern) { return matches_here(line, 0, pattern); }

}  // namespace quelmar::test
