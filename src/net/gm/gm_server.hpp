#pragma once

namespace quelmar {

class Gm;

// The game masters' server half: the accounts and their commands.
class GmServer {
public:
    explicit GmServer(Gm& owner) : _owner(owner) {}
    GmServer(const GmServer&) = delete;
    GmServer& operator=(const GmServer&) = delete;

    void register_calls();

private:
    [[maybe_unused]] Gm& _owner;
};

}  // namespace quelmar
