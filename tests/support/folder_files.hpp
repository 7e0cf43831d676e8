#pragma once

#include <filesystem>
#include <map>
#include <string>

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

}  // namespace quelmar::test
