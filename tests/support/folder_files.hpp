#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "engine/files.hpp"

namespace quelmar::test {

// Every file of a folder with its bytes, to compare a folder before and after.
inline std::map<std::string, std::string> folder_files(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        files[entry.path().filename().string()] = read_file(entry.path()).value_or("<ilegível>");
    }
    return files;
}

// A folder from one run of bytes: files, each a name and its bytes, both ended by a zero byte.
// Names are taken from `names` (an unknown one picks by its length), so a fuzzer composes
// folders, not paths.
inline std::map<std::string, std::string> folder_of(std::string_view all, std::span<const char* const> names) {
    std::map<std::string, std::string> files;
    while (!all.empty()) {
        const std::size_t name_end = all.find('\0');
        if (name_end == std::string_view::npos) {
            break;
        }
        const std::string_view name = all.substr(0, name_end);
        all.remove_prefix(name_end + 1);
        const std::size_t body_end = std::min(all.find('\0'), all.size());
        const auto chosen = std::find_if(names.begin(), names.end(), [&](const char* n) { return name == n; });
        const std::string file = chosen != names.end() ? *chosen : names[name.size() % names.size()];
        files[file] = std::string(all.substr(0, body_end));
        all.remove_prefix(std::min(body_end + 1, all.size()));
    }
    return files;
}

}  // namespace quelmar::test
