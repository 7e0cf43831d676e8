#pragma once

namespace quelmar {

class Web;

// The site's server half: pages, the status and the registration.
class WebServer {
public:
    explicit WebServer(Web& owner) : _owner(owner) {}
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    void register_calls();

private:
    [[maybe_unused]] Web& _owner;
};

}  // namespace quelmar
