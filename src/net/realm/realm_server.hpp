#pragma once

namespace quelmar {

class Realm;

// The realm's server half: its calls from clients, its state and its files.
class RealmServer {
public:
    explicit RealmServer(Realm& owner) : _owner(owner) {}
    RealmServer(const RealmServer&) = delete;
    RealmServer& operator=(const RealmServer&) = delete;

    void register_calls();

private:
    [[maybe_unused]] Realm& _owner;
};

}  // namespace quelmar
