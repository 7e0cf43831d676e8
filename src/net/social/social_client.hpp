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
    // The revision of the trade's offers as the last state showed them; a confirmation names it.
    int trade_rev() const { return _trade_rev; }

private:
    Net& _owner;
    int _trade_rev = 0;
};

}  // namespace quelmar
