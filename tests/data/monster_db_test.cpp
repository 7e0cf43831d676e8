/*
 * Checks monsters from two sides: the rows of the DEFS table as written, and the finished records
 * that get_def() hands out for a name. A parameterised test compares the derived numbers of a
 * sample of monsters; the other tests cover optional fields, resistances, loot and table counts.
 * Lookup is by exact name, and an unknown name gives an empty record instead of an error, so the
 * tests use has() or empty() to tell the two apart. The address checks hold get_def() to one
 * shared record per name, also when several threads ask at once.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/monster_db.hpp"

namespace quelmar {
namespace {

// Expected derived numbers; an absent value is not checked for that monster.
struct DerivedCase {
    std::string name;
    std::optional<int> hp, dmg, arm, xp, speed;
    std::optional<std::array<int, 2>> gold;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the same
// namespace as DerivedCase. It makes a failing parameter print as the monster's name.
void PrintTo(const DerivedCase& c, std::ostream* out) { *out << c.name; }

class DerivedStats : public ::testing::TestWithParam<DerivedCase> {};

TEST_P(DerivedStats, FollowFromLevelAndBossFlags) {
    const DerivedCase& c = GetParam();
    // Stops here for a misspelt name. get_def() would answer with an empty record, and the number
    // checks below would then fail one after another without showing the cause.
    ASSERT_TRUE(MonsterDB::has(c.name));
    const MonsterDef& def = MonsterDB::get_def(c.name);
    if (c.hp) {
        EXPECT_EQ(def.hp, *c.hp) << c.name;
    }
    if (c.dmg) {
        EXPECT_EQ(def.dmg, *c.dmg) << c.name;
    }
    if (c.arm) {
        EXPECT_EQ(def.arm, *c.arm) << c.name;
    }
    if (c.xp) {
        EXPECT_EQ(def.xp, *c.xp) << c.name;
    }
    if (c.speed) {
        EXPECT_EQ(def.speed, *c.speed) << c.name;
    }
    if (c.gold) {
        EXPECT_EQ(def.gold, *c.gold) << c.name;
    }
}

constexpr std::nullopt_t NA = std::nullopt;

// GoogleTest allows only ASCII letters, digits and underscores in a test name, and these monster
// names hold spaces, commas and accents. The generator therefore uses the position: row0 is Gato
// Selvagem, row6 is Vorthak. A row inserted in the middle renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, DerivedStats,
    ::testing::Values(DerivedCase{"Gato Selvagem", 24, 7, 0, 8, 151, std::array{0, 4}},
                      DerivedCase{"Porco", 32, 9, NA, 14, 130, std::array{0, 6}},
                      DerivedCase{"Capitão Ratazana", 888, 33, 1, 1338, 158, std::array{32, 64}},
                      DerivedCase{"Pirata", 404, 66, 4, 1012, NA, std::array{8, 45}},
                      DerivedCase{"Sombra", NA, NA, NA, 4744, 240, NA},
                      DerivedCase{"Titã de Pedra", 78500, 469, 23, 58379, 160, std::array{560, 1120}},
                      DerivedCase{"Vorthak, o Devorador", 28509, 502, 25, 61965, NA, std::array{600, 1200}}),
    [](const ::testing::TestParamInfo<DerivedCase>& info) { return "row" + std::to_string(info.index); });

TEST(MonsterDB, BossRecordCarriesRespawnSummonAndNoCorpse) {
    const MonsterDef& rat = MonsterDB::get_def("Capitão Ratazana");
    EXPECT_TRUE(rat.boss);
    EXPECT_EQ(rat.corpse, 0);
    // The optional is asserted before it is dereferenced on the next line; the loot size below
    // guards loot[1] in the same way.
    ASSERT_TRUE(rat.respawn.has_value());
    EXPECT_DOUBLE_EQ(*rat.respawn, 1800.0);
    EXPECT_EQ(rat.summon, "Rato Gigante");
    ASSERT_EQ(rat.loot.size(), 3u);
    EXPECT_EQ(rat.loot[1].key, "pocao_vida");
    // Equal bounds leave a single possible amount, so this drop is 3 whenever it falls.
    EXPECT_EQ(rat.loot[1].least, 3);
    EXPECT_EQ(rat.loot[1].most, 3);

    const MonsterDef& vorthak = MonsterDB::get_def("Vorthak, o Devorador");
    // The two flags are independent: this boss is final without being a world boss, and Titã de
    // Pedra is a world boss.
    EXPECT_TRUE(vorthak.final);
    EXPECT_FALSE(vorthak.world);
    EXPECT_TRUE(MonsterDB::get_def("Titã de Pedra").world);
}

TEST(MonsterDB, OptionalFieldsOnlyWhereTheRowHasThem) {
    const MonsterDef& cat = MonsterDB::get_def("Gato Selvagem");
    EXPECT_FALSE(cat.tint.has_value());
    EXPECT_FALSE(cat.range.has_value());
    // With no range in the row, reach() falls back to 1, so a caller can use it without testing
    // the optional first.
    EXPECT_EQ(cat.reach(), 1);
    EXPECT_FALSE(cat.respawn.has_value());
    EXPECT_TRUE(cat.cond.empty());
    EXPECT_TRUE(cat.summon.empty());
    EXPECT_FALSE(cat.healer);
    EXPECT_EQ(cat.corpse, 2230);
    EXPECT_EQ(cat.group, "fera");

    const MonsterDef& shaman = MonsterDB::get_def("Goblin Xamã");
    ASSERT_TRUE(shaman.tint.has_value());
    // Tint components may exceed 1: the 1.2 has to arrive unclamped.
    EXPECT_EQ(*shaman.tint, Color(0.6f, 0.8f, 1.2f));
    EXPECT_EQ(shaman.reach(), 4);
    EXPECT_EQ(shaman.missile, 5);
    EXPECT_TRUE(shaman.healer);

    EXPECT_EQ(MonsterDB::get_def("Lobo").cond, "sangramento");
}

TEST(MonsterDB, CacheSharesOneRecordAndKnowsNoAliases) {
    EXPECT_EQ(&MonsterDB::get_def("Pirata"), &MonsterDB::get_def("Pirata"));
    // get_def() does not consult ALIASES. A caller holding an old name must look up the alias
    // first and pass its value on, as the end of this test does.
    EXPECT_TRUE(MonsterDB::get_def("Cat").empty());
    EXPECT_FALSE(MonsterDB::has("Cat"));
    EXPECT_FALSE(MonsterDB::has("gato selvagem"));  // names compare exactly
    const NamePair* alias = MonsterDB::ALIASES.find("Cat");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->value, "Gato Selvagem");
    EXPECT_FALSE(MonsterDB::get_def(alias->value).empty());
}

TEST(MonsterDB, ConcurrentFirstCallsBuildOneRecord) {
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, so the array needs no lock. The size of the array also
    // sets the number of threads.
    std::array<const MonsterDef*, 8> seen{};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The index is captured by value because the loop changes it while threads are running;
        // the array is captured by reference so that the results reach the checks below.
        threads.emplace_back([&seen, i] { seen[i] = &MonsterDB::get_def("Dragão Jovem"); });
    }
    // Joining before the comparison guarantees that the slots are written and visible to this
    // thread.
    for (std::thread& t : threads) {
        t.join();
    }
    for (const MonsterDef* def : seen) {
        EXPECT_EQ(def, seen[0]);
    }
}

TEST(MonsterDB, ResistOfGroupInListOrder) {
    const auto mummy = MonsterDB::resist("Múmia");
    // Asserted first because the loop below indexes by the expected length. The order matters as
    // well as the content: entry 0 must be sagrado, entry 3 fogo.
    ASSERT_EQ(mummy.size(), 4u);
    const std::array<std::pair<std::string_view, double>, 4> expected{
        {{"sagrado", 1.25}, {"morte", 0.5}, {"fisico", 0.85}, {"fogo", 1.1}}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(mummy[i].element, expected[i].first);
        EXPECT_DOUBLE_EQ(mummy[i].factor, expected[i].second);
    }
    EXPECT_TRUE(MonsterDB::resist("Pirata").empty());
    EXPECT_TRUE(MonsterDB::resist("nobody").empty());
    // An unknown name still gets a group, humano, while its resistance list stays empty.
    EXPECT_EQ(MonsterDB::group_of("nobody"), "humano");
    EXPECT_DOUBLE_EQ(MonsterDB::get_def("Múmia").res_of("sagrado"), 1.25);
    // An element missing from the list gives the neutral factor 1.0, so a damage product is left
    // unchanged.
    EXPECT_DOUBLE_EQ(MonsterDB::get_def("Múmia").res_of("gelo"), 1.0);
}

TEST(MonsterDB, TableShape) {
    EXPECT_EQ(MonsterDB::DEFS.size(), 43u);
    EXPECT_EQ(MonsterDB::DEFS[0].name, "Gato Selvagem");
    EXPECT_EQ(MonsterDB::DEFS[42].name, "Vorthak, o Devorador");
    int bosses = 0, world = 0, final = 0;
    std::set<std::string_view> names;
    for (const MonsterEntry& entry : MonsterDB::DEFS) {
        // A set drops duplicates, so a size of 43 at the end proves that the 43 rows have distinct
        // names.
        names.insert(entry.name);
        // A bool adds 0 or 1, which turns the sum into a count of flagged rows.
        bosses += entry.row.options.boss;
        world += entry.row.options.world;
        final += entry.row.options.final;
        EXPECT_FALSE(entry.row.options.loot.empty()) << entry.name;
        // Reads as an implication: a row marked world must also be marked boss, while a boss need
        // not be world.
        EXPECT_TRUE(!entry.row.options.world || entry.row.options.boss) << entry.name;
    }
    EXPECT_EQ(names.size(), 43u);
    EXPECT_EQ(bosses, 13);
    EXPECT_EQ(world, 3);
    EXPECT_EQ(final, 1);
    EXPECT_EQ(MonsterDB::COND_OF.size(), 19u);
    EXPECT_EQ(MonsterDB::SUMMONS.size(), 10u);
    EXPECT_EQ(MonsterDB::GROUPS.size(), 9u);
    EXPECT_EQ(MonsterDB::ELEM_NAMES.get("fisico").value, "físico");
    EXPECT_EQ(MonsterDB::ELEM_NAMES.get("morte").value, "morte");
}

TEST(MonsterDB, RegionBossesCarryTheirFragment) {
    const std::array<std::pair<std::string_view, std::string_view>, 4> holders{
        {{"Garra-Negra", "frag_floresta"},
         {"Rainha Ysolde", "frag_costa"},
         {"Skarr, o Rei Lagarto", "frag_deserto"},
         {"Lamento", "frag_pantano"}}};
    for (const auto& [boss, fragment] : holders) {
        const MonsterDef& def = MonsterDB::get_def(boss);
        ASSERT_FALSE(def.loot.empty()) << boss;
        // The fragment must be the first loot row and have chance 1.0. A row put in front of it
        // breaks this check even if the fragment still drops.
        EXPECT_EQ(def.loot[0].key, fragment) << boss;
        EXPECT_DOUBLE_EQ(def.loot[0].chance, 1.0) << boss;
    }
}

}  // namespace
}  // namespace quelmar
