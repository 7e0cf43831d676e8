#include "net/guilds/guild_server.hpp"

namespace quelmar {

void GuildServer::register_calls() {}

void GuildServer::_war_kill(int /*killer*/, int /*victim*/) {}

}  // namespace quelmar
