// The settings file, with the round trip: what is read, saved and read again is what was read.
#include "engine/config_file.hpp"
#include "fuzz_target.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quelmar::ConfigFile first;
    first.parse(quelmar::fuzz::text_of(data, size), "fuzz");
    const std::string saved = first.to_text();
    quelmar::ConfigFile second;
    second.parse(saved, "fuzz-again");
    quelmar::fuzz::require(second.to_text() == saved, "settings read back as they were saved");
    return 0;
}
