#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "net/core/service.hpp"
#include "net/web/web_jobs.hpp"
#include "net/web/web_server.hpp"
#include "net/web/web_settings.hpp"

namespace quelmar {

class WebHttp;

// The server's small web site. It has no calls of its own: the HTTP server runs on a thread of
// its own, and each request that touches game state comes to the main loop as a job, served
// every frame within a budget; the main loop never waits on the site.
class Web : public NetService {
public:
    static constexpr double TIMEOUT = 15.0;
    static constexpr int REG_LIMIT = 5;
    static constexpr double REG_WINDOW = 3600.0;
    // Jobs are served until this much of a frame has gone to them; the rest wait a frame.
    static constexpr double JOB_BUDGET_MS = 2.0;

    explicit Web(int port, double deadline = TIMEOUT);
    ~Web() override;

    int port() const { return _port; }
    const WebSettings& settings() const { return _settings; }
    // Settles the folders from the user arguments and listens; a site that cannot open its
    // port does not stop the game server.
    void start();
    // Closes every connection and drops the jobs still waiting.
    void stop();
    bool listening() const { return _http != nullptr; }
    // The main loop's share, once a frame.
    void serve_jobs();

    std::size_t open_connections() const;
    std::uint64_t request_bytes() const;

private:
    int _port;
    double _deadline;
    WebSettings _settings;
    WebServer _server{*this};
    WebJobs _jobs;
    std::unique_ptr<WebHttp> _http;
};

}  // namespace quelmar
