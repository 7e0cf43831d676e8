#pragma once

namespace quelmar {

class Net;

// The guilds' server half: founding, ranks, bank and wars.
class GuildServer {
public:
    explicit GuildServer(Net& owner) : _owner(owner) {}
    GuildServer(const GuildServer&) = delete;
    GuildServer& operator=(const GuildServer&) = delete;

    void register_calls();
    // A judged kill between two guilds at war: the war's score.
    void _war_kill(int killer, int victim);

private:
    [[maybe_unused]] Net& _owner;
};

}  // namespace quelmar
