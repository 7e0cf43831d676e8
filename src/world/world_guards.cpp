// Town guards, and the guild experience summed for the server. Stalls and siege flags come
// with the online realm.
#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/sfx.hpp"
#include "game/game.hpp"
#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "net/core/net.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr int GUARD_SPEED = 120;
constexpr int GUARD_OFFSET_X = 7;
constexpr int GUARD_OFFSET_Y = 3;

}  // namespace

void World::_spawn_guards() {
    for (const MapData::Town& town : map->towns()) {
        for (const int side : {-GUARD_OFFSET_X, GUARD_OFFSET_X}) {
            const TilePos post =
                _walkable_near(TilePos{town.temple.x + side, town.temple.y + GUARD_OFFSET_Y, town.temple.z});
            Creature* guard = _make_creature(GUARD_LOOK);
            guard->is_npc = true;
            guard->display_name = "Guarda de " + town.name;
            guard->speed = GUARD_SPEED;
            place_creature(*guard, post);
            guards.push_back(guard);
        }
    }
}

void World::_guards_think(double dt) {
    Net& online = net();
    if (!online.online() || online.my_skull < 2 || _player_dead || !map->is_protection_zone(player->tile)) {
        _guard_warned = false;
        return;
    }
    _guard_cd -= dt;
    if (_guard_cd > 0.0) {
        return;
    }
    _guard_cd = GUARD_SHOT_TIME;
    Creature* shooter = nullptr;
    int best = std::numeric_limits<int>::max();
    for (Creature* guard : guards) {
        if (guard->tile.z != player->tile.z) {
            continue;
        }
        if (const int d = _dist(guard->tile, player->tile); d < GUARD_REACH && d < best) {
            best = d;
            shooter = guard;
        }
    }
    if (shooter == nullptr) {
        return;
    }
    if (!_guard_warned) {
        _guard_warned = true;
        msg(shooter->display_name + ": \"Assassino! Saia da cidade!\" Os guardas atacam quem tem marca vermelha.");
    }
    shooter->turn_to(player->tile);
    FX::missile(*view, things(), shooter->tile, player->tile, GUARD_MISSILE);
    Game& hero = game();
    const std::int64_t damage = std::max<std::int64_t>(hero.max_hp() / 10, 5);
    const std::int64_t real = std::min(damage, hero.hp);
    hero.hp -= real;
    player->hp = static_cast<int>(hero.hp);
    show_damage(*player, static_cast<int>(real));
    sfx().play("hurt");
    online.send_hurt(real);
    if (hero.hp <= 0) {
        _on_player_died();
    }
}

void World::_guild_xp_tick(double dt) {
    _guild_xp_cd -= dt;
    if (_guild_xp_cd > 0.0) {
        return;
    }
    _guild_xp_cd = GUILD_XP_TIME;
    Net& online = net();
    if (guild_xp >= 1.0 && online.online() && !online.my_guild.empty()) {
        online.guild("xp", "", static_cast<std::int64_t>(std::floor(guild_xp)));
    }
    guild_xp = 0.0;
}

void World::_on_shops(const Json& /*stalls*/) {}

void World::_on_siege(const Json& /*record*/) {}

}  // namespace quelmar
