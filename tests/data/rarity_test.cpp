// Rarity: the tier roll per source, the price class, bonus rolls and the rolled record's texts.
#include "data/rarity.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/items.hpp"
#include "scripted_rng.hpp"

namespace quelmar {
namespace {

// The sweeps run over the fixed seeds 0 to 399, so a failing seed fails again on the next run.
constexpr int SEEDS = 400;

// Every rollable bonus but `keep`, so a roll has to pick it.
std::vector<std::string> all_bonuses_but(std::string_view keep) {
    std::vector<std::string> others;
    // An empty `keep` matches no row, so the result then names the whole table; one test below
    // uses that to leave nothing to roll.
    for (const BonusDef& row : Rarity::BONUSES) {
        if (row.key != keep) {
            others.emplace_back(row.key);
        }
    }
    return others;
}

// The tier a catalogue item shows before any roll, at the edges of each price band.
TEST(RarityPriceTier, TypeAndPriceGiveTheShownTier) {
    struct Case {
        std::string_view type;
        int price;
        int tier;
    };
    // A quest item gets 4 even at price 0, so the type outranks the price. The thresholds are
    // inclusive: 1400 gives 3 while 1399 gives 2. Below 400 the tier falls straight from 2 to 0.
    for (const Case c : {Case{"quest", 0, 4}, Case{"weapon", 4000, 4}, Case{"weapon", 3999, 3}, Case{"body", 1400, 3},
                         Case{"body", 1399, 2}, Case{"loot", 400, 2}, Case{"loot", 399, 0}, Case{"potion", 0, 0}}) {
        EXPECT_EQ(Rarity::price_tier(c.type, c.price), c.tier) << c.type << ' ' << c.price;
    }
}

TEST(Rarity, ScriptedGeneratorDrawsWhatItWasTold) {
    // The boundary tests rely on this helper, so it is checked on its own first, including both
    // ends of the 32-bit range and a draw with just the top bit set.
    for (const std::uint32_t draw : {0u, 1u, 12345678u, 0x80000000u, 0xffffffffu}) {
        Rng rng = test::rng_drawing_first(draw);
        EXPECT_EQ(rng.next_u32(), draw);
    }
}

TEST(Rarity, RollRarityBoundaries) {
    // Each row: a source, a boundary, the tier just below it and the tier at it.
    const struct {
        std::string_view source;
        double boundary;
        int below;
        int at;
    } cases[] = {
        {"world", 0.12, 4, 3}, {"world", 0.42, 3, 2},   {"boss", 0.03, 4, 3},    {"boss", 0.15, 3, 2},
        {"boss", 0.4, 2, 1},   {"boss", 0.8, 1, 0},     {"craft", 0.06, 3, 2},   {"craft", 0.2, 2, 1},
        {"craft", 0.5, 1, 0},  {"normal", 0.015, 3, 2}, {"normal", 0.085, 2, 1}, {"normal", 0.3, 1, 0},
        {"bau", 0.3, 1, 0},
    };
    for (const auto& c : cases) {
        // For 0.12 the scaled value is 515396075.52, so `at` is 515396076 and `at - 1` is the last
        // draw still under the boundary. The boundaries are all above 0, which keeps `at - 1` from
        // wrapping round.
        const std::uint32_t at = test::draw_at_or_above(c.boundary);
        // Each roll gets a fresh generator, because the script fixes the first draw and nothing
        // after it.
        Rng below = test::rng_drawing_first(at - 1);
        Rng on = test::rng_drawing_first(at);
        EXPECT_EQ(Rarity::roll_rarity(c.source, below), c.below) << c.source << " below " << c.boundary;
        EXPECT_EQ(Rarity::roll_rarity(c.source, on), c.at) << c.source << " at " << c.boundary;
    }
    // The ends of the range.
    const struct {
        std::string_view source;
        int lowest_draw;
        int highest_draw;
    } ends[] = {{"world", 4, 2}, {"boss", 4, 0}, {"craft", 3, 0}, {"normal", 3, 0}};
    // Draw 0 makes randf() 0 and 0xffffffff makes it the largest value below 1, so a row holds the
    // best and worst tier of its source: world does not fall under 2, and craft and normal do not
    // reach 4.
    for (const auto& e : ends) {
        Rng lowest = test::rng_drawing_first(0);
        Rng highest = test::rng_drawing_first(0xffffffffu);
        EXPECT_EQ(Rarity::roll_rarity(e.source, lowest), e.lowest_draw) << e.source;
        EXPECT_EQ(Rarity::roll_rarity(e.source, highest), e.highest_draw) << e.source;
    }
}

TEST(Rarity, TierIsThePriceClass) {
    const struct {
        std::string_view key;
        double tier;
    } cases[] = {
        {"maca", 0.0},                // price 3: below 20
        {"pocao_vida", 0.0},          // price 20
        {"espada_curta", 0.18},       // price 60
        {"anel_forca", 0.65},         // price 1000
        {"espada_ferro_negro", 1.0},  // price 8000
        {"frag_costa", 0.15},         // no price: counted as 50
        {"insignia_veu", 0.0},        // a price of 0 is a price, not its absence
        {"nao_existe", 0.15},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Rarity::tier(c.key), c.tier, 0.005) << c.key;
    }
}

TEST(Rarity, BonusSizeFollowsThePrice) {
    const struct {
        std::string_view key;
        std::string_view bonus;
        int least;
        int most;
    } cases[] = {
        {"espada_ferro_negro", "hp", 75, 120},
        {"espada_curta", "hp", 20, 31},
        {"espada_curta", "skill", 2, 2},
        {"maca", "res_fogo", 5, 5},  // price class 0 still gives the least
    };
    for (const auto& c : cases) {
        // With the other bonuses excluded the roll has one outcome left, so the loop varies the
        // size of the bonus and not its kind.
        const auto exclude = all_bonuses_but(c.bonus);
        for (int seed = 0; seed < SEEDS; ++seed) {
            Rng rng(static_cast<std::uint64_t>(seed));
            const Bonus bonus = Rarity::roll_bonus(c.key, rng, exclude);
            // The key comes first because the limits mean nothing for another bonus. ASSERT ends
            // the test at the first bad seed instead of reporting hundreds.
            ASSERT_EQ(bonus.key, c.bonus);
            ASSERT_GE(bonus.value, c.least) << c.key << " seed " << seed;
            ASSERT_LE(bonus.value, c.most) << c.key << " seed " << seed;
        }
    }
}

TEST(Rarity, WeaponOnlyBonusesNeverRollOnOtherItems) {
    std::set<std::string> seen;
    for (int seed = 0; seed < SEEDS; ++seed) {
        Rng rng(static_cast<std::uint64_t>(seed));
        seen.insert(Rarity::roll_bonus("anel_cobre", rng).key);
    }
    EXPECT_EQ(seen.count("skill") + seen.count("lifesteal") + seen.count("crit"), 0u);
    // With the three weapon keys absent, this size means that the rest of the table turned up
    // within 400 seeds. Making one bonus very rare, or adding another weapon-only one, would break
    // the count.
    EXPECT_EQ(seen.size(), Rarity::BONUSES.size() - 3);

    Rng rng(1);
    const std::vector<std::string> everything = all_bonuses_but("");
    // When nothing is left to roll, the result is a bonus with an empty key, which a caller has to
    // check for.
    EXPECT_TRUE(Rarity::roll_bonus("espada_curta", rng, everything).key.empty());
}

TEST(Rarity, MakeRollsDistinctBonusesPerTier) {
    for (int seed = 0; seed < SEEDS; ++seed) {
        // One generator serves the whole round, so a roll depends on the draws taken by those
        // before it.
        Rng rng(static_cast<std::uint64_t>(seed));
        EXPECT_TRUE(Rarity::make("espada_longa", 0, rng).empty());
        EXPECT_TRUE(Rarity::make("espada_longa", -2, rng).empty());
        const ItemExtra one = Rarity::make("espada_longa", 1, rng);
        EXPECT_EQ(one.tier, 1);
        EXPECT_EQ(one.bonuses.size(), 1u);

        for (const int tier : {4, 9}) {  // above the top reads as the top
            const ItemExtra top = Rarity::make("espada_longa", tier, rng);
            // Tier 9 is stored as 4, not just treated as 4. The size must hold before index 3 is
            // read below.
            ASSERT_EQ(top.tier, 4);
            ASSERT_EQ(top.bonuses.size(), 4u);
            std::set<std::string> rollable;
            // The first three bonuses come from the rollable table and the last from the uniques;
            // the set shrinks below 3 if a key repeats.
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_TRUE(Rarity::BONUSES.contains(top.bonuses[i].key));
                rollable.insert(top.bonuses[i].key);
            }
            EXPECT_EQ(rollable.size(), 3u) << "seed " << seed;
            EXPECT_TRUE(Rarity::UNIQUES.contains(top.bonuses[3].key));
            EXPECT_EQ(top.bonuses[3].value, 1);
        }
    }
}

