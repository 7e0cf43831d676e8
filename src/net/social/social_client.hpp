#pragma once

namespace quelmar {

class Net;

// The social calls' client half: what the server tells of chat, fights, trades, duels and parties.
class SocialClient {
public:
    explicit SocialClient(Net& owner) : _owner(owner) {}
    SocialClient(const SocialClient&) = delete;
    SocialClient& operator=(const SocialClient&) = delete;

    void register_calls();

private:
    [[maybe_unused]] Net& _owner;
};

}  // namespace quelmar
