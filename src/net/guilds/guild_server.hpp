#pragma once

#include <cstdint>
#include <string>

namespace quelmar {

class Net;

// The guilds' server half: founding, ranks, bank and wars.
class GuildServer {
public:
    // Lines a guild's log keeps, newest first.
    static constexpr std::size_t LOG_LINES = 20;

    explicit GuildServer(Net& owner) : _owner(owner) {}
    GuildServer(const GuildServer&) = delete;
    GuildServer& operator=(const GuildServer&) = delete;

    void register_calls();
    // A judged kill between two guilds at war: the war's score.
    void _war_kill(int killer, int victim);
    // A member renamed: the seat follows the name.
    void _guild_rename(const std::string& old_name, const std::string& new_name);

    // The bank of an existing guild grows by `amount` (0 or more) while it stays within
    // GOLD_MAX; says whether it did. A bank that is not a whole number takes nothing.
    bool bank_credit(const std::string& guild, std::int64_t amount);
    // "MM-DD HH:MM  text" in UTC at the front of the guild's log, which keeps its newest lines.
    void log(const std::string& guild, const std::string& text);

private:
    Net& _owner;
};

}  // namespace quelmar