TEST(Rarity, DescribeAndColorOfTheRolledRecord) {
    EXPECT_EQ(Rarity::describe({}), "");
    EXPECT_EQ(Rarity::describe({.tier = 2, .bonuses = {{"hp", 40}, {"crit", 5}}}),
              "[Raro]\n+40 Vida\n+5 Chance de crítico %");
    // The unknown key `velho` gets no line. A unique prints its own text, and its value of 1 does
    // not appear.
    EXPECT_EQ(Rarity::describe({.tier = 4, .bonuses = {{"speed", 9}, {"velho", 3}, {"u_xp", 1}}}),
              "[Lendário]\n+9 Velocidade\n★ Sabedoria Antiga: +10% de XP");
    // A tier outside the table gives no text at all, even with a valid bonus; the colour falls
    // back to the first entry instead.
    EXPECT_EQ(Rarity::describe({.tier = 7, .bonuses = {{"hp", 1}}}), "");

    EXPECT_EQ(Rarity::color({}), Rarity::COLORS[0]);
    EXPECT_EQ(Rarity::color({.tier = 3, .bonuses = {}}), Rarity::COLORS[3]);
    EXPECT_EQ(Rarity::color({.tier = 12, .bonuses = {}}), Rarity::COLORS[0]);
}

TEST(Rarity, ExtraSurvivesJsonAndRejectsNonsense) {
    const ItemExtra extra{.tier = 3, .bonuses = {{"mana", 12}, {"res_gelo", 7}, {"crit", 4}}};
    const ItemExtra back = ItemExtra::from_json(extra.to_json());
    EXPECT_EQ(back.tier, 3);
    // Reading by key keeps the test independent of the order in which the bonuses come back. An
    // absent key reads as 0.
    EXPECT_EQ(back.bonus("mana"), 12);
    EXPECT_EQ(back.bonus("res_gelo"), 7);
    EXPECT_EQ(back.bonus("crit"), 4);
    EXPECT_EQ(back.bonus("hp"), 0);
    EXPECT_EQ(ItemExtra{}.to_json(), Json::object());

    // The tier must be a number from 1 to 4: 0, 5 and the text "2" each give an empty record, as
    // do values that are not objects.
    const Json broken[] = {Json(), Json(3), Json::array(), Json{{"r", 0}}, Json{{"r", 5}}, Json{{"r", "2"}}};
    for (const Json& value : broken) {
        EXPECT_TRUE(ItemExtra::from_json(value).empty()) << value.dump();
    }
    // One unreadable bonus is dropped alone; the tier and the other bonus stay.
    const ItemExtra odd = ItemExtra::from_json(Json{{"r", 1}, {"b", {{"hp", "muito"}, {"mana", 9}}}});
    EXPECT_EQ(odd.bonuses, (std::vector<Bonus>{{"mana", 9}}));
}

}  // namespace
}  // namespace quelmar
