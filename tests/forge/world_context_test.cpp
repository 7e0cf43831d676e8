#include <gtest/gtest.h>

#include <string>

#include "data/regions.hpp"
#include "map/item_flag_source.hpp"
#include "town_recipes.hpp"
#include "world_context.hpp"

namespace quelmar::forge {
namespace {

class WorldContextTest : public ::testing::Test {
protected:
    ItemFlagTables flags_{16};
    WorldContext ctx_{flags_, WorldChoices{}, WorldGenerator::SEED};
};

std::vector<std::uint32_t> draws(Rng rng, int count) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(rng.next_u32());
    }
    return out;
}

// A stream belongs to its name: what other streams were drawn first, or which towns exist
// beside it, changes nothing in it.
TEST_F(WorldContextTest, StreamsAreSeededByTheirNameAlone) {
    const auto aurora = draws(ctx_.stream("town:Aurora"), 8);
    draws(ctx_.stream("town:Lunaria"), 100);
    ctx_.towns.push_back({"Nova Vila", 1, "wood", 20, {100, 100}, false});
    EXPECT_EQ(draws(ctx_.stream("town:Aurora"), 8), aurora);
    EXPECT_NE(draws(ctx_.stream("town:Lunaria"), 8), aurora);
    const WorldContext other_seed(flags_, WorldChoices{}, WorldGenerator::SEED + 1);
    EXPECT_NE(draws(other_seed.stream("town:Aurora"), 8), aurora);
    EXPECT_EQ(ctx_.salt("yards:Aurora"), ctx_.salt("yards:Aurora"));
    EXPECT_NE(ctx_.salt("yards:Aurora"), ctx_.salt("yards:Lunaria"));
}

struct UnknownName {
    const char* name;
    void (*ask)(WorldContext& ctx, const char* name);
};

TEST_F(WorldContextTest, AnUnknownNameFailsNamingIt) {
    const UnknownName cases[] = {
        {"Atlântida", [](WorldContext& ctx, const char* name) { ctx.temple_of(name); }},
        {"vidro", [](WorldContext& ctx, const char* name) { ctx.walls_of(name); }},
    };
    for (const UnknownName& c : cases) {
        WorldContext ctx(flags_, WorldChoices{}, WorldGenerator::SEED);
        ASSERT_FALSE(ctx.failed());
        c.ask(ctx, c.name);
        ASSERT_TRUE(ctx.failed()) << c.name;
        EXPECT_NE(ctx.error().find(c.name), std::string::npos) << ctx.error();
    }
}

TEST_F(WorldContextTest, TheFirstFailureIsTheOneReported) {
    ctx_.temple_of("Primeira");
    ctx_.temple_of("Segunda");
    EXPECT_NE(ctx_.error().find("Primeira"), std::string::npos);
    EXPECT_EQ(ctx_.error().find("Segunda"), std::string::npos);
}

TEST_F(WorldContextTest, AKnownTownAnswersItsTemple) {
    ctx_.towns.push_back({"Aurora", 1, "stone", 28, {481, 563}, false});
    EXPECT_EQ(ctx_.temple_of("Aurora"), (Spot{481, 563}));
    EXPECT_FALSE(ctx_.failed());
}

TEST(TownRecipes, EveryCityHasItsOwnRecipe) {
    for (const CityDef& city : Regions::CITIES) {
        const TownRecipe* recipe = TownRecipes::of(city.name);
        ASSERT_NE(recipe, nullptr) << city.name;
        EXPECT_EQ(recipe->city, city.name);
    }
    EXPECT_EQ(TownRecipes::of("Atlântida"), nullptr);
}

}  // namespace
}  // namespace quelmar::forge
