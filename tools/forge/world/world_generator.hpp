#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/json_util.hpp"
#include "forge_ids.hpp"
#include "map/item_flag_source.hpp"
#include "map/tile_pos.hpp"
#include "world_model.hpp"

namespace quelmar::forge {

// One "monster" of the spawn file, placed relative to its group's centre.
struct SpawnMonster {
    std::string name;
    int dx = 0;
    int dy = 0;
    int z = 7;
    int spawntime = 60;
};

// One "spawn" element: a centre, a radius and the monsters that live around it.
struct SpawnGroup {
    TilePos centre;
    int radius = 3;
    std::vector<SpawnMonster> monsters;
};

// Everything the forge writes into the data folder's "maps/"; or, when a phase failed, what
// failed and no model.
struct ForgedWorld {
    std::unique_ptr<WorldModel> model;
    std::vector<SpawnGroup> spawns;
    Json info = Json::object();
    std::string error;
};

// Sprites the sprite pack may lack: the sealed vault door and the pressure plate.
struct WorldChoices {
    int vault_door = forge_ids::VAULT_DOOR;
    int plate = forge_ids::PRESSURE_PLATE;
};

// Lays out the archipelago of Quelmar from the layout columns of the region, city, dungeon and
// wall catalogues and the world layout table, phase by phase (the order is written once, in
// world_generator.cpp): land and biomes, rivers and roads, the towns with their houses, the
// dungeons below, the secrets, the spawn list and the description. The same seed always gives
// the same world; an unknown name in a catalogue fails it, naming the name.
class WorldGenerator {
public:
    static constexpr int SIZE = 1024;
    static constexpr std::uint64_t SEED = 0x51e1a7a2024ULL;
    static constexpr std::string_view MAP_FILE = "quelmar.otbm";
    static constexpr std::string_view SPAWN_FILE = "quelmar-spawn.xml";
    static constexpr std::string_view WORLD_FILE = "quelmar-world.json";

    explicit WorldGenerator(const ItemFlagSource& flags, WorldChoices choices = {}, std::uint64_t seed = SEED);

    ForgedWorld generate() const;
    // Prints each phase as it starts.
    void show_progress(bool on) { _progress = on; }

    static std::string spawn_xml(const std::vector<SpawnGroup>& spawns);
    // Writes the map, the spawn list and the world description into folder/"maps"; "" or what failed.
    static std::string write(const ForgedWorld& world, const std::filesystem::path& data_folder);

private:
    const ItemFlagSource& _flags;
    WorldChoices _choices;
    std::uint64_t _seed;
    bool _progress = false;
};

}  // namespace quelmar::forge
