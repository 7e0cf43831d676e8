#include "net/guilds/guild_server.hpp"

namespace quelmar {

void GuildServer::register_calls() {}

void GuildServer::_war_kill(int /*killer*/, int /*victim*/) {}

// No guilds are founded yet, so no seat holds a name to move.
void GuildServer::_guild_rename(const std::string& /*old_name*/, const std::string& /*new_name*/) {}

}  // namespace quelmar
