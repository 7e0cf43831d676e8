#pragma once

namespace quelmar {

class Pve;

// The monster service's server half: the monsters it simulates and the hits it takes.
class PveServer {
public:
    explicit PveServer(Pve& owner) : _owner(owner) {}
    PveServer(const PveServer&) = delete;
    PveServer& operator=(const PveServer&) = delete;

    void register_calls();

private:
    [[maybe_unused]] Pve& _owner;
};

}  // namespace quelmar
