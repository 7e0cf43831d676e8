/*
 * Checks the lookups that turn a map sprite into a kind of gathering spot, and a recipe id into
 * its ingredients, station and result. Unknown input is expected to give empty text or an empty
 * record.
 */
#include <gtest/gtest.h>

#include "data/crafting.hpp"

namespace quelmar {
namespace {

TEST(Crafting, GatherKind) {
    struct Case {
        int sprite;
        std::string_view kind;
    };
    // The rows probe both sides of the edges: 1639 is still rocha and 1640 is nothing, while 1628
    // and 1629 are a gap between rocha ids.
    const Case cases[] = {{1625, "rocha"}, {1624, "rocha"}, {1639, "rocha"}, {1400, "erva"}, {1315, "erva"},
                          {1406, "erva"},  {1628, ""},      {1629, ""},      {1640, ""},     {0, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(Crafting::gather_kind(c.sprite), c.kind) << c.sprite;
    }
}

TEST(Crafting, Recipes) {
    ASSERT_EQ(Crafting::RECIPES.size(), 17u);
    const RecipeDef& arrows = Crafting::recipe("flechas");
    EXPECT_EQ(arrows.out.key, "flechas");
    EXPECT_EQ(arrows.out.count, 40);
    // The size is asserted first because the lines after it index the list.
    ASSERT_EQ(arrows.need_list().size(), 2u);
    EXPECT_EQ(arrows.need_list()[0].key, "pena_negra");
    EXPECT_EQ(arrows.need_list()[0].count, 2);
    EXPECT_EQ(arrows.need_list()[1].key, "osso");
    EXPECT_EQ(arrows.station, "forja");
    EXPECT_EQ(arrows.lvl, 1);
    EXPECT_EQ(Crafting::recipe("amuleto_guardiao").need_list().size(), 3u);
    EXPECT_TRUE(Crafting::recipe("nada").id.empty());
    EXPECT_EQ(Crafting::station_name("cozinha"), "Culinária");
    EXPECT_EQ(Crafting::station_name("nada"), "");
    for (const RecipeDef& r : Crafting::RECIPES) {
        // A recipe is named after the item it makes, so one key serves both tables.
        EXPECT_EQ(r.id, r.out.key);
    }
}

}  // namespace
}  // namespace quelmar
