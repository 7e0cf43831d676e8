// The online service's calls into the world. Remote players and rewards come with their own
// features; offline nothing calls these.
#include "world/world.hpp"

#include "world/endgame.hpp"
#include "world/world_text.hpp"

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

// The mirrors of the server's monsters come with the online windows' feature.
void World::mob_add(const MobAddEntry& /*entry*/) {}
void World::mob_upd(const MobUpdEntry& /*entry*/) {}
void World::mob_del(int /*sid*/, bool /*died*/) {}
void World::mob_attack(int /*sid*/, int /*peer*/, std::int64_t /*dmg*/, int /*missile*/) {}
void World::mob_fx(const Json& /*fx*/) {}
void World::mob_reward(int /*sid*/, const std::string& /*name*/, const TilePos& /*tile*/, double /*share*/,
                       bool /*owner*/, const MobRewardExtra& /*extra*/) {}

void World::server_event(const Json& event) {
    if (endgame != nullptr) {
        endgame->on_server_event(event);
    }
}

void World::area_blow(std::int64_t dmg, const std::string& boss) {
    if (hero_dead()) {
        return;
    }
    msg(fmt("O golpe de %s acerta você!", boss.c_str()), Color{1.0f, 0.5f, 0.4f});
    damage_player(dmg, nullptr);
}

}  // namespace quelmar
