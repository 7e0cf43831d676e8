#pragma once

namespace quelmar {

class Economy;

// The economy's server half: its calls from clients, its state and its files.
class EconomyServer {
public:
    explicit EconomyServer(Economy& owner) : _owner(owner) {}
    EconomyServer(const EconomyServer&) = delete;
    EconomyServer& operator=(const EconomyServer&) = delete;

    void register_calls();

private:
    [[maybe_unused]] Economy& _owner;
};

}  // namespace quelmar
