#pragma once

namespace quelmar {

class Gm;

// The game masters' client half: what the server answers a command.
class GmClient {
public:
    explicit GmClient(Gm& owner) : _owner(owner) {}
    GmClient(const GmClient&) = delete;
    GmClient& operator=(const GmClient&) = delete;

    void register_calls();

private:
    [[maybe_unused]] Gm& _owner;
};

}  // namespace quelmar
