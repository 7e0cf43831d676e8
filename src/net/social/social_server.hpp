#pragma once

namespace quelmar {

class Net;

// The social calls' server half: chat, marks and deaths, trades, duels, parties, friends, rift records.
class SocialServer {
public:
    explicit SocialServer(Net& owner) : _owner(owner) {}
    SocialServer(const SocialServer&) = delete;
    SocialServer& operator=(const SocialServer&) = delete;

    void register_calls();

private:
    [[maybe_unused]] Net& _owner;
};

}  // namespace quelmar
