/*
 * Checks the figures derived from a hero's state, from health, speed and damage to looks and aura,
 * against worked numbers. A test writes the hero's fields directly (level, gear, buffs, skills)
 * and then calls the getter, which has to reflect the change at once. HeroTest gives the game a
 * pointer to its own seeded generator, so both share one random sequence. The damage tests copy
 * that generator just before a roll and make the same draws from the copy, which yields the exact
 * value to expect.
 */
#include <gtest/gtest.h>

#include "game/character_record.hpp"
#include "hero_fixture.hpp"

namespace quelmar {
namespace {

using test::HeroTest;

TEST_F(HeroTest, NewApprenticeStatistics) {
    game.new_game("Ana", "aprendiz");
    EXPECT_EQ(game.max_hp(), 150);
    EXPECT_EQ(game.max_mana(), 50);
    EXPECT_EQ(game.attack(), 12);
    EXPECT_EQ(game.armor(), 3);
    EXPECT_EQ(game.speed(), 250);
    EXPECT_EQ(game.bag_capacity(), 30);
    EXPECT_EQ(game.attack_range(), 1);
    EXPECT_EQ(game.weapon().key, "espada_curta");
    EXPECT_EQ(game.class_data().key, "aprendiz");
}

// Growth ends at 150: 250 + 75 = 325 there, and the same at 160. The mount's 30 comes on top of
// that ceiling, giving 355, so it must not be capped with the rest.
TEST_F(HeroTest, SpeedStopsGrowingAtLevelOneHundredFifty) {
    game.level = 150;
    const auto at150 = game.speed();
    game.level = 160;
    EXPECT_EQ(game.speed(), at150);
    EXPECT_EQ(at150, 250 + 75);
    game.mounts = {"tigre_real"};
    game.mount = "tigre_real";
    EXPECT_EQ(game.speed(), at150 + 30);
}

TEST_F(HeroTest, BagCapacityFollowsTheBackpack) {
    const std::pair<const char*, int> cases[] = {
        {"", 20}, {"mochila", 30}, {"mochila_aventureiro", 35}, {"mochila_grande", 40}};
    for (const auto& [backpack, capacity] : cases) {
        game.equip["backpack"] = backpack;
        EXPECT_EQ(game.bag_capacity(), capacity) << backpack;
    }
}

// The arrows' 3 points count while ammo_count is above zero: 3 + 9 + 3 = 15, then 12 at zero,
// although the ammo slot itself is left alone. The range of 6 does not depend on the count.
TEST_F(HeroTest, ArrowsCountOnlyForABowWithArrowsLeft) {
    game.new_game("Arco", "arqueiro");
    const auto with_arrows = game.attack();
    EXPECT_EQ(with_arrows, 3 + 9 + 3);
    game.ammo_count = 0;
    EXPECT_EQ(game.attack(), 3 + 9);
    EXPECT_EQ(game.attack_range(), 6);
    game.buffs["eagle"] = 5.0;
    EXPECT_EQ(game.attack_range(), 7);

    // A warrior gains nothing from the same arrows or from the eagle buff. The buff is written
    // again after new_game, so the range check does not hang on it surviving the restart.
    game.new_game("Guerra", "guerreiro");
    game.equip["ammo"] = "flechas";
    game.ammo_count = 50;
    EXPECT_EQ(game.attack(), 4 + 9);
    game.buffs["eagle"] = 5.0;
    EXPECT_EQ(game.attack_range(), 1);
}

// Outside the arena level 10 gives 180 + 16 * 9 + 8 = 332. Inside, eff_level() answers 100 and the
// rolled hp bonus drops from 8 to 4, so the maximum is 180 + 16 * 99 + 4 = 1768.
TEST_F(HeroTest, ArenaUsesItsLevelAndHalvesRolledBonusesButNotUniques) {
    game.level = 10;
    game.equip["body"] = "gibao_couro";
    game.equip_extra["body"] = ItemExtra{2, {{"hp", 8}, {"speed", 5}}};
    game.equip["ring"] = "anel_cobre";
    game.equip_extra["ring"] = ItemExtra{4, {{"u_dmg", 1}, {"mana", 5}}};
    EXPECT_EQ(game.bonus_sum("hp"), 8);
    EXPECT_EQ(game.bonus_sum("mana"), 5);
    const auto outside = game.max_hp();
    EXPECT_EQ(outside, 180 + 16 * 9 + 8);

    game.arena_level = Game::ARENA_LEVEL;
    EXPECT_EQ(game.eff_level(), 100);
    EXPECT_EQ(game.bonus_sum("hp"), 4);
    // Halving drops the fraction, so 5 becomes 2. The unique below has to skip this step, as 1
    // would become 0 and its effect would vanish.
    EXPECT_EQ(game.bonus_sum("speed"), 2);
    EXPECT_EQ(game.bonus_sum("mana"), 2);
    EXPECT_EQ(game.bonus_sum("u_dmg"), 1);
    EXPECT_EQ(game.max_hp(), 180 + 16 * 99 + 4);

    // A second piece with the same unique leaves the sum at 1, in the arena and out of it: uniques
    // do not add up.
    game.equip["neck"] = "amuleto_bronze";
    game.equip_extra["neck"] = ItemExtra{4, {{"u_dmg", 1}}};
    EXPECT_EQ(game.bonus_sum("u_dmg"), 1);
    game.arena_level = 0;
    EXPECT_EQ(game.bonus_sum("u_dmg"), 1);
}

TEST_F(HeroTest, PromotionRaisesTheMaxima) {
    game.level = 10;
    const auto plain = game.max_hp();
    game.promoted = true;
    // The factor covers the whole level-based maximum and the fraction is cut: (180 + 144) * 1.1 =
    // 356.4, so 356.
    EXPECT_EQ(game.max_hp(), static_cast<std::int64_t>((180 + 16 * 9) * 1.1));
    EXPECT_GT(game.max_hp(), plain);
    EXPECT_EQ(game.class_title(), "Campeão");
}

TEST_F(HeroTest, UnknownClassReadsAsTheApprentice) {
    game.cls = "pirata";
    EXPECT_EQ(game.class_data().key, "aprendiz");
    game.level = 1;
    EXPECT_EQ(game.max_hp(), 150);
    EXPECT_EQ(game.appearance().look, 17);
}

// The totals need 64 bits: level 1000 takes 8,025,924,042, more than a 32-bit integer can hold.
TEST(GameCurve, ExperienceForLevel) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {1, 0}, {2, 58}, {8, 5194}, {10, 9882}, {20, 72922}, {100, 8252442}, {1000, 8025924042LL}};
    for (const auto& [level, xp] : cases) {
        EXPECT_EQ(Game::xp_for(level), xp) << level;
    }
}

