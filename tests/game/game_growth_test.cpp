/*
 * Checks how a hero's numbers grow and shrink: skills, rested experience, kill tiers, timed buffs,
 * reputation, crafting and quest progress. The tests share the fixture's ready-made game object,
 * set its public fields directly to reach a state, call one method and compare the returned
 * Portuguese message with the fields it changed. An empty string or empty list means there is
 * nothing to tell the player. Tests of signals count their calls, so a redundant signal fails as
 * surely as a lost one.
 */
#include <gtest/gtest.h>

#include "data/crafting.hpp"
#include "data/npcs.hpp"
#include "hero_fixture.hpp"

namespace quelmar {
namespace {

using test::HeroTest;

// 60 tries pay 25 for level 11 and 25 * 1.07 = 26.75 for level 12, which leaves 8.25 towards level
// 13. One call can thus cross several levels, yet it returns one message and sends one signal.
TEST_F(HeroTest, SkillTrainingCanGiveSeveralPoints) {
    int stats = 0;
    const auto link = game.stats_changed.connect([&] { ++stats; });
    EXPECT_DOUBLE_EQ(game.skill_need("espada"), 25.0);
    EXPECT_EQ(game.add_skill_try("espada", 60.0), "Você avançou em Combate corpo a corpo para 12.");
    EXPECT_EQ(game.skills["espada"], 12);
    EXPECT_NEAR(game.skill_tries["espada"], 8.25, 1e-9);
    EXPECT_EQ(stats, 1);
    // Tries that complete no level are stored without a message or a signal, so the remainder is
    // now 9.25.
    EXPECT_EQ(game.add_skill_try("espada", 1.0), "");
    EXPECT_EQ(stats, 1);
    // An unknown skill key is ignored.
    EXPECT_EQ(game.add_skill_try("voo", 100.0), "");
    EXPECT_NEAR(game.skill_progress("espada"), 9.25 / (25.0 * 1.07 * 1.07), 1e-9);

    game.new_game("M", "mago");
    EXPECT_DOUBLE_EQ(game.skill_need("magia"), 120.0);
    EXPECT_EQ(game.weapon_skill(), "magia");
    game.new_game("A", "arqueiro");
    EXPECT_EQ(game.weapon_skill(), "distancia");
    // With no weapon in hand the hero trains the same skill as with a sword.
    game.equip["weapon"] = "";
    EXPECT_EQ(game.weapon_skill(), "espada");
}

// The floor is the starting value of the skill, 10 for escudo and 0 for magia, with no tries left
// over.
TEST_F(HeroTest, LosingSkillsNeverGoesBelowTheStart) {
    game.lose_skills(0.02);
    EXPECT_EQ(game.skills["escudo"], 10);
    EXPECT_DOUBLE_EQ(game.skill_tries["escudo"], 0.0);
    EXPECT_EQ(game.skills["magia"], 0);

    game.skills["espada"] = 30;
    // With no tries stored, the loss has to reach into the level below: 30 becomes 29, and the
    // remaining tries must not turn negative.
    game.skill_tries["espada"] = 0.0;
    game.lose_skills(0.1);
    EXPECT_EQ(game.skills["espada"], 29);
    EXPECT_GE(game.skill_tries["espada"], 0.0);
    game.lose_skills(50.0);
    EXPECT_EQ(game.skills["espada"], 10);
    EXPECT_DOUBLE_EQ(game.skill_tries["espada"], 0.0);
}

// The first call earns 0.232 per unit of time. Another 250 units would bring the total to 81.2,
// but it is held at 58.
TEST_F(HeroTest, RestedExperienceFillsToOneLevel) {
    game.rest_tick(100.0);
    EXPECT_NEAR(game.rested_xp, 23.2, 1e-9);
    game.rest_tick(250.0);
    EXPECT_DOUBLE_EQ(game.rested_xp, 58.0);
}

TEST_F(HeroTest, BestiaryTiers) {
    std::vector<std::string> news;
    // The kill number is put before each message, so the comparison proves both the text and the
    // exact kill that triggers it: 25, 250 and 1000.
    for (int i = 0; i < 1000; ++i) {
        if (std::string line = game.add_kill("Lobo"); !line.empty()) {
            news.push_back(std::to_string(i + 1) + " " + line);
        }
    }
    EXPECT_EQ(news, (std::vector<std::string>{"25 atributos e fraquezas", "250 lista de loot",
                                              "1000 +5% de dano permanente"}));
    EXPECT_EQ(game.bestiary_tier("Lobo"), 3);
    EXPECT_DOUBLE_EQ(game.bestiary_bonus("Lobo"), 1.05);
    EXPECT_DOUBLE_EQ(game.bestiary_bonus("Rato"), 1.0);
    // Kill 1001 is past the last tier and has nothing more to announce.
    EXPECT_EQ(game.add_kill("Lobo"), "");
}

// The buff and the weapon's u_xp bonus multiply: 1.1 * 1.1 = 1.21. Once the buff is gone, the
// weapon alone still gives 1.1.
TEST_F(HeroTest, BuffsRunDownAndRaiseExperience) {
    game.buffs["xp"] = 2.0;
    game.buffs["eagle"] = 1.0;
    EXPECT_NEAR(game.xp_mult(), 1.1, 1e-12);
    game.equip_extra["weapon"] = ItemExtra{4, {{"u_xp", 1}}};
    EXPECT_NEAR(game.xp_mult(), 1.21, 1e-12);
    // A buff that reaches exactly zero is removed, so eagle goes while xp keeps 1.0. The next tick
    // overshoots that and removes xp as well.
    game.tick_buffs(1.0);
    EXPECT_FALSE(game.buffs.contains("eagle"));
    EXPECT_TRUE(game.buffs.contains("xp"));
    game.tick_buffs(1.5);
    EXPECT_TRUE(game.buffs.empty());
    EXPECT_NEAR(game.xp_mult(), 1.1, 1e-12);
}

// The accented letter shows that case folding must cover more than ASCII, and "trol" shows that
// the whole name has to match.
TEST_F(HeroTest, BlockListIgnoresCase) {
    game.blocked = {"Zé Ruim", "troll"};
    EXPECT_TRUE(game.is_blocked("ZÉ RUIM"));
    EXPECT_TRUE(game.is_blocked("TROLL"));
    EXPECT_FALSE(game.is_blocked("trol"));
}

TEST_F(HeroTest, ReputationRanksAndRewards) {
    const std::string sera(Npcs::NPCS.get("sera").name);
    ASSERT_FALSE(sera.empty());
    EXPECT_EQ(game.add_rep("coroa", 1500),
              (std::vector<std::string>{"Coroa de Aurora: agora Honrado", "a loja da facção abriu (fale com " + sera + ")"}));
    EXPECT_EQ(game.rep_of("coroa"), 1500);
    EXPECT_EQ(game.rank_of("coroa"), 3);

    EXPECT_EQ(game.add_rep("veu", 600), (std::vector<std::string>{"Ordem do Véu: agora Amigável"}));
    // A loss is applied (600 - 5000 = -4400) but returns no message.
    EXPECT_TRUE(game.add_rep("veu", -5000).empty());
    EXPECT_EQ(game.rep_of("veu"), -4400);

    // Clearing the standing makes the next gain start from zero, so a single call passes the shop,
    // mount and title rewards together. The 30000 is held at 20000, and one rank line names the
    // final rank.
    game.rep.clear();
    const auto all = game.add_rep("coroa", 30000);
    EXPECT_EQ(game.rep_of("coroa"), 20000);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], "Coroa de Aurora: agora Exaltado");
    EXPECT_EQ(all[2], "montaria nova: Tigre Real (tecla V)");
    EXPECT_EQ(all[3], "título novo: Cavaleiro da Coroa");
    EXPECT_EQ(game.mounts, std::vector<std::string>{"tigre_real"});
    EXPECT_EQ(game.titles, std::vector<std::string>{"Cavaleiro da Coroa"});

