#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "net/economy_fixture.hpp"
#include "net/economy_run.hpp"

namespace quelmar::test {
namespace {

// About 2,000 calls of six players, with drops, clock jumps, ticks and persistence points: no
// step makes or loses a piece of gold or an item beyond the named sinks.
TEST(EconomyLedger, ASeededRunNeitherMakesNorLosesGoods) {
    const char* given = std::getenv("QUELMAR_ECONOMY_SEED");
    const std::uint64_t seed = given != nullptr ? std::strtoull(given, nullptr, 10) : std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (QUELMAR_ECONOMY_SEED repeats it)");
    const TwoHouses houses;
    std::mt19937_64 rng(seed);
    const auto choose = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(std::max(n, 1))); };
    EconomyRun run;
    for (int n = 0; n < 2000; ++n) {
        const std::string broke = run.step(choose);
        ASSERT_EQ(broke, "") << "step " << n;
        if (n % 250 == 249) {
            ASSERT_EQ(run.persist_and_read(), "") << "step " << n;
        }
    }
    const EconomyServer& eco = run.link.server().eco().server();
    std::size_t trades = 0;
    eco.market().for_each_trade([&](const std::string&, const MarketTrade&) { ++trades; });
    EXPECT_GT(trades, 20u) << "the run traded";
    EXPECT_GT(eco.sinks().rents, 0) << "the run rented";
    EXPECT_GT(run.rejoins(), 0) << "players dropped and came back";
}

}  // namespace
}  // namespace quelmar::test
