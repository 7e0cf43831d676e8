// The other players in the hero's view, the damage they deal, the penalty of a death by a
// player, and the arena's teleports.
#include <algorithm>
#include <limits>

#include "audio/sfx.hpp"
#include "data/items.hpp"
#include "engine/scene_tree.hpp"
#include "engine/text.hpp"
#include "game/game.hpp"
#include "map/effect_ids.hpp"
#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "net/core/net.hpp"
#include "net/realm/realm.hpp"
#include "world/wire_read.hpp"
#include "world/world_text.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Mirrors other players as creatures kept in remotes under their peer number. net_player creates
// or updates a mirror, net_move steps it and net_gone drops it, with remote() as their shared
// lookup. net_damage works out what a hit costs this hero and reports the result through
// send_hurt, while net_hurt shows a result on another player's mirror. Death penalties and arena
// teleports change the hero's own state and then signal the interface.
constexpr int REMOTE_LOOK = 18;
constexpr std::size_t SAY_CHARS = 40;
constexpr Color REMOTE_NAME_COLOR{0.95f, 0.95f, 1.0f};
constexpr Color SAY_COLOR{1.0f, 1.0f, 0.55f};
constexpr Color PENALTY_COLOR{1.0f, 0.45f, 0.35f};

}  // namespace

Creature* World::remote(int peer) const {
    const auto it = remotes.find(peer);
    if (it == remotes.end()) {
        return nullptr;
    }
    Creature* c = it->second.get();
    // A mirror already queued for deletion counts as absent, so callers need a single null check
    // and do not act on a creature that is on its way out.
    return c != nullptr && !c->is_queued_for_deletion() ? c : nullptr;
}

// The map is keyed by peer, so the reverse lookup walks through it. Zero means no peer, which is
// unambiguous because net_player refuses to store a mirror under 0.
int World::peer_of(const Creature& creature) const {
    for (const auto& [peer, held] : remotes) {
        if (held.is(&creature)) {
            return peer;
        }
    }
    return 0;
}

int World::target_peer() const {
    const Creature* t = target.get();
    // Zero covers both having no target and having one that is not a remote player.
    return t != nullptr && t->is_remote ? peer_of(*t) : 0;
}

void World::_take_tile_if_free(Creature& creature) {
    if (creature.tile.z == RIFT_FLOOR) {
        return;
    }
    // try_emplace leaves an existing occupant in place, so a mirror that arrives on a taken tile
    // stands there without an entry of its own.
    occupied.try_emplace(creature.tile, &creature);
}

void World::_remote_visibility(Creature& creature) const {
    creature.set_visible(view != nullptr && creature.tile.z == view->floor_z() && creature.tile.z != RIFT_FLOOR);
}

void World::net_player(int peer, const Json& data) {
    // The hero is never its own mirror.
    if (player == nullptr || !data.is_object() || peer == 0 || peer == net().my_id) {
        return;
    }
    const std::optional<TilePos> at = wire_tile_of(data);
    const Dir facing = static_cast<Dir>(wire_int(data, "dir", static_cast<int>(Dir::SOUTH), 0, 3));
    Creature* c = remote(peer);
    if (c == nullptr) {
        // An unknown peer needs a position before a mirror can exist. For a known peer a message
        // without a tile is still useful, and the mirror stays where it is.
        if (!at) {
            return;
        }
        c = _make_creature(REMOTE_LOOK);
        c->is_remote = true;
        c->set_tile(*at);
        remotes[peer] = NodeRef<Creature>(c);
        _take_tile_if_free(*c);
        if (net().duel_with == peer) {
            const Ref self = self_ref();
            // Targeting the duel partner waits until this update has filled in the new mirror. By
            // then the world or the mirror may be gone, so both are looked up again, and a target
            // chosen meanwhile is kept.
            tree()->call_deferred([self, peer] {
                World* w = self.get();
                if (w != nullptr && !w->target) {
                    if (Creature* partner = w->remote(peer)) {
                        w->set_target(partner);
                    }
                }
            });
        }
    } else if (at && *at != c->tile) {
        // A changed position goes through net_move, so that the old tile is given up and the new
        // one claimed as for an ordinary step.
        net_move(peer, *at, static_cast<int>(facing));
    }
    const Json& app = json_object(data, "app");
    if (app.contains("look") && app["look"].is_number()) {
        // The appearance is rebuilt from known keys with fallbacks, so a partial message still
        // gives a full set of fields.
        Json look = Json::object();
        look["look"] = app["look"];
        look["colors"] = json_list(app, "colors");
        look["addons"] = json_int(app, "addons", 0);
        look["aura"] = json_text(app, "aura", "00000000");
        look["mount"] = json_int(app, "mount", 0);
        look["mount_tint"] = json_text(app, "mount_tint", "ffffff");
        // Without a numeric look the default outfit is built just for a mirror that has none. One
        // dressed by an earlier message keeps its clothes.
        c->apply_appearance(look);
    } else if (c->outfit == nullptr) {
        c->look = REMOTE_LOOK;
        c->outfit = things().build_outfit(REMOTE_LOOK, c->colors, c->addons);
    }
    const std::string title = json_text(app, "title");
    c->display_name = json_text(data, "name") + (title.empty() ? "" : " — " + title);
    c->name_color = REMOTE_NAME_COLOR;
    c->guild_name = json_text(data, "guild");
    c->guild_emblem = wire_int(data, "emblem", -1, -1, std::numeric_limits<int>::max());
    // The upper bound is the last index of SKULL_COLORS, since the skull number selects an entry
    // there.
    c->skull = wire_int(data, "skull", 0, 0, static_cast<int>(Creature::SKULL_COLORS.size()) - 1);
    c->player_level = wire_int(data, "level", 1, 1, std::numeric_limits<int>::max());
    const WireHealth health = wire_health(data, "hp", "max_hp", 100);
    c->max_hp = health.max_hp;
    c->hp = health.hp;
    // A mirror in the middle of a step keeps the direction of that step.
    if (!c->moving) {
        c->dir = facing;
    }
    _remote_visibility(*c);
    c->queue_redraw();
}

