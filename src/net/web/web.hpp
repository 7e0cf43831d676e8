#pragma once

#include "net/core/service.hpp"
#include "net/web/web_server.hpp"

namespace quelmar {

// The server's small web site. It has no calls of its own.
class Web : public NetService {
public:
    explicit Web(int port);
    int port() const { return _port; }
    // A site that cannot open its port does not stop the game server.
    virtual void start() {}

private:
    int _port;
    WebServer _server{*this};
};

}  // namespace quelmar
