#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

// The cross-references the validator reads, copied out of the catalogues and the placed world
// so that tests can hand it small broken worlds.
struct ContentInput {
    struct Quest {
        std::string id;
        std::string giver;
        std::string item;  // "" for none
        std::vector<std::string> targets;
        std::vector<std::string> reward_items;
        std::string requires_quest;  // "" for none
    };
    struct Stage {
        std::string npc;   // "" for none
        std::string boss;  // "" for none
    };
    struct Dungeon {
        std::string key;
        std::string boss;
    };
    struct Listing {
        std::string id;  // shop key, recipe id or monster name
        std::string out;  // recipes only
        std::vector<std::string> keys;
    };
    struct House {
        std::string id;
        int inside = 0;
        int walkable = 0;  // inside tiles walkable on the house's floor
        bool reachable = true;  // every walkable inside tile reached from the door, bare house
    };

    std::vector<Quest> quests;
    std::vector<Stage> stages;
    std::vector<std::string> npcs;  // the NPC catalogue, in order
    std::set<std::string, std::less<>> placed_npcs;
    std::vector<Dungeon> dungeons;
    std::set<std::string, std::less<>> map_dungeon_keys;
    std::set<std::string, std::less<>> spawned_bosses;
    std::vector<Listing> shops;
    std::vector<Listing> recipes;
    std::vector<Listing> loot;
    std::vector<House> houses;
    std::function<bool(std::string_view)> is_item;
    std::function<bool(std::string_view)> is_monster;
};

struct ContentReport {
    std::vector<std::string> problems;  // in the order found
    int houses = 0;
    int problem_houses = 0;
};

// Every check but the crafting one, which acts on the hero.
ContentReport validate_content(const ContentInput& input);

}  // namespace quelmar
