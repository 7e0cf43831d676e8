#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar::test {

// What the runners read in a program's report: its lines, line patterns and sanitizer words.

std::vector<std::string> lines_of(const std::string& text);
// The last `count` lines of `text`.
std::string last_lines(const std::string& text, std::size_t count);

// A line pattern is the text a line begins with, "{n}" standing for a whole number above 0,
// "{-n}" for one below 0, "{i}" for any whole number, "{w}" for a word of lower-case letters and
// underscores, "{*}" for any text and a final "$" for the line's end.
bool line_matches(std::string_view line, std::string_view pattern);

// What the sanitizers write when they find a fault.
inline constexpr std::string_view SANITIZER_WORDS[] = {"runtime error:", "AddressSanitizer", "LeakSanitizer",
                                                       "UndefinedBehaviorSanitizer"};

}  // namespace quelmar::test
