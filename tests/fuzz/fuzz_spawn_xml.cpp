/*
 * Hands the raw input to the spawn reader as text and requires each point it returns to pass
 * in_map_range.
 */
#include "engine/tile_pos.hpp"
#include "fuzz_target.hpp"
#include "map/spawn_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const quelmar::SpawnPoint& point : quelmar::SpawnFile::parse(quelmar::fuzz::text_of(data, size))) {
        quelmar::fuzz::require(quelmar::in_map_range(point.pos), "spawn points lie on the map");
    }
    return 0;
}
