// The hero's death: the penalty in experience and skills, softened below level 20 and by the
// temple's blessing, and the return to the temple after a short wait.
#include <algorithm>
#include <cstdio>

#include "audio/sfx.hpp"
#include "engine/node_ref.hpp"
#include "engine/scene_tree.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "world/endgame.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr int SOFT_LEVEL = 20;
constexpr double XP_LOSS = 0.08;
constexpr double SKILL_LOSS = 0.02;
constexpr Color DEATH_COLOR{1.0f, 0.3f, 0.3f};
constexpr Color LEVEL_LOSS_COLOR{1.0f, 0.4f, 0.4f};
// The dead hero shows greyed at half opacity until the respawn.
constexpr Color DEAD_LOOK{0.55f, 0.55f, 0.55f, 0.5f};
constexpr Color ALIVE_LOOK{1, 1, 1, 1};

}  // namespace

std::int64_t World::bless_price() const { return 200 + 60 * static_cast<std::int64_t>(game().level); }

void World::_on_player_died() {
    if (player == nullptr || _player_dead) {
        return;
    }
    player_died.emit();
    Game& hero = game();
    _player_dead = true;
    player->dead = true;
    player->set_modulate(DEAD_LOOK);
    // Dying in the rift ends the run: its floor is taken down and the respawn is at the temple.
    if (player->tile.z == Endgame::RIFT_Z && endgame != nullptr) {
        endgame->_clear_rift();
        endgame->rift_floor = 0;
    }
    Net& online = net();
    if (online.duel_with != 0) {
        online.duel("lost", online.duel_with);
    }
    sfx().play("death");

    double factor = 1.0;
    if (hero.level < SOFT_LEVEL) {
        factor *= 0.5;
    }
    const bool blessed = hero.blessed;
    if (blessed) {
        factor *= 0.5;
    }
    const std::int64_t before = hero.xp;
    const auto loss = static_cast<std::int64_t>(static_cast<double>(hero.xp) * XP_LOSS * factor);
    hero.xp = std::max<std::int64_t>(hero.xp - loss, 0);
    if (hero.level < SOFT_LEVEL) {
        hero.xp = std::max(hero.xp, Game::xp_for(hero.level));
    }
    while (hero.level > 1 && hero.xp < Game::xp_for(hero.level)) {
        hero.level -= 1;
        char line[64];
        std::snprintf(line, sizeof line, "Você desceu para o nível %d.", hero.level);
        msg(line, LEVEL_LOSS_COLOR);
    }
    hero.lose_skills(SKILL_LOSS * factor);
    // Below level 20 the floor of the level can give back part of the loss: the message
    // names what was really taken.
    _last_xp_loss = before - hero.xp;
    msg("Você morreu! Perdeu " + std::to_string(_last_xp_loss) + " de experiência" +
            (blessed ? " (a bênção protegeu metade)" : "") + ".",
        DEATH_COLOR);
    hero.blessed = false;
    set_target(nullptr);
    if (hud != nullptr) {
        hud->banner("Você morreu");
    }
    hero.stats_changed.emit();

    tree()->create_timer(
        RESPAWN_DELAY,
        [this] {
            Game& g = game();
            _player_dead = false;
            player->dead = false;
            player->set_modulate(ALIVE_LOOK);
            g.hp = g.max_hp();
            g.mana = g.max_mana();
            player->hp = static_cast<int>(g.hp);
            player->max_hp = static_cast<int>(g.hp);
            player->queue_redraw();
            change_floor(_walkable_near(temple));
            g.stats_changed.emit();
        },
        this);
}

}  // namespace quelmar
