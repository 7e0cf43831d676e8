// The class catalogue: trainer prices, spell lookups, base attack and what a new hero knows.
#include "data/classes.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace quelmar {
namespace {

// Spells a hero of the class knows from the start.
std::vector<std::string_view> starting_spells(std::string_view cls) {
    std::vector<std::string_view> keys;
    // An unknown class gives a record without spells, so the loop does not run and the caller gets
    // an empty list.
    for (const SpellDef& sp : Classes::CLASSES.get(cls).spells) {
        if (sp.lvl <= 1) {
            keys.push_back(sp.key);
        }
    }
    return keys;
}

// The three paid rows fit 150 + 12 * lvl * lvl: level 3 gives 150 + 108 = 258 and level 10 gives
// 150 + 1200 = 1350. Level 1 falls outside that formula and costs nothing, because a new hero
// already knows the spell.
TEST(Classes, TrainerPriceGrowsWithTheSquareOfTheLevel) {
    const struct {
        std::string_view cls;
        std::string_view key;
        int lvl;
        int gold;
    } cases[] = {
        {"aprendiz", "primeiros_socorros", 1, 0},
        {"arqueiro", "tiro_duplo", 3, 258},
        {"mago", "runa_m", 10, 1350},
        {"mago", "cataclismo", 140, 235350},
    };
    for (const auto& c : cases) {
        const SpellDef& sp = Classes::spell(c.cls, c.key);
        EXPECT_EQ(sp.lvl, c.lvl) << c.key;
        EXPECT_EQ(Classes::price(sp), c.gold) << c.key;
    }
    // A default record, which is also what a failed lookup looks like, must cost 0 and not the
    // base 150.
    EXPECT_EQ(Classes::price(SpellDef{}), 0);
}

// A key is searched for only among the spells of the named class. A key of another class, an
// unknown class and an empty key all end in an empty record, so callers test empty() and need no
// null check.
TEST(Classes, SpellLookupStaysInsideTheClass) {
    EXPECT_TRUE(Classes::spell("mago", "giratorio").empty());
    EXPECT_TRUE(Classes::spell("necromante", "giratorio").empty());
    EXPECT_TRUE(Classes::spell("guerreiro", "").empty());
    const SpellDef& found = Classes::spell("guerreiro", "giratorio");
    EXPECT_EQ(found.name, "Golpe Giratório");
    // The table's own record, shared by every caller.
    EXPECT_EQ(&found, &Classes::CLASSES.get("guerreiro").spells.front());
}

TEST(Classes, NewHeroesKnowOnlyTheirFirstSpell) {
    EXPECT_EQ(starting_spells("druida"), std::vector<std::string_view>{"cura"});
    EXPECT_EQ(starting_spells("aprendiz"), std::vector<std::string_view>{"primeiros_socorros"});
    EXPECT_TRUE(starting_spells("ninguem").empty());
}

TEST(Classes, HealSpellsCarryTheirOwnFormula) {
    const SpellDef& furia = Classes::spell("guerreiro", "furia");
    EXPECT_EQ(furia.kind, "heal");
    EXPECT_DOUBLE_EQ(furia.power, 0.3);
    EXPECT_EQ(furia.flat, 0);
    EXPECT_EQ(furia.per_lvl, 0);

    const SpellDef& first_aid = Classes::spell("aprendiz", "primeiros_socorros");
    const int level = 1;
    const int max_hp = Classes::CLASSES.get("aprendiz").hp;
    // Only the health share is cut to a whole number; flat and per_lvl are whole already. Casting
    // the complete sum instead would hide which part loses its fraction.
    EXPECT_EQ(first_aid.flat + first_aid.per_lvl * level + static_cast<int>(max_hp * first_aid.power), 29);
}

TEST(Classes, OptionalFieldsKeepTheirDefaultsWhereAbsent) {
    const SpellDef& haste = Classes::spell("guerreiro", "corrida_g");
    EXPECT_TRUE(haste.element.empty());
    EXPECT_EQ(haste.radius, 1);
    // An absent picon is an empty optional, which does not compare equal to 0, so the check for
    // picture 0 below also proves that a value is there.
    EXPECT_FALSE(haste.picon.has_value());
    EXPECT_EQ(haste.buff, "haste");
    // Picture 0 is a real picture, not an absent one.
    EXPECT_EQ(Classes::spell("mago", "bola_fogo").picon, 0);
    EXPECT_EQ(Classes::spell("guerreiro", "terremoto").radius, 3);
    EXPECT_TRUE(Classes::spell("guerreiro", "execucao").melee);
}

TEST(Classes, FistIsFourForTheWarriorAndThreeForTheRest) {
    for (const ClassDef& cls : Classes::CLASSES) {
        EXPECT_EQ(Classes::FIST.get(cls.key).atk, cls.key == "guerreiro" ? 4 : 3) << cls.key;
    }
    // A missing key gives attack 0 and not the usual 3, so the fallback is the blank record and
    // not a default fist.
    EXPECT_EQ(Classes::FIST.get("ninguem").atk, 0);
}

TEST(Classes, TablesKeepTheirOrder) {
    std::vector<std::string_view> keys;
    for (const ClassDef& cls : Classes::CLASSES) {
        keys.push_back(cls.key);
    }
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments. ORDER is a separate sequence: it starts with guerreiro, while CLASSES starts with
    // aprendiz.
    EXPECT_EQ(keys, (std::vector<std::string_view>{"aprendiz", "guerreiro", "arqueiro", "mago", "druida"}));
    EXPECT_EQ(Classes::ORDER.front(), "guerreiro");
    EXPECT_EQ(Classes::CLASSES.get("arqueiro").start[3].key, "flechas");
    EXPECT_EQ(Classes::CLASSES.get("arqueiro").start[3].count, 150);
}

}  // namespace
}  // namespace quelmar
