#include "engine/locked_cache.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quelmar {
namespace {

// Threads that ask for the same keys at once each get the one value made for a key, and no
// key is made twice (the world load and the main loop ask for the same pictures).
TEST(LockedCache, EachKeyIsMadeOnceWhateverThreadsAsk) {
    LockedCache<std::string, std::shared_ptr<const int>> cache;
    std::atomic<int> made{0};
    constexpr int THREADS = 6;
    constexpr int KEYS = 50;
    std::vector<std::vector<std::shared_ptr<const int>>> seen(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < KEYS; ++k) {
                seen[static_cast<std::size_t>(t)].push_back(cache.get(std::to_string(k), [&] {
                    made.fetch_add(1);
                    return std::make_shared<const int>(k);
                }));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(made.load(), KEYS);
    EXPECT_EQ(cache.size(), static_cast<std::size_t>(KEYS));
    for (int t = 1; t < THREADS; ++t) {
        EXPECT_EQ(seen[static_cast<std::size_t>(t)], seen[0]) << "thread " << t;
    }
    EXPECT_EQ(*seen[0][7], 7);
    cache.clear();
    EXPECT_EQ(*cache.get(std::string_view("7"), [] { return std::make_shared<const int>(70); }), 70)
        << "made again after clear";
}

}  // namespace
}  // namespace quelmar
