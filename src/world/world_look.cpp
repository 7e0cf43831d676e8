// The hero's presentation: the player's look follows the hero, mounting and dismounting, and
// the news of a reputation rank.
#include "audio/sfx.hpp"
#include "data/factions.hpp"
#include "engine/scene_tree.hpp"
#include "game/game.hpp"
#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "net/core/net.hpp"
#include "world/world.hpp"

namespace quelmar {

// Does nothing while the appearance equals the last one shown, so it can be called freely: the
// redraw, the network message and the portrait follow only a real change.
void World::_refresh_player_look() {
    const Game& hero = game();
    const Appearance now = hero.appearance();
    if (_last_look && *_last_look == now) {
        return;
    }
    _last_look = now;
    player->apply_appearance(Net::appearance_wire(now));
    player->display_name = hero.title.empty() ? hero.char_name : hero.char_name + " — " + hero.title;
    player->queue_redraw();
    net().send_look(now);
    if (hud != nullptr) {
        hud->refresh_portrait();
    }
}

// Without a key it dismounts a rider or mounts the first owned mount. Naming the mount already
// ridden dismounts too, while naming another switches to it directly.
void World::toggle_mount(const std::string& key) {
    if (_player_dead || player->dead) {
        return;
    }
    Game& hero = game();
    if (!hero.mount.empty() && (key.empty() || key == hero.mount)) {
        hero.mount.clear();
        msg("Você desceu da montaria.");
    } else if (hero.mounts.empty()) {
        msg("Você ainda não tem montaria. Elas vêm da reputação com as facções (tecla F) e do Festival de Inverno.");
        return;
    } else if (last_damage_ms && _now_ms() - *last_damage_ms < MOUNT_COMBAT_MS) {
        msg("Em combate não dá para montar.");
        return;
    } else {
        hero.mount = key.empty() ? hero.mounts.front() : key;
        FX::pack_effect(*view, things(), player->tile, "portal");
        const MountDef& ridden = Factions::mount(hero.mount);
        msg("Montado: " + std::string(ridden.name) + " (+" + std::to_string(ridden.speed) + " de velocidade). V desce.");
    }
    // Reached only when the mount has changed; the refusals have returned by now.
    _refresh_player_look();
    hero.stats_changed.emit();
}

// One gain can pass several ranks. Each gets its own log line, but there is a single banner, with
// the rank now held, and a single sound. Without a new rank the gain stays silent.
void World::add_rep(const std::string& faction, std::int64_t amount) {
    Game& hero = game();
    const std::vector<std::string> reached = hero.add_rep(faction, amount);
    const FactionDef& def = Factions::faction(faction);
    for (const std::string& text : reached) {
        msg("Reputação — " + text + "!", def.color);
    }
    if (reached.empty()) {
        return;
    }
    if (hud != nullptr) {
        hud->banner(std::string(def.name) + ": " + std::string(Factions::rank_name(hero.rep_of(faction))));
    }
    sfx().play("levelup", 0.0);
}

}  // namespace quelmar