TEST_F(HeroTest, DamageRollOfAWarriorFollowsTheScriptedGenerator) {
    game.skills["espada"] = 20;
    ASSERT_EQ(game.attack(), 13);
    // The base is 13 * (1 + 0.06 + 0.4) = 18.98 and a roll starts at 0.55 of it, 10.439. With the
    // fraction cut, damage runs from 10 to 18, and both ends must turn up within the 400 rolls.
    const double base = 13.0 * (1.0 + 1 * 0.06 + (20.0 - 10.0) * 0.04) * 1.0;
    std::int64_t low = 1000;
    std::int64_t high = 0;
    for (int i = 0; i < 400; ++i) {
        // Copied afresh on each pass, because roll_damage() advances the shared generator. One
        // copy made before the loop would tie the test to the number of draws a roll makes.
        Rng copy = rng;
        const auto expected = static_cast<std::int64_t>(copy.randf_range(0.55 * base, base));
        const auto damage = game.roll_damage();
        EXPECT_EQ(damage, expected);
        low = std::min(low, damage);
        high = std::max(high, damage);
    }
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 18);
}

TEST_F(HeroTest, DamageSkillBonusIsZeroAtTheSkillBase) {
    struct Case {
        const char* cls;
        const char* skill;
        int value;
    };
    // Each skill has its own starting point, 0 for "magia" and 10 for "espada", where the skill
    // term adds nothing and 1.06 remains. For the warrior, doubled, the base is 13 * 1.06 * 2 =
    // 27.56, so damage lies from 15 to 27.
    const Case cases[] = {{"mago", "magia", 0}, {"guerreiro", "espada", 10}};
    for (const Case& c : cases) {
        game.new_game("X", c.cls);
        game.skills[c.skill] = c.value;
        const double base = static_cast<double>(game.attack()) * (1.0 + 0.06) * 2.0;
        Rng copy = rng;
        EXPECT_EQ(game.roll_damage(2.0), static_cast<std::int64_t>(copy.randf_range(0.55 * base, base))) << c.cls;
    }
}

