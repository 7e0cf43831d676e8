#pragma once

namespace quelmar {

class Economy;

// The economy's client half: the requests the windows make and the server's answers.
class EconomyClient {
public:
    explicit EconomyClient(Economy& owner) : _owner(owner) {}
    EconomyClient(const EconomyClient&) = delete;
    EconomyClient& operator=(const EconomyClient&) = delete;

    void register_calls();

private:
    [[maybe_unused]] Economy& _owner;
};

}  // namespace quelmar
