/*
 * Gives the targets one temporary folder per process and a check that aborts, which a fuzzer
 * records as a crash.
 */
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "fuzz_target.hpp"

namespace quelmar::fuzz {

std::filesystem::path scratch_dir() {
    static const std::filesystem::path dir = [] {
        // mkdtemp replaces the six X characters in place, so pattern then holds the real folder
        // name.
        std::string pattern = (std::filesystem::temp_directory_path() / "quelmar-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("fuzz: mkdtemp");
            std::abort();
        }
        ::setenv("QUELMAR_USER_DIR", pattern.c_str(), 1);
        return std::filesystem::path(pattern);
    }();
    return dir;
}

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz: property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace quelmar::fuzz
