#pragma once

#include <array>
#include <string_view>

#include "data/const_table.hpp"

namespace quelmar {

// A dungeon of the world, one per region. region, lvl, floor, mobs, near_city and key_chest describe it
// for the map's makers; the game's logic reads key, boss and requires_stage.
struct DungeonDef {
    std::string_view key{};
    std::string_view name{};
    int region = -1;
    std::string_view boss{};
    int lvl = 0;
    int floor = 0;  // ground tile id of its floor
    std::array<std::string_view, 3> mobs{};  // a name given twice stands for a larger share
    bool near_city = false;
    int requires_stage = 0;  // main-story stage from which it is open; 0 is open from the start
    bool key_chest = true;   // the seal's key lies in a chest of the first floor
    // What opens the vault of its first floor: "torches" (all lit) or "plates" (all stepped on).
    std::string_view vault = "torches";

    bool empty() const { return key.empty(); }
};

// The dungeon catalogue, which the story consults for its boss kills.
class Dungeons {
public:
    static const ConstTable<DungeonDef, &DungeonDef::key> DUNGEONS;

    // The dungeon whose boss is this monster, or the empty record; names compare exactly.
    static const DungeonDef& dungeon_for_boss(std::string_view boss);
    // Whether the death of this boss counts for the main story at the hero's stage.
    static bool is_story_kill(std::string_view boss, int main_stage);
};

}  // namespace quelmar
