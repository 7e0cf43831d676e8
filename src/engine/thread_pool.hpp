#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace quelmar {

// Calls that worker threads post for the main loop to run; thread-safe.
class MainQueue {
public:
    void post(std::function<void()> call);
    // Runs what was posted so far, in order; returns how many ran.
    std::size_t run_pending();

private:
    std::mutex _mutex;
    std::vector<std::function<void()>> _calls;
};

// A fixed set of worker threads. Destruction finishes the queued tasks, then joins.
class ThreadPool {
public:
    explicit ThreadPool(std::size_t threads = default_threads());
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    static std::size_t default_threads();
    std::size_t size() const { return _workers.size(); }

    template <typename F>
    auto submit(F&& work) -> std::future<std::invoke_result_t<F>> {
        using Result = std::invoke_result_t<F>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(work));
        std::future<Result> future = task->get_future();
        enqueue([task] { (*task)(); });
        return future;
    }

    // Runs `work` on a worker, then hands its result to `done` on the main loop through `queue`.
    template <typename F, typename Done>
    void submit_then(F&& work, MainQueue& queue, Done&& done) {
        enqueue([work = std::forward<F>(work), done = std::forward<Done>(done), &queue]() mutable {
            auto result = std::make_shared<std::invoke_result_t<F>>(work());
            queue.post([done = std::move(done), result]() mutable { done(std::move(*result)); });
        });
    }

private:
    void enqueue(std::function<void()> job);
    void run_worker();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _stopping = false;
    std::vector<std::thread> _workers;
};

}  // namespace quelmar
