#pragma once

namespace quelmar {

class Realm;

// The realm's client half: the server's answers, kept in the realm's state and told by its
// signals; the arena's moves and the siege banner go to the world.
class RealmClient {
public:
    explicit RealmClient(Realm& owner) : _owner(owner) {}
    RealmClient(const RealmClient&) = delete;
    RealmClient& operator=(const RealmClient&) = delete;

    void register_calls();

private:
    Realm& _owner;
};

}  // namespace quelmar