    // An unknown faction must not leave an entry behind. contains is used because operator[] would
    // create it.
    EXPECT_TRUE(game.add_rep("piratas", 500).empty());
    EXPECT_FALSE(game.rep.contains("piratas"));
    EXPECT_TRUE(game.add_rep("coroa", 0).empty());
    // Standing has a lower limit too, -50000.
    game.add_rep("circulo", -90000);
    EXPECT_EQ(game.rep_of("circulo"), -50000);
}

TEST_F(HeroTest, CraftingChecksLevelAndMaterials) {
    game.bag.fill(std::nullopt);
    // The level is checked before the materials: the bag is empty here, yet the level is what gets
    // reported.
    EXPECT_EQ(game.can_craft("armadura_placas"), "Exige nível 35.");
    EXPECT_EQ(game.can_craft("pocao_vida"), "Faltam materiais.");
    EXPECT_EQ(game.craft("nada"), "Receita desconhecida.");
    // The recipe uses three herbs and yields two potions, so 7 herbs become 4. The herbs keep slot
    // 0, which puts the potions in slot 1.
    ASSERT_TRUE(game.add_item("erva", 7));
    EXPECT_EQ(game.craft("pocao_vida"), "");
    EXPECT_EQ(game.count_item("erva"), 4);
    EXPECT_EQ(game.count_item("pocao_vida"), 2);
    EXPECT_FALSE(game.bag[1]->rolled());
}

