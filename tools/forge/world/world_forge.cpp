#include "world_forge.hpp"

#include <chrono>
#include <cstdio>

#include "map/map_data.hpp"
#include "map/pack_paths.hpp"
#include "map/spawn_file.hpp"
#include "map/things.hpp"
#include "map/world_info.hpp"
#include "world_check.hpp"
#include "world_generator.hpp"
#include "world_preview.hpp"
#include "world_sprites.hpp"

namespace quelmar::forge {

namespace {

template <typename T, typename U>
void copy_table(const std::vector<T>& from, std::vector<U>& to) {
    to.assign(from.begin(), from.end());
}

std::uint8_t flag_at(std::span<const std::uint8_t> table, std::size_t id) { return id < table.size() ? table[id] : 0; }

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

std::string WorldForge::flag_mismatches(const ItemFlagSource& catalogue) {
    const ItemFlagTables assumed = world_sprites::flag_tables();
    std::string out;
    for (std::size_t id = 0; id < assumed.ground.size(); ++id) {
        const bool used = assumed.ground[id] != 0 || assumed.block[id] != 0 || assumed.minimap[id] >= 0;
        // The vault door and the plate have stand-ins when the pack lacks them.
        if (!used || id == static_cast<std::size_t>(world_sprites::VAULT_DOOR) ||
            id == static_cast<std::size_t>(world_sprites::PRESSURE_PLATE)) {
            continue;
        }
        if (flag_at(catalogue.ground_flags(), id) != assumed.ground[id] ||
            flag_at(catalogue.block_flags(), id) != assumed.block[id]) {
            if (!out.empty()) {
                out.push_back(' ');
            }
            out.append(std::to_string(id));
        }
    }
    return out;
}

std::string WorldForge::run(const std::filesystem::path& data_folder, const std::filesystem::path& preview_folder) {
    const auto start = std::chrono::steady_clock::now();
    std::printf("quelmar-forge: forging the world\n");
    std::fflush(stdout);
    Things things;
    if (std::string error = things.load(data_folder, false); !error.empty()) {
        return "the world needs the sprite pack: " + error;
    }
    const ItemFlagTables flags = flags_of(things);
    if (const std::string odd = flag_mismatches(flags); !odd.empty()) {
        std::fprintf(stderr, "quelmar-forge: the sprite pack flags these world ids otherwise than the world expects: %s\n",
                     odd.c_str());
    }
    // Should the pack lack a blocking vault door or the pressure plate, a stone seal and loose
    // stones stand in for them.
    WorldChoices choices;
    if (things.item(choices.vault_door).empty() || !things.item(choices.vault_door).block) {
        choices.vault_door = world_sprites::SEAL;
    }
    if (things.item(choices.plate).empty()) {
        choices.plate = world_sprites::PEBBLES;
    }
    const ForgedWorld world = WorldGenerator(flags, choices).generate();
    if (std::string error = WorldGenerator::write(world, data_folder); !error.empty()) {
        return error;
    }
    const std::filesystem::path map_path = data_folder / "maps" / WorldGenerator::MAP_FILE;
    auto map = MapData::read_otbm_file(map_path, data_folder / pack_paths::SERVER_TO_CLIENT_FILE);
    if (!map) {
        return "the forged map does not read back";
    }
    map->set_item_flags(&flags);
    const std::string fault =
        WorldCheck::run(*map, WorldInfo::load(WorldInfo::path_for_map(map_path)),
                        SpawnFile::load(SpawnFile::path_for_map(map_path)),
                        {world_sprites::CHEST, world_sprites::IRON_CHEST}, choices.plate);
    if (!fault.empty()) {
        return "world check: " + fault;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("quelmar-forge: world forged and checked in %lld ms (%zu tiles, %zu spawn groups)\n",
                static_cast<long long>(ms.count()), map->tile_count(), world.spawns.size());
    if (!preview_folder.empty()) {
        if (std::string error = WorldPreview::write(world, flags, preview_folder / "world"); !error.empty()) {
            return error;
        }
        Things drawn;
        if (std::string error = drawn.load(data_folder); !error.empty()) {
            return error;
        }
        return WorldPreview::write_views(world, drawn, preview_folder / "world");
    }
    return "";
}

}  // namespace quelmar::forge
