#pragma once

#include <cstdint>
#include <string>

#include "engine/color.hpp"
#include "engine/json_util.hpp"
#include "engine/rpc_codec.hpp"
#include "engine/tile_pos.hpp"
#include "net/pve/mob_records.hpp"

namespace quelmar {

// What the online service asks of the world scene, which lives in a higher layer. The world
// registers itself while it exists; with none registered, world news is dropped.
class NetWorldPort {
public:
    virtual ~NetWorldPort() = default;
    virtual void net_player(int peer, const Json& data) = 0;
    virtual void net_move(int peer, const TilePos& tile, int dir) = 0;
    virtual void net_gone(int peer) = 0;
    virtual void net_say(int peer, const std::string& text) = 0;
    virtual void net_damage(int from_peer, std::int64_t dmg, int missile) = 0;
    virtual void net_hurt(int peer, std::int64_t real, std::int64_t hp, std::int64_t max_hp) = 0;
    virtual void net_death_penalty(const std::string& penalty, const std::string& killer) = 0;
    virtual void show_message(const std::string& text, const Color& colour) = 0;
    // Experience counted as if from a monster.
    virtual void gain_xp(std::int64_t amount) = 0;
    // The peer of the remote player the world targets, 0 for none.
    virtual int target_peer() const = 0;
    virtual void clear_target() = 0;
    // The own player's shown mark and guild name (redrawn by the world).
    virtual void set_player_mark(int skull, const std::string& guild) = 0;
    virtual void set_player_guild(int emblem, const std::string& guild) = 0;
    // A game master moves the hero: onto the tile, or the nearest walkable one within 3.
    virtual void gm_teleport(const TilePos& tile) = 0;
    // The HUD's large centred line.
    virtual void banner(const std::string& text) = 0;

    // The server's monsters, as the monster service hears of them.
    virtual void mob_add(const MobAddEntry& entry) = 0;
    virtual void mob_upd(const MobUpdEntry& entry) = 0;
    // A monster left the view, or died in it.
    virtual void mob_del(int sid, bool died) = 0;
    virtual void mob_attack(int sid, int peer, std::int64_t dmg, int missile) = 0;
    virtual void mob_fx(const Json& fx) = 0;
    virtual void mob_reward(int sid, const std::string& name, const TilePos& tile, double share, bool owner,
                            const MobRewardExtra& extra) = 0;
    // A world event: the world's end-game component shows it.
    virtual void server_event(const Json& event) = 0;
    // A boss's telegraphed blow landed on the hero.
    virtual void area_blow(std::int64_t dmg, const std::string& boss) = 0;
    // An arena match moves the hero to the tile and makes the peer its opponent (0: none).
    virtual void arena_teleport(const TilePos& tile, int peer) = 0;
};

}  // namespace quelmar
