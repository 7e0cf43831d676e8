/*
 * Cross-checks the game's content tables against each other and against what the map holds, and
 * returns the mismatches as text. Nothing stops at the first problem: each section appends to the
 * same list, so its order follows the sections and then the input. The input is only read, and
 * item and monster names are looked up through callbacks it carries.
 */
#include "world/dev/content_validator.hpp"

#include <algorithm>

namespace quelmar {

namespace {

// With 10 inside tiles a house needs 4 walkable ones; 3 make it a problem.
constexpr double MIN_WALKABLE_SHARE = 0.4;

}  // namespace

ContentReport validate_content(const ContentInput& input) {
    ContentReport report;
    auto& problems = report.problems;
    // A callback that is not set answers false, so each item checked is then reported rather than
    // passed over.
    const auto is_item = [&](std::string_view key) { return input.is_item && input.is_item(key); };
    const auto is_monster = [&](std::string_view name) { return input.is_monster && input.is_monster(name); };
    const auto is_npc = [&](std::string_view id) {
        return std::find(input.npcs.begin(), input.npcs.end(), id) != input.npcs.end();
    };
    const auto is_quest = [&](std::string_view id) {
        return std::any_of(input.quests.begin(), input.quests.end(), [&](const auto& q) { return q.id == id; });
    };

    // The giver is required, so an empty one is reported too. The item and the required quest are
    // optional and checked only when given.
    for (const ContentInput::Quest& q : input.quests) {
        if (!is_npc(q.giver)) {
            problems.push_back(q.id + ": npc " + q.giver);
        }
        if (!q.item.empty() && !is_item(q.item)) {
            problems.push_back(q.id + ": item " + q.item);
        }
        for (const std::string& target : q.targets) {
            if (!is_monster(target)) {
                problems.push_back(q.id + ": monstro " + target);
            }
        }
        for (const std::string& key : q.reward_items) {
            if (!is_item(key)) {
                problems.push_back(q.id + ": recompensa " + key);
            }
        }
        if (!q.requires_quest.empty() && !is_quest(q.requires_quest)) {
            problems.push_back(q.id + ": requer " + q.requires_quest);
        }
    }

    // A stage may name an npc, a boss, both or neither. The npc must stand on the map, while the
    // boss only has to belong to some dungeon; whether it spawns is tested with the dungeons
    // below.
    for (const ContentInput::Stage& stage : input.stages) {
        if (!stage.npc.empty() && !input.placed_npcs.contains(stage.npc)) {
            problems.push_back("etapa: npc " + stage.npc + " fora do mapa");
        }
        if (!stage.boss.empty() && std::none_of(input.dungeons.begin(), input.dungeons.end(),
                                                [&](const auto& d) { return d.boss == stage.boss; })) {
            problems.push_back("etapa: chefe " + stage.boss + " sem masmorra");
        }
    }

    for (const std::string& npc : input.npcs) {
        if (!input.placed_npcs.contains(npc)) {
            problems.push_back("npc " + npc + " não apareceu no mapa");
        }
    }

    // The two tests are independent, so one dungeon can add two lines: its key missing from the
    // map and its boss missing from the spawns.
    for (const ContentInput::Dungeon& d : input.dungeons) {
        if (!input.map_dungeon_keys.contains(d.key)) {
            problems.push_back("masmorra " + d.key + " não está no mapa");
        }
        if (!input.spawned_bosses.contains(d.boss)) {
            problems.push_back("chefe " + d.boss + " não nasce");
        }
    }

    for (const ContentInput::Listing& shop : input.shops) {
        for (const std::string& key : shop.keys) {
            if (!is_item(key)) {
                problems.push_back("loja " + shop.id + ": " + key);
            }
        }
    }

    // An unknown product is reported with the recipe's id alone; an unknown ingredient also gets
    // its key after the colon.
    for (const ContentInput::Listing& recipe : input.recipes) {
        if (!is_item(recipe.out)) {
            problems.push_back("receita " + recipe.id);
        }
        for (const std::string& key : recipe.keys) {
            if (!is_item(key)) {
                problems.push_back("receita " + recipe.id + ": " + key);
            }
        }
    }

    for (const ContentInput::Listing& monster : input.loot) {
        for (const std::string& key : monster.keys) {
            if (!is_item(key)) {
                problems.push_back("loot " + monster.id + ": " + key);
            }
        }
    }

    // Counts all houses, good or bad, so that `problem_houses` can be read against it.
    report.houses = static_cast<int>(input.houses.size());
    for (const ContentInput::House& house : input.houses) {
        // An unreachable house is a problem however walkable it is. With no inside tiles the share
        // test is 0 < 0 and passes, which leaves only reachability to decide.
        if (house.walkable < MIN_WALKABLE_SHARE * house.inside || !house.reachable) {
            ++report.problem_houses;
            problems.push_back("casa " + house.id + ": " + std::to_string(house.walkable) + "/" +
                               std::to_string(house.inside) +
                               " andáveis, alcançável=" + (house.reachable ? "true" : "false"));
        }
    }
    return report;
}

}  // namespace quelmar
