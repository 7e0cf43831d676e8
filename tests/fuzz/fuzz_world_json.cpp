/*
 * Parses the input as JSON and, when that succeeds, builds the world's information and asks it
 * about one fixed tile.
 */
#include "engine/json_util.hpp"
#include "fuzz_target.hpp"
#include "map/world_info.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto document = quelmar::parse_json(quelmar::fuzz::text_of(data, size));
    if (document) {
        const quelmar::WorldInfo info(std::move(*document));
        info.region_at({100, 100, 7});
        info.dungeon_at({100, 100, 7});
    }
    return 0;
}