TEST_F(HeroTest, DamageBuffsAndLegendaryFury) {
    game.skills["espada"] = 10;
    const double base = 13.0 * 1.06;
    game.buffs["dmg"] = 30.0;
    game.equip_extra["weapon"] = ItemExtra{4, {{"u_dmg", 1}}};
    Rng copy = rng;
    // The buff's 1.08 widens the range before the draw, while the unique's 1.15 multiplies the
    // drawn value. The fraction is cut once, at the end: a roll of 14.8 gives 17.02 and so 17,
    // where cutting first would give 14 * 1.15 = 16.1 and so 16.
    const double roll = copy.randf_range(0.55 * base * 1.08, base * 1.08);
    EXPECT_EQ(game.roll_damage(), static_cast<std::int64_t>(roll * 1.15));

    game.buffs.clear();
    game.equip_extra.clear();
    game.buffs["eagle"] = 10.0;
    int boosted = 0;
    for (int i = 0; i < 400; ++i) {
        Rng script = rng;
        const double plain = script.randf_range(0.55 * base, base);
        // The copy has to draw in the game's order, damage first and the 25% chance second;
        // swapped, each would read the other's number.
        const bool eagle = script.randf() < 0.25;
        const auto damage = game.roll_damage();
        EXPECT_EQ(damage, static_cast<std::int64_t>(eagle ? plain * 1.6 : plain));
        boosted += eagle ? 1 : 0;
    }
    // About 100 of the 400 rolls should be boosted, so passing 50 shows that the 1.6 branch really
    // ran.
    EXPECT_GT(boosted, 50);
}

TEST_F(HeroTest, ShieldBlock) {
    game.skills["escudo"] = 20;
    for (int i = 0; i < 200; ++i) {
        const auto blocked = game.shield_block();
        EXPECT_GE(blocked, 0);
        EXPECT_LE(blocked, 8);
    }
    game.equip["shield"] = "";
    EXPECT_EQ(game.shield_block(), 0);
}

TEST_F(HeroTest, AppearanceLooksAndAddOns) {
    struct Case {
        const char* cls;
        const char* body;
        const char* weapon;
        const char* head;
        int robe;
        int look;
        int addons;
    };
    // A chosen robe_look sets the look, as with 34 beside "varinha_aprendiz", but "cajado_aurora"
    // overrides it: 36 is asked for and 15 comes out. In the warrior rows add-ons sum up by slot:
    // "capuz_couro" alone gives 1, "cota_malha" alone 2, plate with an iron helmet 3.
    // "armadura_dourada" gives none and changes the look instead, 23 bareheaded and 22 with a head
    // piece.
    const Case cases[] = {
        {"druida", "manto_druida", "bastao_aurora", "", 0, 21, 3},
        {"mago", "tunica_mago", "cajado_aurora", "", 36, 15, 0},
        {"mago", "tunica_mago", "varinha_aprendiz", "", 34, 34, 0},
        {"mago", "tunica_mago", "cajado_rubi", "", 0, 36, 0},
        {"mago", "gibao_couro", "cajado_rubi", "", 0, 17, 0},
        {"druida", "manto_druida", "bastao_carvalho", "", 33, 33, 0},
        {"guerreiro", "armadura_placas", "espada_curta", "elmo_ferro", 0, 45, 3},
        {"guerreiro", "gibao_couro", "espada_curta", "", 0, 44, 0},
        {"guerreiro", "cota_malha", "espada_curta", "", 0, 44, 2},
        {"guerreiro", "armadura_dourada", "espada_curta", "", 0, 23, 0},
        {"guerreiro", "armadura_dourada", "espada_curta", "capuz_couro", 0, 22, 0},
        {"guerreiro", "", "", "capuz_couro", 0, 44, 1},
        {"guerreiro", "manto_sombras", "", "", 0, 44, 0},
        {"arqueiro", "colete_rastreador", "arco_curto", "", 0, 19, 0},
        {"aprendiz", "cota_malha", "espada_curta", "", 0, 18, 0},
    };
    for (const Case& c : cases) {
        game.new_game("X", c.cls);
        game.equip["body"] = c.body;
        game.equip["weapon"] = c.weapon;
        game.equip["head"] = c.head;
        game.robe_look = c.robe;
        const Appearance app = game.appearance();
        EXPECT_EQ(app.look, c.look) << c.cls << " " << c.body << " " << c.weapon;
        EXPECT_EQ(app.addons, c.addons) << c.cls << " " << c.body << " " << c.head;
    }
}

