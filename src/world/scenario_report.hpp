#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace quelmar {

// A scenario's report line, flushed at once so that a run cut short keeps every line it reached.
inline void report_line(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

inline std::string report_bool(bool value) { return value ? "true" : "false"; }

// "[a, b, c]".
inline std::string report_list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (const std::string& item : items) {
        out += (out.size() > 1 ? ", " : "") + item;
    }
    return out + "]";
}

}  // namespace quelmar
