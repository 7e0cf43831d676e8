#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/color.hpp"
#include "engine/node.hpp"
#include "engine/rng.hpp"
#include "map/tile_pos.hpp"
#include "map/world_info.hpp"
#include "world/world.hpp"

namespace quelmar {

// The world's hidden things: dungeon seals and their key chests, false walls, tiered secret
// chests and the torch and plate vaults. What was opened lives in the hero's `opened`, so it
// stays open across reloads.
class WorldSecrets : public Node {
public:
    static constexpr int LOCK_STONE = 1138;
    static constexpr int TORCH_OFF = 1177;
    static constexpr int TORCH_ON = 1178;
    static constexpr double PLATE_TIME = 12.0;
    static constexpr std::string_view TORCH_PREFIX = "tocha:";

    // Price bands of the gear a secret chest rolls, by tier 1 to 5, inclusive.
    struct PriceBand {
        int low;
        int high;
    };
    static constexpr std::array<PriceBand, 5> GEAR_BANDS{
        PriceBand{40, 300}, PriceBand{150, 900}, PriceBand{400, 2500}, PriceBand{1000, 6000}, PriceBand{2500, 99999}};

    explicit WorldSecrets(World& world);

    // Builds the tables from the description and re-applies the hero's opened state to the map.
    void load_from(const WorldInfo& info);
    // "key_chest", "secret", "false_wall", "lock", "puzzle_door", "torch" or "": the first match.
    std::string kind_at(TilePos tile) const;
    // The hero turns to the tile and uses the secret there.
    void interact(TilePos tile);
    // Pressure plates: the hero's new tile.
    void on_step(TilePos tile);

    // "x,y,z".
    static std::string tile_key(TilePos tile);
    // The gear a secret chest of this tier may hold for the hero's class.
    std::vector<std::string> gear_candidates(int tier) const;
    // Secret chests of the world in `opened`.
    int secrets_found() const;
    int secrets_total() const { return static_cast<int>(secrets.size()); }

    std::unordered_map<TilePos, DungeonRecord, TileHash> locks;
    std::unordered_map<TilePos, DungeonRecord, TileHash> key_chests;
    std::unordered_map<TilePos, int, TileHash> secrets;
    std::unordered_map<TilePos, int, TileHash> false_walls;
    std::vector<PuzzleRecord> puzzles;
    std::unordered_map<TilePos, std::size_t, TileHash> puzzle_door;  // index into `puzzles`
    std::unordered_map<TilePos, std::size_t, TileHash> puzzle_part;
    std::unordered_map<TilePos, std::int64_t, TileHash> plate_at;  // ms of the hero's last step
    Rng rng;

private:
    bool _opened(const std::string& key) const;
    bool _door_open(const PuzzleRecord& p) const;
    int _lit(const PuzzleRecord& p) const;
    // Takes out (or swaps) the first occurrence of a sprite; a sprite not there changes nothing.
    bool _remove_sprite(TilePos tile, int id);
    bool _swap_sprite(TilePos tile, int from, int to);
    void _redraw(TilePos tile);
    void _save();
    std::int64_t _now_ms() const;

    void _use_key_chest(TilePos tile, const DungeonRecord& d);
    void _use_lock(TilePos tile, const DungeonRecord& d);
    void _use_false_wall(TilePos tile);
    void _use_secret(TilePos tile, int tier);
    void _use_torch(TilePos tile, const PuzzleRecord& p);
    void _door_hint(const PuzzleRecord& p);
    void _open_vault(const PuzzleRecord& p);

    World& _world;
};

}  // namespace quelmar
