#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Every fuzz target defines the libFuzzer entry point; the ordinary test build replays the
// seeds and regression inputs through the same function (replay_main.cpp).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace quelmar::fuzz {

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A private user folder for the whole run, so that no target touches a real one.
std::filesystem::path scratch_dir();

// A property the reader must keep; a broken one ends the run as a finding.
void require(bool holds, const char* what);

}  // namespace quelmar::fuzz
