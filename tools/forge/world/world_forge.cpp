/*
 * Runs the world step from sprite pack to checked map. The pack is loaded first, because both the
 * flag tables and the substitute pieces are derived from it; the generated world is then written,
 * and the map is read back from disk and checked before the optional map step and the previews use
 * the results. Errors travel as strings: an empty one means success, and the first one with text
 * ends the run.
 */
#include "world_forge.hpp"

#include <chrono>
#include <cstdio>

#include "forge_ids.hpp"
#include "map/map_data.hpp"
#include "map/pack_paths.hpp"
#include "map/spawn_file.hpp"
#include "map/things.hpp"
#include "map/world_info.hpp"
#include "world_check.hpp"
#include "world_generator.hpp"
#include "world_preview.hpp"

namespace quelmar::forge {

namespace {

// Replaces whatever the target held; the element types may differ, since assign converts each
// value from T to U.
template <typename T, typename U>
void copy_table(const std::vector<T>& from, std::vector<U>& to) {
    to.assign(from.begin(), from.end());
}

}  // namespace

ItemFlagTables WorldForge::flags_of(const Things& things) {
    ItemFlagTables tables;
    copy_table(things.lut_block(), tables.block);
    copy_table(things.lut_ground(), tables.ground);
    copy_table(things.lut_blockmis(), tables.missile_block);
    copy_table(things.lut_speed(), tables.speed);
    copy_table(things.lut_minimap(), tables.minimap);
    return tables;
}

WorldChoices WorldForge::choices_for(const Things& things) {
    WorldChoices choices;
    // Being present in the pack is not enough for the door: one without the block flag is replaced
    // as well.
    if (things.item(choices.vault_door).empty() || !things.item(choices.vault_door).block) {
        choices.vault_door = forge_ids::SEAL;
    }
    if (things.item(choices.plate).empty()) {
        choices.plate = forge_ids::PEBBLES;
    }
    return choices;
}

std::string WorldForge::run(const std::filesystem::path& data_folder, const std::filesystem::path& preview_folder,
                            const MapStep& with_map) {
    const auto start = std::chrono::steady_clock::now();
    std::printf("quelmar-forge: forging the world\n");
    std::fflush(stdout);
    Things things;
    if (std::string error = things.load(data_folder, false); !error.empty()) {
        return "the world needs the sprite pack: " + error;
    }
    const ItemFlagTables flags = flags_of(things);
    const WorldChoices choices = choices_for(things);
    WorldGenerator generator(flags, choices);
    generator.show_progress(true);
    const ForgedWorld world = generator.generate();
    // A failed world carries no model, and write dereferences the model, so this return has to
    // come before it.
    if (!world.error.empty()) {
        return "the world: " + world.error;
    }
    if (std::string error = WorldGenerator::write(world, data_folder); !error.empty()) {
        return error;
    }
    const std::filesystem::path map_path = data_folder / "maps" / WorldGenerator::MAP_FILE;
    auto map = MapData::read_otbm_file(map_path, data_folder / pack_paths::SERVER_TO_CLIENT_FILE);
    if (!map) {
        return "the forged map does not read back";
    }
    // Hands the map the same tables the generator worked from, before the check and the map step
    // receive it.
    map->set_item_flags(&flags);
    // The plate's id is taken from the choices because choices_for may have swapped it for the
    // pebbles; the constant would then name another item.
    const std::string fault =
        WorldCheck::run(*map, WorldInfo::load(WorldInfo::path_for_map(map_path)),
                        SpawnFile::load(SpawnFile::path_for_map(map_path)),
                        {forge_ids::CHEST, forge_ids::IRON_CHEST}, choices.plate);
    if (!fault.empty()) {
        return "world check: " + fault;
    }
    // An empty std::function tests false; calling one would throw.
    if (with_map) {
        if (std::string error = with_map(*map); !error.empty()) {
            return error;
        }
    }
    // The time covers loading, forging, checking and the map step, but not the previews below.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("quelmar-forge: world forged and checked in %lld ms (%zu tiles, %zu spawn groups)\n",
                static_cast<long long>(ms.count()), map->tile_count(), world.spawns.size());
    if (!preview_folder.empty()) {
        if (std::string error = WorldPreview::write(world, flags, preview_folder / "world"); !error.empty()) {
            return error;
        }
        // A second catalogue is loaded with load's default second argument, where the one above
        // passes false; write_views draws from this one.
        Things drawn;
        if (std::string error = drawn.load(data_folder); !error.empty()) {
            return error;
        }
        return WorldPreview::write_views(world, drawn, preview_folder / "world");
    }
    return "";
}

}  // namespace quelmar::forge
