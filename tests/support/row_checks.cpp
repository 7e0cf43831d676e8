/*
 * Lets a test search a finished row's output and read numbers from it, reporting through
 * GoogleTest. The checks add non-fatal failures, so the test goes on after one. They look the role
 * up with at(), which throws for a client that never started, as it has no output.
 */
#include "support/row_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "support/report_lines.hpp"

namespace quelmar::test {

namespace {

constexpr std::size_t SHOWN_LINES = 40;

// The whole number after "<key>=" standing at the line's start or after a blank or "(", or nothing.
std::optional<long long> number_after(const std::string& line, const std::string& key) {
    const std::string wanted = key + "=";
    // For key "v" in "lv=3 v=7", the find at index 1 follows an "l" and is skipped; the one at
    // index 5 follows a blank and gives 7.
    for (std::size_t at = line.find(wanted); at != std::string::npos; at = line.find(wanted, at + 1)) {
        if (at > 0 && line[at - 1] != ' ' && line[at - 1] != '(') {
            continue;
        }
        std::size_t end = at + wanted.size();
        const std::size_t begin = end;
        if (end < line.size() && line[end] == '-') {
            ++end;
        }
        const std::size_t digits = end;
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])) != 0) {
            ++end;
        }
        // A key without digits after it is passed over and the search goes on. Reading stops at
        // the first non-digit, so "x=12.5" gives 12; a number too large for long long makes stoll
        // throw.
        if (end > digits) {
            return std::stoll(line.substr(begin, end - begin));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> line_of(const std::string& out, const std::string& pattern) {
    for (const std::string& line : lines_of(out)) {
        if (line_matches(line, pattern)) {
            return line;
        }
    }
    return std::nullopt;
}

void expect_in_order(const ClientRowRun& run, const std::string& role, const std::vector<std::string>& patterns) {
    const std::vector<std::string> lines = lines_of(run.out.at(role));
    auto at = lines.begin();
    for (const std::string& pattern : patterns) {
        at = std::find_if(at, lines.end(), [&](const std::string& line) { return line_matches(line, pattern); });
        if (at == lines.end()) {
            // Patterns after the missing one aren't tried, as there is no place left to search
            // from.
            ADD_FAILURE() << role << " never printed " << pattern << " (in this order)\n"
                          << last_lines(run.out.at(role), SHOWN_LINES);
            return;
        }
        // Steps past the matched line, so the same pattern given twice needs two lines.
        ++at;
    }
}

long long value_in(const ClientRowRun& run, const std::string& role, const std::string& pattern, const std::string& key) {
    const std::optional<std::string> line = line_of(run.out.at(role), pattern);
    if (!line) {
        ADD_FAILURE() << role << " never printed " << pattern << "\n" << last_lines(run.out.at(role), SHOWN_LINES);
        // 0 can also be a real value; only the recorded failure tells them apart.
        return 0;
    }
    const std::optional<long long> value = number_after(*line, key);
    if (!value) {
        ADD_FAILURE() << role << ": no " << key << "= in " << *line;
        return 0;
    }
    return *value;
}

long long growth(const ClientRowRun& run, const std::string& role, const std::string& from, const std::string& to,
                 const std::string& key) {
    // Going from "ouro=100" to "ouro=160" gives 60. Each side reads the first line matching its
    // pattern, so the two patterns must tell the lines apart.
    return value_in(run, role, to, key) - value_in(run, role, from, key);
}

}  // namespace quelmar::test
