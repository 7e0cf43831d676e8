#pragma once

namespace quelmar {

class Pve;

// The monster service's client half: hits on server monsters and what the server tells of them.
class PveClient {
public:
    explicit PveClient(Pve& owner) : _owner(owner) {}
    PveClient(const PveClient&) = delete;
    PveClient& operator=(const PveClient&) = delete;

    void register_calls();

private:
    [[maybe_unused]] Pve& _owner;
};

}  // namespace quelmar
