#include "fuzz_target.hpp"
#include "map/map_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quelmar::MapData map;
    if (map.read_otbm(quelmar::fuzz::text_of(data, size), {})) {
        // Tiles that spread thinly must not cost more than a bounded multiple of what they hold.
        quelmar::fuzz::require(map.memory_bytes() < 64u * 1024 * 1024 + 4096 * map.tile_count() * 64,
                               "the store's memory follows its tiles");
    }
    return 0;
}
