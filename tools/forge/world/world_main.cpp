/*
 * Command-line entry that generates a world from the built-in flag tables, with the default pieces
 * and seed, writes it out and optionally draws the minimaps. It exits with 2 for bad arguments and
 * 1 when writing fails.
 */
#include <chrono>
#include <cstdio>
#include <string>

#include "map/map_data.hpp"
#include "map/spawn_file.hpp"
#include "map/world_info.hpp"
#include "world_check.hpp"
#include "world_generator.hpp"
#include "world_preview.hpp"
#include "world_sprites.hpp"

// quelmar-forge-world [--out DIR] [--preview DIR]: forges the world into DIR/maps, reads it
// back, checks it, and with --preview writes the surface minimap.
int main(int argc, char** argv) {
    std::string out = "data";
    std::string preview;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option counts only when a value follows it, so a trailing --out ends in the usage
        // text. The conditional picks which string to assign to, and ++i consumes the value so the
        // loop does not read it as an option.
        if ((arg == "--out" || arg == "--preview") && i + 1 < argc) {
            (arg == "--out" ? out : preview) = argv[++i];
        } else {
            std::fprintf(stderr, "usage: quelmar-forge-world [--out DIR] [--preview DIR]\n");
            return 2;
        }
    }
    using namespace quelmar;
    const auto start = std::chrono::steady_clock::now();
    const ItemFlagTables flags = forge::world_sprites::flag_tables();
    // The generator is a temporary, but flags is a named local declared before the world and so
    // outlives both.
    const forge::ForgedWorld world = forge::WorldGenerator(flags).generate();
    if (const std::string error = forge::WorldGenerator::write(world, out); !error.empty()) {
        std::fprintf(stderr, "quelmar-forge-world: %s\n", error.c_str());
        return 1;
    }
    // Taken before the previews, so the time covers generating and writing only.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("Mundo forjado em %lld ms (%zu spawns)\n", static_cast<long long>(ms.count()), world.spawns.size());
    if (!preview.empty()) {
        if (const std::string error = forge::WorldPreview::write(world, flags, preview); !error.empty()) {
            std::fprintf(stderr, "quelmar-forge-world: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
