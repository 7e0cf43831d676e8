/*
 * Tests how a WorldContext hands out random streams and salts by name, and how it keeps the error
 * of a failed lookup. The tests call a lookup first and then read failed() and error() on the same
 * context, so a failure shows there rather than at the call. gtest builds a new fixture for each
 * test, so a town added or an error raised in one is not seen by the next. The last test needs no
 * context and checks the city table against the recipes.
 */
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
    ItemFlagTables _flags{16};
    // Built from _flags, so it has to stay declared after it: members are initialised in
    // declaration order.
    WorldContext _ctx{_flags, WorldChoices{}, WorldGenerator::SEED};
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
    const auto aurora = draws(_ctx.stream("town:Aurora"), 8);
    draws(_ctx.stream("town:Lunaria"), 100);
    _ctx.towns.push_back({"Nova Vila", 1, "wood", 20, {100, 100}, false});
    EXPECT_EQ(draws(_ctx.stream("town:Aurora"), 8), aurora);
    EXPECT_NE(draws(_ctx.stream("town:Lunaria"), 8), aurora);
    // Only the seed differs from the fixture's context as it was built, one higher.
    const WorldContext other_seed(_flags, WorldChoices{}, WorldGenerator::SEED + 1);
    EXPECT_NE(draws(other_seed.stream("town:Aurora"), 8), aurora);
    EXPECT_EQ(_ctx.salt("yards:Aurora"), _ctx.salt("yards:Aurora"));
    EXPECT_NE(_ctx.salt("yards:Aurora"), _ctx.salt("yards:Lunaria"));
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
        // A new context for each case, because the first error stays: on a shared one the second
        // case would still find the first name in the message.
        WorldContext ctx(_flags, WorldChoices{}, WorldGenerator::SEED);
        ASSERT_FALSE(ctx.failed());
        c.ask(ctx, c.name);
        ASSERT_TRUE(ctx.failed()) << c.name;
        EXPECT_NE(ctx.error().find(c.name), std::string::npos) << ctx.error();
    }
}

TEST_F(WorldContextTest, TheFirstFailureIsTheOneReported) {
    _ctx.temple_of("Primeira");
    _ctx.temple_of("Segunda");
    EXPECT_NE(_ctx.error().find("Primeira"), std::string::npos);
    EXPECT_EQ(_ctx.error().find("Segunda"), std::string::npos);
}

TEST_F(WorldContextTest, AKnownTownAnswersItsTemple) {
    _ctx.towns.push_back({"Aurora", 1, "stone", 28, {481, 563}, false});
    EXPECT_EQ(_ctx.temple_of("Aurora"), (Spot{481, 563}));
    EXPECT_FALSE(_ctx.failed());
}

TEST(TownRecipes, EveryCityHasItsOwnRecipe) {
    for (const CityDef& city : Regions::CITIES) {
        const TownRecipe* recipe = TownRecipes::of(city.name);
        // Stops the test here on a null recipe, before the next line reads through it.
        ASSERT_NE(recipe, nullptr) << city.name;
        EXPECT_EQ(recipe->city, city.name);
    }
    EXPECT_EQ(TownRecipes::of("Atlântida"), nullptr);
}

}  // namespace
}  // namespace quelmar::forge