void World::net_move(int peer, const TilePos& tile, int dir) {
    Creature* c = remote(peer);
    if (c == nullptr || !in_map_range(tile)) {
        return;
    }
    // The creature is taken off the map while its tile is still the old one. Claiming a tile and
    // judging visibility both read creature.tile, so they follow the step.
    remove_creature(*c);
    c->remote_step(tile, static_cast<Dir>(std::clamp(dir, 0, 3)));
    _take_tile_if_free(*c);
    _remote_visibility(*c);
}

void World::net_gone(int peer) {
    Creature* c = remote(peer);
    // Erasing the entry does not free the creature, which is still used below and released by
    // queue_free. It also clears an entry whose mirror remote() no longer returns.
    remotes.erase(peer);
    if (c == nullptr) {
        return;
    }
    if (target.is(c)) {
        set_target(nullptr);
    }
    remove_creature(*c);
    c->queue_free();
}

void World::net_say(int peer, const std::string& text) {
    // The hero has no mirror, so a line sent under its own id is shown over the player itself.
    Creature* speaker = peer == net().my_id ? player : remote(peer);
    if (speaker == nullptr) {
        return;
    }
    show_text(*speaker, utf8_cut(blank_control_chars(text), SAY_CHARS), SAY_COLOR);
}

// Armour absorbs a random amount between half and all of its value, and the shield block comes off
// as well. With raw 50, armour 20 and block 5, between 25 and 35 damage is left. The result does
// not fall below zero.
std::int64_t World::_armour_cut(std::int64_t raw) {
    if (raw <= 0) {
        return 0;
    }
    Game& hero = game();
    const std::int64_t armour = hero.armor();
    const std::int64_t a = rng.randi_range(armour / 2, armour);
    return std::max<std::int64_t>(0, raw - a - hero.shield_block());
}

void World::_train_shield(std::int64_t raw) {
    Game& hero = game();
    const auto shield = hero.equip.find("shield");
    // The raw damage counts here, so a hit that armour absorbs whole still trains the shield. An
    // empty key means the slot holds nothing.
    if (raw > 0 && shield != hero.equip.end() && !shield->second.empty()) {
        _skill_msg(hero.add_skill_try("escudo", 1.0));
    }
}

void World::net_damage(int from_peer, std::int64_t dmg, int missile) {
    if (_player_dead || player == nullptr) {
        return;
    }
    Creature* attacker = remote(from_peer);
    if (attacker != nullptr && missile > 0) {
        FX::missile(*view, things(), attacker->tile, player->tile, missile);
    }
    std::int64_t real = _mitigate(_armour_cut(dmg));
    _train_shield(dmg);
    Net& online = net();
    Game& hero = game();
    const std::vector<int> foes = online.realm().arena_foes();
    // Peer 0 is excluded first, so damage without a peer is not taken for a hit by a foe or duel
    // partner.
    const bool arena = from_peer != 0 && std::find(foes.begin(), foes.end(), from_peer) != foes.end();
    const bool duel = from_peer != 0 && online.duel_with == from_peer;
    if ((duel || arena) && hero.hp - real <= 0) {
        // A duel or arena fight ends at 1 HP and skips the death handling. With 30 HP and a hit of
        // 45, the reported damage becomes 29, the amount really lost.
        real = std::max<std::int64_t>(0, hero.hp - 1);
        hero.hp = 1;
        player->hp = 1;
        player->queue_redraw();
        show_damage(*player, static_cast<int>(std::min<std::int64_t>(real, std::numeric_limits<int>::max())));
        online.send_hurt(real);
        if (arena) {
            online.realm().send("arena_out");
        } else {
            online.duel("lost", from_peer);
        }
        return;
    }
    hero.hp = std::max<std::int64_t>(0, hero.hp - real);
    // The hero's 64-bit health is the value that counts. The creature holds an int copy for
    // drawing, hence the clamp.
    player->hp = static_cast<int>(std::clamp<std::int64_t>(hero.hp, 0, std::numeric_limits<int>::max()));
    player->queue_redraw();
    show_damage(*player, static_cast<int>(std::min<std::int64_t>(real, std::numeric_limits<int>::max())));
    if (real > 0) {
        sfx().play("hurt");
        FX::effect(*view, things(), player->tile, EffectIds::BLOOD);
    }
    online.send_hurt(real);
    // The hero turns on the attacker when it has no target, and a target already chosen is left
    // alone.
    if (attacker != nullptr && !target) {
        set_target(attacker);
    }
    if (hero.hp <= 0) {
        online.send_died(from_peer);
        _on_player_died();
    }
}

