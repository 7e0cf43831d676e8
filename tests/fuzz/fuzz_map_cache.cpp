/*
 * Feeds the input to the map cache reader and queries the map only if it was accepted.
 */
#include "fuzz_target.hpp"
#include "map/map_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quelmar::MapData map;
    if (map.read_cache(quelmar::fuzz::text_of(data, size))) {
        map.town_temple("Porto Alvorada");
        map.is_walkable({10, 10, 7});
    }
    return 0;
}
