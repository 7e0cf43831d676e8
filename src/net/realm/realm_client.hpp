#pragma once

namespace quelmar {

class Realm;

// The realm's client half: the requests the windows make and the server's answers.
class RealmClient {
public:
    explicit RealmClient(Realm& owner) : _owner(owner) {}
    RealmClient(const RealmClient&) = delete;
    RealmClient& operator=(const RealmClient&) = delete;

    void register_calls();

private:
    [[maybe_unused]] Realm& _owner;
};

}  // namespace quelmar
