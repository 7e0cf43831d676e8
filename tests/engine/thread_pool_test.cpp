#include "engine/thread_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace quelmar {
namespace {

TEST(ThreadPool, FuturesAndMainLoopResults) {
    MainQueue main_queue;
    std::vector<int> results;
    {
        ThreadPool pool(3);
        auto future = pool.submit([] { return 6 * 7; });
        EXPECT_EQ(future.get(), 42);
        for (int i = 0; i < 4; ++i) {
            pool.submit_then([i] { return i * i; }, main_queue, [&results](int v) { results.push_back(v); });
        }
    }  // the pool finishes its queue before it goes
    EXPECT_TRUE(results.empty());  // nothing runs on the main loop until it asks
    EXPECT_EQ(main_queue.run_pending(), 4u);
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<int>{0, 1, 4, 9}));
}

TEST(ThreadPool, AFailingTaskDoesNotStopTheWorkers) {
    ThreadPool pool(1);
    auto failing = pool.submit([]() -> int { throw std::runtime_error("boom"); });
    EXPECT_THROW(failing.get(), std::runtime_error);
    EXPECT_EQ(pool.submit([] { return 1; }).get(), 1);
}

}  // namespace
}  // namespace quelmar
