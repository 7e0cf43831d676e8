/*
 * Checks validate_content by breaking a sound set of content one piece at a time. consistent()
 * builds that set, a case changes its own fresh copy, and the full list of problem texts is
 * compared, so an extra, missing or reordered line fails. Houses have their own table, because
 * they are judged by numbers and not by references.
 */
#include <gtest/gtest.h>

#include <set>

#include "world/dev/content_validator.hpp"

namespace quelmar::test {
namespace {

// A tiny world where every reference holds.
ContentInput consistent() {
    ContentInput in;
    // The transparent comparison lets contains() look up a string_view without building a string.
    const std::set<std::string, std::less<>> items{"erva", "espada", "minerio"};
    // The set is captured by value, because the function object leaves with the returned input and
    // outlives this local.
    in.is_item = [items](std::string_view key) { return items.contains(key); };
    in.is_monster = [](std::string_view name) { return name == "Goblin" || name == "Rato"; };
    in.npcs = {"brann", "lia"};
    in.placed_npcs = {"brann", "lia"};
    // q1 collects an item and rewards another; q2 has kill targets and requires q1. The fields
    // left empty must pass as "not used" and not as broken references.
    in.quests = {{"q1", "brann", "erva", {}, {"espada"}, ""}, {"q2", "lia", "", {"Goblin", "Rato"}, {}, "q1"}};
    // One stage names just an npc and the other just a boss, so both kinds of stage are covered.
    in.stages = {{"brann", ""}, {"", "Rei Goblin"}};
    in.dungeons = {{"toca", "Rei Goblin"}};
    in.map_dungeon_keys = {"toca"};
    in.spawned_bosses = {"Rei Goblin"};
    in.shops = {{"ferreiro", "", {"espada"}}};
    in.recipes = {{"espada", "espada", {"minerio"}}};
    in.loot = {{"Goblin", "", {"erva"}}};
    in.houses = {{"Aurora_1", 10, 10, true}};
    return in;
}

TEST(ContentValidator, ConsistentContentHasNoProblems) {
    const ContentReport report = validate_content(consistent());
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    EXPECT_EQ(report.houses, 1);
    EXPECT_EQ(report.problem_houses, 0);
}

TEST(ContentValidator, EachBrokenReferenceGivesItsTextInCheckOrder) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*breaks)(ContentInput&);
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"missing giver", [](ContentInput& in) { in.quests[0].giver = "ninguem"; }, {"q1: npc ninguem"}},
        {"collect item", [](ContentInput& in) { in.quests[0].item = "pedra"; }, {"q1: item pedra"}},
        {"targets", [](ContentInput& in) { in.quests[1].targets = {"Dragao", "Rato", "Lobo"}; },
         {"q2: monstro Dragao", "q2: monstro Lobo"}},
        {"reward", [](ContentInput& in) { in.quests[0].reward_items = {"ouro_falso"}; }, {"q1: recompensa ouro_falso"}},
        {"requires", [](ContentInput& in) { in.quests[1].requires_quest = "q9"; }, {"q2: requer q9"}},
        {"npc off the map, once per stage naming it",
         [](ContentInput& in) {
             // A second stage naming the same npc gives a second "etapa" line, while the npc's own
             // absence is told once: three lines in all.
             in.placed_npcs.erase("brann");
             in.stages.push_back({"brann", ""});
         },
         {"etapa: npc brann fora do mapa", "etapa: npc brann fora do mapa", "npc brann não apareceu no mapa"}},
        {"stage boss without dungeon", [](ContentInput& in) { in.stages[1].boss = "Lich"; },
         {"etapa: chefe Lich sem masmorra"}},
        {"dungeon and boss absent",
         [](ContentInput& in) {
             in.map_dungeon_keys.clear();
             in.spawned_bosses.clear();
         },
         {"masmorra toca não está no mapa", "chefe Rei Goblin não nasce"}},
        {"shop", [](ContentInput& in) { in.shops[0].keys.push_back("arco_x"); }, {"loja ferreiro: arco_x"}},
        {"recipe output and need",
         [](ContentInput& in) {
             // The report names the recipe by its id "espada" and not by the broken output "nada".
             // A missing ingredient adds its own key after the id.
             in.recipes[0].out = "nada";
             in.recipes[0].keys.push_back("po");
         },
         {"receita espada", "receita espada: po"}},
        {"loot", [](ContentInput& in) { in.loot[0].keys = {"dente"}; }, {"loot Goblin: dente"}},
        {"checks keep their order",
         [](ContentInput& in) {
             // The loot is broken before the quest, yet the quest's line is expected first: the
             // order comes from the checks, not from the edits.
             in.loot[0].keys = {"dente"};
             in.quests[0].giver = "x";
         },
         {"q1: npc x", "loot Goblin: dente"}},
    };
    for (const Case& c : cases) {
        ContentInput in = consistent();
        c.breaks(in);
        EXPECT_EQ(validate_content(in).problems, c.expected) << c.what;
    }
}

TEST(ContentValidator, AHouseNeedsFortyPercentWalkableAndAReachableDoor) {
    struct Case {
        ContentInput::House house;
        bool problem;
        std::string text;
    };
    // The limit is inclusive: 4 of 10 tiles is exactly 40 percent and passes, 3 of 10 fails. An
    // unreachable door fails a house even with 9 of 10 walkable.
    const std::vector<Case> cases{
        {{"h4", 10, 4, true}, false, ""},
        {{"h3", 10, 3, true}, true, "casa h3: 3/10 andáveis, alcançável=true"},
        // No walkable tile: the door test has nothing to reach, so only the count fails.
        {{"h0", 10, 0, true}, true, "casa h0: 0/10 andáveis, alcançável=true"},
        {{"hx", 10, 9, false}, true, "casa hx: 9/10 andáveis, alcançável=false"},
    };
    for (const Case& c : cases) {
        ContentInput in = consistent();
        // The sound house is replaced, so the counts below concern this one alone.
        in.houses = {c.house};
        const ContentReport report = validate_content(in);
        EXPECT_EQ(report.problem_houses, c.problem ? 1 : 0) << c.house.id;
        EXPECT_EQ(report.problems, c.problem ? std::vector<std::string>{c.text} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace quelmar::test