TEST_F(HeroTest, AppearanceColoursCosmeticsAndMounts) {
    game.new_game("X", "guerreiro");
    // The result is a snapshot, so appearance() is called again after each change to the hero.
    Appearance app = game.appearance();
    EXPECT_EQ(app.colors[1], Color(0.55f, 0.55f, 0.6f));
    EXPECT_EQ(app.mount, 0);
    EXPECT_EQ(app.mount_tint, "ffffffff");
    EXPECT_EQ(app.weapon, 0);
    EXPECT_EQ(app.weapon_type, "");
    EXPECT_EQ(app.shield, 0);

    game.equip["body"] = "armadura_ferro_negro";
    app = game.appearance();
    EXPECT_EQ(app.look, 45);
    EXPECT_EQ(app.addons, 2);
    EXPECT_EQ(app.colors[0], Color(0.25f, 0.25f, 0.28f));

    game.custom_colors = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 1)};
    game.equip["body"] = "gibao_couro";
    game.cosmetic_look = 18;
    game.title = "o Destemido";
    game.mounts = {"urso_polar", "tigre_real"};
    game.mount = "urso_polar";
    app = game.appearance();
    EXPECT_EQ(app.look, 18);
    EXPECT_EQ(app.addons, 0);
    EXPECT_EQ(app.colors[0], Color(1, 0, 0));
    EXPECT_EQ(app.title, "o Destemido");
    // The sign is part of the value and has to be kept here: Creature::apply_appearance turns a
    // negative mount into the positive look with whitened frames.
    EXPECT_EQ(app.mount, -12);
    EXPECT_EQ(app.mount_tint, "f2f7ffff");
    game.mount = "tigre_real";
    app = game.appearance();
    EXPECT_EQ(app.mount, 11);
    EXPECT_EQ(app.mount_tint, "ffffbfff");
}

TEST_F(HeroTest, GearAura) {
    const Color none(0, 0, 0, 0);
    const Color gold(1.0f, 0.78f, 0.25f);
    const Color red(0.95f, 0.18f, 0.22f);
    const Color violet(0.72f, 0.42f, 1.0f);
    EXPECT_EQ(game.gear_aura(), none);
    game.equip["body"] = "armadura_dourada";
    game.equip["weapon"] = "espada_aurora";
    EXPECT_EQ(game.gear_aura(), gold);
    game.equip["weapon"] = "escudo_real";
    EXPECT_EQ(game.gear_aura(), violet);
    game.equip["weapon"] = "espada_ferro_negro";
    game.equip["head"] = "elmo_ferro_negro";
    game.equip["legs"] = "calca_ferro_negro";
    EXPECT_EQ(game.gear_aura(), red);

    game.new_game("X", "guerreiro");
    // One piece with an extra of 4 brings no aura; a second with 3 brings violet. "espada_aurora"
    // then turns it gold with both extras still in place, so gold takes precedence over violet.
    game.equip_extra["weapon"] = ItemExtra{4, {{"u_dmg", 1}}};
    EXPECT_EQ(game.gear_aura(), none);
    game.equip_extra["shield"] = ItemExtra{3, {{"hp", 9}}};
    EXPECT_EQ(game.gear_aura(), violet);
    game.equip["weapon"] = "espada_aurora";
    EXPECT_EQ(game.gear_aura(), gold);
    EXPECT_EQ(game.appearance().aura, gold);
}

}  // namespace
}  // namespace quelmar
