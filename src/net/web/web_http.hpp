#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/web/web_jobs.hpp"
#include "net/web/web_settings.hpp"

namespace quelmar {

// The site's HTTP server: one I/O thread of its own (Boost.Beast over Asio) that accepts,
// reads each request within exact head and body limits and a deadline counted from the
// accept, serves files and downloads itself and hands the status and registrations to the
// main loop through `jobs`. Every reply closes its connection; nothing of a request is logged.
class WebHttp {
public:
    static constexpr std::size_t MAX_REQ = 16384;
    static constexpr std::size_t CHUNK = 65536;
    static constexpr std::size_t MAX_CLIENTS = 200;

    WebHttp(const WebSettings& settings, WebJobs& jobs);
    ~WebHttp();
    WebHttp(const WebHttp&) = delete;
    WebHttp& operator=(const WebHttp&) = delete;

    // Listens on the port on all addresses; "" or why not.
    std::string open();
    // Starts the I/O thread.
    void run();
    // Closes every connection and joins the thread; jobs still out are answered to no one.
    void stop();
    // Hands a frame's answers to the I/O thread at once (one wake-up however many there are).
    void deliver(std::vector<WebAnswer> answers);

    // Connections open now, and bytes read into requests so far (the tests' view).
    std::size_t open_connections() const;
    std::uint64_t request_bytes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace quelmar
