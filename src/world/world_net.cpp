// The online service's calls into the world. Remote players and rewards come with their own
// features; offline nothing calls these.
#include "world/world.hpp"

namespace quelmar {

void World::net_player(int /*peer*/, const Json& /*data*/) {}
void World::net_move(int /*peer*/, const TilePos& /*tile*/, int /*dir*/) {}
void World::net_gone(int /*peer*/) {}
void World::net_say(int /*peer*/, const std::string& /*text*/) {}
void World::net_damage(int /*from_peer*/, std::int64_t /*dmg*/, int /*missile*/) {}
void World::net_hurt(int /*peer*/, std::int64_t /*real*/, std::int64_t /*hp*/, std::int64_t /*max_hp*/) {}
void World::net_death_penalty(const std::string& /*penalty*/, const std::string& /*killer*/) {}

void World::show_message(const std::string& text, const Color& colour) { msg(text, colour); }

// No remote player is mirrored yet, so none can be the target.
int World::target_peer() const { return 0; }

void World::clear_target() { set_target(nullptr); }

void World::set_player_mark(int skull, const std::string& guild) {
    if (player != nullptr) {
        player->skull = skull;
        player->guild_name = guild;
        player->queue_redraw();
    }
}

void World::set_player_guild(int emblem, const std::string& guild) {
    if (player != nullptr) {
        player->guild_emblem = emblem;
        player->guild_name = guild;
        player->queue_redraw();
    }
}

}  // namespace quelmar
