/*
 * Checks how a hero comes into being and changes shape: the default hero, new_game, command-line
 * arguments, the choice of class, the hotbar and enchanting. The tests call these on the fixture's
 * game, or on heroes built by make with arguments, and then read the public fields. Class choice
 * and enchanting touch bag, equipment and bonuses together, so their refusals are checked for
 * having changed or spent nothing. The returned string is empty when there is no refusal to
 * report, which is not the same as success.
 */
#include <gtest/gtest.h>

#include "data/classes.hpp"
#include "hero_fixture.hpp"

namespace quelmar {
namespace {

using test::HeroTest;

// No new_game is called here; the constructor alone must give a playable hero.
TEST_F(HeroTest, DefaultHeroExistsBeforeAnyMenu) {
    EXPECT_EQ(game.char_name, "Aventureiro");
    EXPECT_EQ(game.cls, "guerreiro");
    EXPECT_EQ(game.SAVE_PATH, dir / "quelmar_save.json");
    EXPECT_DOUBLE_EQ(game.world_minutes, 480.0);
    EXPECT_TRUE(game.guide_on);
}

TEST_F(HeroTest, NewApprentice) {
    game.new_game("Ana", "aprendiz");
    EXPECT_EQ(game.char_name, "Ana");
    EXPECT_EQ(game.equip["weapon"], "espada_curta");
    EXPECT_EQ(game.equip["body"], "gibao_couro");
    EXPECT_EQ(game.equip["backpack"], "mochila");
    ASSERT_TRUE(game.bag[0]);
    EXPECT_EQ(*game.bag[0], (BagEntry{"pocao_vida", 5, {}}));
    // One stack is in the bag and 29 slots are free, so this hero can use 30, fewer than the 40
    // cells written to a save.
    EXPECT_EQ(game.free_slots(), 29);
    EXPECT_EQ(game.gold, 20);
    EXPECT_EQ(game.hp, 150);
    EXPECT_EQ(game.mana, 50);
    EXPECT_EQ(game.learned, std::vector<std::string>{"primeiros_socorros"});
    EXPECT_EQ(game.hotbar[0], "spell:primeiros_socorros");
    EXPECT_EQ(game.hotbar[8], "item:pocao_vida");
    EXPECT_EQ(game.hotbar[9], "item:pocao_mana");
    EXPECT_EQ(game.hotbar[1], "");
    EXPECT_EQ(game.class_title(), "Aprendiz");
}

TEST_F(HeroTest, BlankNameBecomesAventureiroAndASecondHeroKeepsClockAndGuide) {
    // Clock, guide and planned class belong to the session and survive new_game. Colours and robe
    // belong to the old hero's looks and are reset.
    game.world_minutes = 1000.0;
    game.guide_on = false;
    game.planned_class = "mago";
    game.custom_colors = {Color(), Color(), Color(), Color()};
    game.robe_look = 34;
    game.new_game("   ", "aprendiz");
    EXPECT_EQ(game.char_name, "Aventureiro");
    EXPECT_DOUBLE_EQ(game.world_minutes, 1000.0);
    EXPECT_FALSE(game.guide_on);
    EXPECT_EQ(game.planned_class, "mago");
    EXPECT_TRUE(game.custom_colors.empty());
    EXPECT_EQ(game.robe_look, 0);
    // Spaces matter only when there is nothing else: a name with letters is stored untrimmed.
    game.new_game(" Bia ", "aprendiz");
    EXPECT_EQ(game.char_name, " Bia ");
}

// Arguments are applied from left to right, so --new after --lvl starts again at level 1. Raising
// the level also sets experience, health, mana and skills to match.
TEST_F(HeroTest, UserArgumentsActInOrder) {
    const auto mage = make({"--new=mago", "--lvl=50"});
    EXPECT_EQ(mage->SAVE_PATH, dir / "quelmar_save_test.json");
    EXPECT_EQ(mage->char_name, "Teste");
    EXPECT_EQ(mage->level, 50);
    EXPECT_EQ(mage->xp, 1061242);
    EXPECT_EQ(mage->hp, 453);
    EXPECT_EQ(mage->mana, 1346);
    EXPECT_EQ(mage->skills["espada"], 23);
    EXPECT_EQ(mage->skills["distancia"], 23);
    EXPECT_EQ(mage->skills["escudo"], 30);
    EXPECT_EQ(mage->skills["magia"], 40);

    const auto undone = make({"--lvl=50", "--new=mago"});
    EXPECT_EQ(undone->level, 1);
    EXPECT_EQ(undone->char_name, "Teste");
    EXPECT_EQ(undone->cls, "mago");

    // Hours become minutes, 6.5 * 60 = 390. Each listed item goes to the slot it fits, arrows
    // arrive as 200, and unknown items or classes are skipped.
    const auto misc = make({"--nointro", "--hour=6.5", "--stage=7", "--equip=armadura_placas,flechas,pocao_vida,nada",
                            "--new=nenhuma"});
    EXPECT_TRUE(misc->seen_intro);
    EXPECT_DOUBLE_EQ(misc->world_minutes, 390.0);
    EXPECT_EQ(misc->main_stage, 7);
    EXPECT_EQ(misc->equip["body"], "armadura_placas");
    EXPECT_EQ(misc->equip["ammo"], "flechas");
    EXPECT_EQ(misc->ammo_count, 200);
    EXPECT_EQ(misc->count_item("pocao_vida"), 5);
    EXPECT_EQ(misc->cls, "guerreiro");

    // Unreadable numbers, including nan, leave the default in place, and a negative stage is held
    // at 0.
    const auto odd = make({"--hour=nan", "--lvl=abc", "--stage=-3"});
    EXPECT_DOUBLE_EQ(odd->world_minutes, 480.0);
    EXPECT_EQ(odd->level, 1);
    EXPECT_EQ(odd->main_stage, 0);
}

TEST_F(HeroTest, ChooseClassAtLevelEight) {
    game.new_game("Ana", "aprendiz");
    game.level = 8;
    int inventory = 0;
    int stats = 0;
    const auto a = game.inventory_changed.connect([&] { ++inventory; });
    const auto b = game.stats_changed.connect([&] { ++stats; });
    EXPECT_EQ(game.choose_class("guerreiro"), "");
    EXPECT_EQ(game.cls, "guerreiro");
    EXPECT_EQ(game.skills["espada"], 14);
    EXPECT_EQ(game.skills["escudo"], 14);
    EXPECT_EQ(game.skills["distancia"], 11);
    EXPECT_EQ(game.skills["magia"], 1);
    EXPECT_EQ(game.equip["weapon"], "espada_curta");
    EXPECT_EQ(game.equip["shield"], "escudo_madeira");
    // The apprentice's sword goes to the bag while the class brings its own, so one is carried and
    // one is worn. The old leather armour is not handed back.
    EXPECT_EQ(game.count_item("espada_curta"), 1);
    EXPECT_EQ(game.count_item("gibao_couro"), 0);
    // The class gift joins the existing stack, 5 + 5.
    EXPECT_EQ(*game.bag[0], (BagEntry{"pocao_vida", 10, {}}));
    EXPECT_EQ(game.learned, std::vector<std::string>{"giratorio"});
    EXPECT_EQ(game.hotbar[0], "spell:giratorio");
    EXPECT_EQ(game.hp, game.max_hp());
    // Many fields change, but the listeners hear of it once, after which they can redraw.
    EXPECT_EQ(inventory, 1);
    EXPECT_EQ(stats, 1);

    // A hero who already has a class keeps it. The call still returns an empty string, so the
    // whole record is compared.
    const auto before = game.to_dict();
    EXPECT_EQ(game.choose_class("mago"), "");
    EXPECT_EQ(game.to_dict(), before);
}

TEST_F(HeroTest, ChooseClassKeepsTheOldWeaponWithItsRarity) {
    // No level is set, so choose_class also accepts a hero at level 1; the level is not checked
    // inside it.
    game.new_game("Ana", "aprendiz");
    game.equip_extra["weapon"] = ItemExtra{2, {{"hp", 10}, {"crit", 3}}};
    ASSERT_EQ(game.choose_class("arqueiro"), "");
    EXPECT_EQ(game.equip["weapon"], "arco_curto");
    // The bonuses travel with the old sword into the bag. If they stayed in the slot, the new bow
    // would inherit them.
    EXPECT_FALSE(game.equip_extra.contains("weapon"));
    EXPECT_EQ(game.equip["ammo"], "flechas");
    EXPECT_EQ(game.ammo_count, 150);
    EXPECT_EQ(game.equip["legs"], "");
    ASSERT_TRUE(game.bag[1]);
    EXPECT_EQ(game.bag[1]->key, "espada_curta");
    EXPECT_EQ(game.bag[1]->extra.tier, 2);
}

TEST_F(HeroTest, ChooseClassIntoAFullBagLosesNothing) {
    game.new_game("Ana", "aprendiz");
    // With no room for the old weapon the choice has to be refused before the first change,
    // otherwise class or gear would be left half swapped.
    fill_bag();
    const auto before = game.to_dict();
    EXPECT_EQ(game.choose_class("guerreiro"), "Bolsa cheia.");
    EXPECT_EQ(game.to_dict(), before);
    EXPECT_EQ(game.cls, "aprendiz");
    // An unknown class returns an empty string too, so the unchanged class is what shows that
    // nothing happened.
    EXPECT_EQ(game.choose_class("rei"), "");
    EXPECT_EQ(game.cls, "aprendiz");
}

TEST_F(HeroTest, LearnAndTheHotbar) {
    game.new_game("Ana", "aprendiz");
    game.learn("curativo");
    EXPECT_EQ(game.hotbar[1], "spell:curativo");
    game.learn("curativo");
    EXPECT_EQ(std::count(game.learned.begin(), game.learned.end(), "curativo"), 1);
    // Forgetting the spell here leaves it on the bar. Learning it again must notice that and not
    // take a second slot.
    game.learned.erase(game.learned.begin() + 1);
    game.learn("curativo");
    EXPECT_EQ(std::count(game.hotbar.begin(), game.hotbar.end(), "spell:curativo"), 1);

    for (int i = 0; i < Game::HOTBAR_SIZE; ++i) {
        if (i != 8 && i != 9) {
            game.hotbar[i] = "item:maca";
        }
    }
    // Slots 8 and 9 are the potion places. Even as the only empty ones they are not given to a
    // spell, which is learned but left off the bar.
    game.hotbar[8] = "";
    game.hotbar[9] = "";
    game.learn("novo");
    EXPECT_TRUE(game.knows("novo"));
    EXPECT_EQ(std::count(game.hotbar.begin(), game.hotbar.end(), "spell:novo"), 0);
    EXPECT_FALSE(game.knows("outro"));
}

// The bar has 20 slots and two hold potions, which leaves room for 18 spells. From slot 10 on the
// spell index is two lower than the slot, so slot 19 holds spell 17 and a nineteenth spell finds
// no place.
TEST_F(HeroTest, DefaultHotbarPlacesEighteenSpellsAroundThePotions) {
    game.learned.clear();
    for (const SpellDef& spell : Classes::CLASSES.get("mago").spells) {
        game.learned.emplace_back(spell.key);
    }
    ASSERT_EQ(game.learned.size(), 18u);
    game.default_hotbar();
    EXPECT_EQ(game.hotbar[0], "spell:" + game.learned[0]);
    EXPECT_EQ(game.hotbar[7], "spell:" + game.learned[7]);
    EXPECT_EQ(game.hotbar[8], "item:pocao_vida");
    EXPECT_EQ(game.hotbar[9], "item:pocao_mana");
    EXPECT_EQ(game.hotbar[10], "spell:" + game.learned[8]);
    EXPECT_EQ(game.hotbar[19], "spell:" + game.learned[17]);
    game.learned.push_back("extra");
    game.default_hotbar();
    EXPECT_EQ(std::count(game.hotbar.begin(), game.hotbar.end(), "spell:extra"), 0);
}

// The checks run in order: the item must have bonuses, then the essence must suffice, then there
// must be a bonus that can be swapped. The unique u_dmg cannot be, so the last refusal comes with
// all 10 essences still in the bag.
TEST_F(HeroTest, EnchantRefusals) {
    game.equip["body"] = "armadura_dourada";
    EXPECT_EQ(game.enchant("body"), "Só itens com bônus (incomum ou melhor) podem ser encantados.");
    EXPECT_EQ(game.enchant("ring"), "Só itens com bônus (incomum ou melhor) podem ser encantados.");
    game.equip_extra["body"] = ItemExtra{4, {{"u_dmg", 1}}};
    EXPECT_EQ(game.enchant_cost("body"), 10);
    EXPECT_EQ(game.enchant("body"), "Faltam essências espectrais (precisa de 10).");
    ASSERT_TRUE(game.add_item("essencia", 10));
    EXPECT_EQ(game.enchant("body"), "Esse item não tem bônus para trocar.");
    EXPECT_EQ(game.count_item("essencia"), 10);
}

TEST_F(HeroTest, EnchantSwapsOneBonusAndKeepsTheUnique) {
    game.equip["body"] = "armadura_dourada";
    // Which bonus is swapped is left to chance, so the rules are tried over 20 rounds, each with a
    // fresh item and exactly the essence it costs.
    for (int round = 0; round < 20; ++round) {
        game.equip_extra["body"] = ItemExtra{4, {{"hp", 50}, {"mana", 40}, {"speed", 10}, {"u_xp", 1}}};
        ASSERT_TRUE(game.add_item("essencia", 10));
        ASSERT_EQ(game.enchant("body"), "");
        const ItemExtra& extra = game.equip_extra["body"];
        ASSERT_EQ(extra.bonuses.size(), 4u);
        EXPECT_EQ(extra.bonus("u_xp"), 1);
        // The unique was last before the swap. Something else being last now shows that the new
        // bonus is added at the end and the unique is left alone.
        EXPECT_EQ(extra.bonuses.back().key == "u_xp", false);
        std::set<std::string> keys;
        for (const Bonus& bonus : extra.bonuses) {
            keys.insert(bonus.key);
        }
        // Four different keys mean that the new bonus does not repeat one the item already has.
        EXPECT_EQ(keys.size(), 4u);
        EXPECT_EQ(game.count_item("essencia"), 0);
    }
    EXPECT_EQ(game.enchant_cost("weapon"), 2);
}

}  // namespace
}  // namespace quelmar
