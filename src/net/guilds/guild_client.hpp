#pragma once

namespace quelmar {

class Net;

// The guilds' client half: what the server tells a member about its guild.
class GuildClient {
public:
    explicit GuildClient(Net& owner) : _owner(owner) {}
    GuildClient(const GuildClient&) = delete;
    GuildClient& operator=(const GuildClient&) = delete;

    void register_calls();

private:
    [[maybe_unused]] Net& _owner;
};

}  // namespace quelmar
