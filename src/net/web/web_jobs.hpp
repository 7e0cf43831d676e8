#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/json_util.hpp"
#include "net/web/site_registration.hpp"

namespace quelmar {

// A request that touches game state, handed from the site's thread to the main loop.
struct WebJob {
    enum class Route { STATUS, REGISTER };
    Route route = Route::STATUS;
    std::string address;
    SiteRegistration registration;
    // Runs on the site's thread with the main loop's answer.
    std::function<void(const Json&)> answer;
};

// A job's answer on its way back; a frame's answers travel together, in one hand-over.
struct WebAnswer {
    std::function<void(const Json&)> to;
    Json answer;
};

// The queue between the two: the site's thread pushes, the main loop takes without waiting.
class WebJobs {
public:
    // False once closed: the job is dropped.
    bool push(WebJob job);
    std::optional<WebJob> take();
    // Drops what waits and refuses what comes; the site is stopping.
    void close();
    std::size_t size() const;

private:
    mutable std::mutex _mutex;
    std::deque<WebJob> _jobs;
    bool _closed = false;
};

}  // namespace quelmar
