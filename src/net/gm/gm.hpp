#pragma once

#include <string>

#include "net/core/service.hpp"
#include "net/gm/gm_client.hpp"
#include "net/gm/gm_server.hpp"

namespace quelmar {

// Game masters: their accounts and their "/" commands.
class Gm : public NetService {
public:
    Gm();
    void register_calls() override;

    virtual bool is_gm(const std::string& /*account*/) const { return false; }
    // True when the line was a command and has been handled. Every "/" line is one: with no
    // commands yet, each is answered as an ordinary account's unknown command, never chat.
    virtual bool command(int peer, const std::string& text);

private:
    GmServer _server{*this};
    GmClient _client{*this};
};

}  // namespace quelmar
