#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "engine/json_util.hpp"
#include "net/web/site_registration.hpp"

namespace quelmar {

// A request that touches game state, handed from the site's thread to the main loop.
struct WebJob {
    enum class Route { STATUS, REGISTER };
    Route route = Route::STATUS;
    std::string address;
    SiteRegistration registration;
    // Called on the main loop with the answer; it hands the answer back to the site's thread.
    std::function<void(const Json&)> answer;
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
