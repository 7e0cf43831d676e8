/*
 * Carries work from callers to worker threads, and results back to the main loop. Jobs wait in one
 * locked queue and are taken in the order they came. What submit_then posts to a MainQueue stays
 * there until run_pending is called.
 */
#include "engine/thread_pool.hpp"

#include <algorithm>
#include <exception>
#include <iostream>

namespace quelmar {

void MainQueue::post(std::function<void()> call) {
    const std::lock_guard lock(_mutex);
    _calls.push_back(std::move(call));
}

std::size_t MainQueue::run_pending() {
    // Swapping the list out lets the calls run unlocked, so one may post again without deadlock;
    // that new call waits for the next run.
    std::vector<std::function<void()>> ready;
    {
        const std::lock_guard lock(_mutex);
        ready.swap(_calls);
    }
    for (auto& call : ready) {
        call();
    }
    return ready.size();
}

std::size_t ThreadPool::default_threads() {
    const unsigned hw = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0, which gives one thread; 8 gives 7 and 16 gives 8.
    return std::clamp<std::size_t>(hw > 1 ? hw - 1 : 1, 1, 8);
}

ThreadPool::ThreadPool(std::size_t threads) {
    _workers.reserve(std::max<std::size_t>(threads, 1));
    for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) {
        _workers.emplace_back([this] { run_worker(); });
    }
}

ThreadPool::~ThreadPool() {
    {
        const std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (auto& worker : _workers) {
        worker.join();
    }
}

void ThreadPool::enqueue(std::function<void()> job) {
    {
        const std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void ThreadPool::run_worker() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            // Empty here means stopping, so jobs still queued are run before the worker leaves.
            if (_jobs.empty()) {
                return;
            }
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // A failing job must not take the worker, or the program, down with it.
        try {
            // submit keeps a throw in its future; one from submit_then's work lands here, and its
            // callback is never posted.
            job();
        } catch (const std::exception& e) {
            std::cerr << "ThreadPool: a background task failed: " << e.what() << '\n';
        } catch (...) {
            std::cerr << "ThreadPool: a background task failed\n";
        }
    }
}

}  // namespace quelmar
