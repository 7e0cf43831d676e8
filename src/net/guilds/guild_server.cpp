#include "net/guilds/guild_server.hpp"

namespace quelmar {

void GuildServer::register_calls() {}

}  // namespace quelmar
