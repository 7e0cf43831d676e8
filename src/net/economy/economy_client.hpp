#pragma once

namespace quelmar {

class Economy;

// The economy's client half: the server's answers, its notices and the goods it hands over.
class EconomyClient {
public:
    explicit EconomyClient(Economy& owner) : _owner(owner) {}
    EconomyClient(const EconomyClient&) = delete;
    EconomyClient& operator=(const EconomyClient&) = delete;

    void register_calls();

private:
    Economy& _owner;
};

}  // namespace quelmar
