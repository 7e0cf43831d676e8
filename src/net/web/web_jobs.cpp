/*
 * A first-in, first-out queue under one mutex: each method locks before it touches the deque or
 * the closed flag, so a push that loses the race with close() is refused, not left behind.
 */
#include "net/web/web_jobs.hpp"

namespace quelmar {

bool WebJobs::push(WebJob job) {
    const std::lock_guard lock(_mutex);
    if (_closed) {
        return false;
    }
    _jobs.push_back(std::move(job));
    return true;
}

std::optional<WebJob> WebJobs::take() {
    const std::lock_guard lock(_mutex);
    if (_jobs.empty()) {
        return std::nullopt;
    }
    WebJob job = std::move(_jobs.front());
    _jobs.pop_front();
    return job;
}

void WebJobs::close() {
    // Declared outside the locked block, so the dropped jobs and their callbacks are destroyed
    // after the mutex is released.
    std::deque<WebJob> dropped;
    {
        const std::lock_guard lock(_mutex);
        _closed = true;
        dropped.swap(_jobs);
    }
}

std::size_t WebJobs::size() const {
    const std::lock_guard lock(_mutex);
    return _jobs.size();
}

}  // namespace quelmar
