#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

namespace quelmar {

// printf-style text, for the many numbered formats of messages and notices.
template <typename... Args>
std::string fmt(const char* format, Args... args) {
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
    std::snprintf(out.data(), out.size() + 1, format, args...);
    return out;
}

}  // namespace quelmar