TEST_F(HeroTest, CraftingIntoAFullBagKeepsTheMaterials) {
    game.bag.fill(std::nullopt);
    game.level = 40;
    // The next test crafts this armour from 14 bars and 4 scales. One extra of each keeps both
    // stacks in place, so paying for the recipe frees no slot for the result.
    ASSERT_TRUE(game.add_item("barra_ferro", 15));
    ASSERT_TRUE(game.add_item("escama", 5));
    fill_bag();
    const auto before = game.bag;
    EXPECT_EQ(game.craft("armadura_placas"), "Bolsa cheia.");
    EXPECT_EQ(game.bag, before);
}

// The rarity is a matter of chance, so the test sets a loose lower limit over 40 rounds and an
// upper tier of 3. Emptying the bag in each round keeps earlier armour out of the count.
TEST_F(HeroTest, CraftingHighLevelArmourCanRollRarity) {
    game.level = 40;
    int rolled = 0;
    for (int i = 0; i < 40; ++i) {
        game.bag.fill(std::nullopt);
        ASSERT_TRUE(game.add_item("barra_ferro", 14));
        ASSERT_TRUE(game.add_item("escama", 4));
        ASSERT_EQ(game.craft("armadura_placas"), "");
        ASSERT_EQ(game.count_item("armadura_placas"), 1);
        for (const auto& cell : game.bag) {
            if (cell && cell->key == "armadura_placas" && cell->rolled()) {
                EXPECT_LE(cell->extra.tier, 3);
                ++rolled;
            }
        }
    }
    EXPECT_GT(rolled, 5);
}

TEST_F(HeroTest, QuestProgress) {
    EXPECT_EQ(game.quest_state("q_aldric1"), "");
    game.quests["q_aldric1"] = QuestProgress{"active", 0};
    game.quests["q_ervas"] = QuestProgress{"active", 0};
    int changes = 0;
    const auto link = game.quests_changed.connect([&] { ++changes; });
    game.on_monster_killed("Ocultista");
    game.on_monster_killed("Lobo");
    EXPECT_EQ(game.quest_progress("q_aldric1"), 1);
    EXPECT_EQ(changes, 1);
    // At 25 the goal is met, so another matching kill neither raises the progress nor sends a
    // signal.
    game.quests["q_aldric1"].progress = 25;
    game.on_monster_killed("Ocultista");
    EXPECT_EQ(game.quest_progress("q_aldric1"), 25);
    EXPECT_EQ(changes, 1);

    // Progress of a gathering quest is read from the bag and not stored: 9 herbs count as the 6
    // required, and after giving up 5 the progress falls back to 4.
    ASSERT_TRUE(game.add_item("erva", 9));
    EXPECT_EQ(game.quest_progress("q_ervas"), 6);
    ASSERT_TRUE(game.remove_item("erva", 5));
    EXPECT_EQ(game.quest_progress("q_ervas"), 4);
    EXPECT_EQ(game.quest_progress("q_nenhuma"), 0);
    EXPECT_EQ(game.quest_state("q_ervas"), "active");
}

// Different kinds of fragment are counted, so a second frag_costa adds nothing.
TEST_F(HeroTest, FragmentsCount) {
    EXPECT_EQ(game.fragments_count(), 0);
    ASSERT_TRUE(game.add_item("frag_costa"));
    ASSERT_TRUE(game.add_item("frag_costa"));
    ASSERT_TRUE(game.add_item("frag_pantano"));
    EXPECT_EQ(game.fragments_count(), 2);
}

}  // namespace
}  // namespace quelmar
