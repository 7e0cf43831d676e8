#pragma once

namespace quelmar {

class Pve;
class NetWorldPort;

// The monster service's client half: what the server tells of its monsters goes to the world,
// and nowhere while no world is attached.
class PveClient {
public:
    explicit PveClient(Pve& owner) : _owner(owner) {}
    PveClient(const PveClient&) = delete;
    PveClient& operator=(const PveClient&) = delete;

    void register_calls();

private:
    NetWorldPort* _world() const;

    Pve& _owner;
};

}  // namespace quelmar
