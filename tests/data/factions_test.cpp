/*
 * Checks the faction ranks, festival season, shops and secret boats, then the cosmetics catalogue
 * and the wall styles. The rank tests pin the reputation limits, and the festival test drives a
 * manual clock so that the result does not depend on the day it runs. Lookups with unknown keys
 * are expected to give blank records or empty lists.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/cosmetics.hpp"
#include "data/factions.hpp"
#include "data/walls.hpp"

namespace quelmar {
namespace {

TEST(Factions, RankIndexAndName) {
    struct Case {
        std::int64_t rep;
        int index;
        std::string_view name;
    };
    // A limit belongs to the rank it opens: 0 is already Neutro and -1 is Inimigo. Far values stay
    // on the end ranks.
    const Case cases[] = {{0, 1, "Neutro"},      {500, 2, "Amigável"}, {1499, 2, "Amigável"},
                          {20000, 5, "Exaltado"}, {-1, 0, "Inimigo"},   {-2000000, 0, "Inimigo"},
                          {4000, 4, "Reverenciado"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Factions::rank_index(c.rep), c.index) << c.rep;
        EXPECT_EQ(Factions::rank_name(c.rep), c.name) << c.rep;
    }
}

// Each pair is the reputation gained inside the rank and the rank's width. At 2000 the rank runs
// from 1500 to 4000, which gives 500 of 2500. Below zero and in the top rank there is no next
// step, so the width is 0 and the first number is the raw reputation: 12000, not 12000 - 9000.
// Callers must check the width before dividing by it.
TEST(Factions, RankProgress) {
    struct Case {
        std::int64_t rep;
        std::int64_t within;
        std::int64_t width;
    };
    const Case cases[] = {{2000, 500, 2500}, {12000, 12000, 0}, {-300, -300, 0}, {0, 0, 500}, {8999, 4999, 5000}};
    for (const Case& c : cases) {
        EXPECT_EQ(Factions::rank_progress(c.rep), std::make_pair(c.within, c.width)) << c.rep;
    }
}

TEST(Factions, FestivalDates) {
    struct Case {
        int month;
        int day;
        bool on;
    };
    // The season crosses the new year, from 1 December to 15 January with both ends included, so a
    // plain start <= date <= end test within one year would fail.
    const Case cases[] = {{12, 1, true}, {12, 31, true}, {1, 1, true},  {1, 15, true},
                          {1, 16, false}, {11, 30, false}, {7, 4, false}};
    ManualClock clock;
    const UserArgs none;
    for (const Case& c : cases) {
        clock.set_local_date(DateTime{2026, c.month, c.day});
        EXPECT_EQ(Factions::festival_active(none, clock), c.on) << c.month << "/" << c.day;
    }
    // The date is set out of season so that only the argument can switch the festival on.
    clock.set_local_date(DateTime{2026, 7, 4});
    EXPECT_TRUE(Factions::festival_active(UserArgs({"--festival"}), clock));
}

TEST(Factions, Lookups) {
    // FACTIONS and ORDER must list the same keys in the same positions; equal sizes are asserted
    // first because the loop indexes both.
    ASSERT_EQ(Factions::FACTIONS.size(), Factions::ORDER.size());
    for (std::size_t i = 0; i < Factions::ORDER.size(); ++i) {
        EXPECT_EQ(Factions::FACTIONS[i].key, Factions::ORDER[i]);
    }
    EXPECT_TRUE(Factions::faction("veu").enemy);
    EXPECT_EQ(Factions::faction("veu").npc, "");
    EXPECT_EQ(Factions::faction("nada").name, "");
    EXPECT_EQ(Factions::npc_faction("ilda"), "circulo");
    EXPECT_EQ(Factions::npc_faction("selene"), "");
    EXPECT_TRUE(Factions::is_veu_mob("Súcubo"));
    EXPECT_FALSE(Factions::is_veu_mob("Goblin"));
    EXPECT_EQ(Factions::shop("fac_circulo").size(), 8u);
    EXPECT_TRUE(Factions::shop("nada").empty());
    const auto brisa = Factions::secret_boats("Porto Brisa");
    ASSERT_EQ(brisa.size(), 2u);
    EXPECT_EQ(brisa[1].to, "Oásis de Sahrim");
    EXPECT_EQ(brisa[1].price, 180);
    EXPECT_EQ(Factions::secret_boats("Fortaleza Invernal").size(), 1u);
    EXPECT_TRUE(Factions::secret_boats("Aurora").empty());
    EXPECT_TRUE(Factions::mount("urso_polar").white);
    EXPECT_EQ(Factions::FESTIVAL_SHOP[0].code, "mount:urso_polar");
}

TEST(Cosmetics, Catalogue) {
    ASSERT_EQ(Cosmetics::ITEMS.size(), 11u);
    const CosmeticDef& arcano = Cosmetics::get("look_arcano");
    EXPECT_TRUE(arcano.is_look());
    EXPECT_EQ(arcano.look, 15);
    EXPECT_EQ(arcano.tokens, 12);
    EXPECT_EQ(arcano.gold, 0);
    const CosmeticDef& lenda = Cosmetics::get("title_lenda");
    EXPECT_TRUE(lenda.is_title());
    EXPECT_EQ(lenda.text, "Lenda de Quelmar");
    EXPECT_EQ(lenda.gold, 250000);
    EXPECT_EQ(lenda.lvl, 150);
    EXPECT_TRUE(Cosmetics::get("nada").key.empty());
}

TEST(Walls, BackWallIdsAreTheHorizontalPieces) {
    std::set<int> back;
    for (const WallStyle& s : Walls::STYLES) {
        back.insert(s.h);
    }
    EXPECT_EQ(back, (std::set<int>{535, 543, 604, 553, 577, 779, 787, 795, 807, 813, 817}));
    // Walking the whole span also catches ids wrongly taken for back walls; the expected ones run
    // from 535 to 817, well inside it.
    for (int id = 500; id < 900; ++id) {
        EXPECT_EQ(Walls::is_back_wall(id), back.contains(id)) << id;
    }
    EXPECT_TRUE(Walls::style("dark").door_list().empty());
    EXPECT_EQ(Walls::style("sand").door_list().size(), 4u);
}

}  // namespace
}  // namespace quelmar