void World::net_hurt(int peer, std::int64_t real, std::int64_t hp, std::int64_t max_hp) {
    Creature* c = remote(peer);
    if (c == nullptr) {
        return;
    }
    // The values are wrapped as a record so that wire_health applies the same rules here as in
    // net_player.
    const Json record{{"hp", hp}, {"max_hp", max_hp}};
    const WireHealth health = wire_health(record, "hp", "max_hp", 1);
    c->max_hp = health.max_hp;
    c->hp = health.hp;
    show_damage(*c, static_cast<int>(std::clamp<std::int64_t>(real, 0, std::numeric_limits<int>::max())));
    if (real > 0) {
        sfx().play("hit");
        FX::effect(*view, things(), c->tile, EffectIds::BLOOD);
    }
    c->queue_redraw();
}

void World::net_death_penalty(const std::string& penalty, const std::string& killer) {
    (void)killer;
    Game& hero = game();
    if (penalty == "half") {
        // The loss was already taken, so half of it is given back. Integer division rounds down: a
        // loss of 1001 returns 500.
        hero.xp += _last_xp_loss / 2;
        msg("Você foi morto por um jogador sem motivo: perdeu só metade da experiência.", PENALTY_COLOR);
    } else if (penalty == "red") {
        // The slots are emptied one by one, so the bag keeps its size.
        std::fill(hero.bag.begin(), hero.bag.end(), std::nullopt);
        std::vector<std::string> worn;
        for (const auto& [slot, key] : hero.equip) {
            // The backpack is exempt, and empty slots are left out so that the draw below hits a
            // slot with something to lose.
            if (slot != "backpack" && !key.empty()) {
                worn.push_back(slot);
            }
        }
        if (!worn.empty()) {
            const std::string& slot =
                worn[static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(worn.size()) - 1))];
            const ItemDef* item = Items::ITEMS.find(hero.equip[slot]);
            // The name is copied before the slot is cleared, because the lookup depends on the
            // key.
            const std::string name = item != nullptr ? std::string(item->name) : "?";
            hero.equip[slot] = "";
            hero.equip_extra.erase(slot);
            if (slot == "ammo") {
                // Ammunition is counted apart from its slot, so the count has to be cleared along
                // with it.
                hero.ammo_count = 0;
            }
            msg(fmt("Perdeu também: %s.", name.c_str()), PENALTY_COLOR);
        }
        msg("Com a marca vermelha, você perdeu tudo o que levava na mochila.", PENALTY_COLOR);
    } else if (penalty == "black") {
        std::fill(hero.bag.begin(), hero.bag.end(), std::nullopt);
        for (auto& [slot, key] : hero.equip) {
            if (slot != "backpack") {
                // Keys are blanked and the entries stay, so the loop does not alter the map it is
                // walking through.
                key = "";
                hero.equip_extra.erase(slot);
            }
        }
        hero.ammo_count = 0;
        msg("Com a marca negra, você perdeu a mochila e todo o equipamento.", PENALTY_COLOR);
    }
    // These signals and the save also run for a penalty name that matches none of the branches.
    hero.inventory_changed.emit();
    hero.stats_changed.emit();
    save();
}

void World::arena_teleport(const TilePos& tile, int peer) {
    if (player == nullptr || !in_map_range(tile)) {
        return;
    }
    change_floor(_walkable_near(tile));
    // change_floor clears the target, so the opponent can be targeted only after it. If no mirror
    // exists for the peer yet, the hero arrives without a target.
    if (peer != 0) {
        if (Creature* opponent = remote(peer)) {
            set_target(opponent);
        }
    }
    Game& hero = game();
    hero.hp = hero.max_hp();
    player->hp = static_cast<int>(std::clamp<std::int64_t>(hero.hp, 0, std::numeric_limits<int>::max()));
    player->max_hp = static_cast<int>(std::clamp<std::int64_t>(hero.max_hp(), 1, std::numeric_limits<int>::max()));
    player->queue_redraw();
    hero.stats_changed.emit();
}

}  // namespace quelmar
