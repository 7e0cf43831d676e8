// The hero's automatic attack, every hit the hero deals, and the hits the hero takes.
#include <algorithm>
#include <cmath>

#include "audio/sfx.hpp"
#include "data/items.hpp"
#include "data/monster_db.hpp"
#include "game/game.hpp"
#include "map/effect_ids.hpp"
#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "net/core/net.hpp"
#include "net/pve/pve.hpp"
#include "net/realm/realm.hpp"
#include "world/combat_rules.hpp"
#include "world/monster.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Resolves the blows between the hero and other creatures. _player_combat makes one timed attack
// on the target and sends its damage to _deal, at once or through a missile whose landing calls
// _deal_id. _deal applies bestiary, element and armour, then passes the hit to the creature, to
// net().pve() or to a remote peer. Blows on the hero go through damage_player, which cuts them by
// armour, buffs and resistance before they touch hp. hero.hp is the value that counts; player->hp
// is a copy for display and must be refreshed after each change.
constexpr double WEAK_AT = 1.2;
constexpr double STRONG_AT = 0.6;
constexpr double ELEMENT_NOTE_CHANCE = 0.35;
// In percent: resistance gear above this adds nothing, so an elemental blow keeps at least 40% of
// its strength before rounding.
constexpr int RESIST_CAP = 60;
constexpr Color NOTE_COLOR{1.0f, 0.85f, 0.4f};
constexpr Color SHIELD_BLUE{0.5f, 0.7f, 1.0f};

const WeaponType& weapon_type(const Game& hero) {
    // Stands in when the weapon's wtype has no row in the table. It is static because the function
    // returns a reference to it.
    static constexpr WeaponType MELEE{.wtype = "melee", .skill = "espada", .element = "fisico"};
    const WeaponType* type = Items::WEAPON_TYPES.find(hero.weapon().wtype);
    return type != nullptr ? *type : MELEE;
}

// The element a monster's blows carry, by its group; "" for none.
std::string_view attack_element(const MonsterDef& def) {
    if (def.group == "fogo" || def.group == "demonio") {
        return "fogo";
    }
    if (def.group == "gelo") {
        return "gelo";
    }
    if (def.group == "morto_vivo") {
        return "morte";
    }
    if (def.group == "inseto") {
        return "terra";
    }
    // damage_player reads the empty string as "no element" and skips the resistance step.
    return "";
}

std::string element_name(std::string_view element) {
    const NamePair* pair = MonsterDB::ELEM_NAMES.find(element);
    return std::string(pair != nullptr ? pair->value : element);
}

}  // namespace

int World::_weapon_missile() const { return weapon_type(game()).missile; }

std::string_view World::_weapon_element() const {
    const std::string_view e = weapon_type(game()).element;
    return e.empty() ? "fisico" : e;
}

// True for the current duel partner or an arena opponent. _player_combat uses it to let such a
// fight go on inside a protection zone, where other targets are refused. Peer 0 and duel_with 0
// both mean nobody, so they are ruled out before the ids are compared.
bool World::_duel_foe(const Creature* creature) {
    if (creature == nullptr || !creature->is_remote) {
        return false;
    }
    const int peer = peer_of(*creature);
    if (peer == 0) {
        return false;
    }
    Net& online = net();
    if (online.duel_with != 0 && peer == online.duel_with) {
        return true;
    }
    const std::vector<int> foes = online.realm().arena_foes();
    return std::find(foes.begin(), foes.end(), peer) != foes.end();
}

// Does one thing per tick: looks for a new target when the old one is gone, dead or on another
// floor, or else casts spell slots 0 and 1 within AUTOFIGHT_REACH. The weapon blow itself comes
// from _player_combat.
void World::_autofight_tick() {
    Creature* t = target.get();
    if (t == nullptr || t->dead || t->tile.z != player->tile.z) {
        target_nearest();
        return;
    }
    if (_dist(t->tile, player->tile) <= AUTOFIGHT_REACH) {
        cast_spell(0);
        cast_spell(1);
    }
}

void World::_player_combat(double dt) {
    // Counted down before the early returns, so the cooldown also runs while the hero is stunned,
    // out of range or without a target.
    attack_cd -= dt;
    if (rules != nullptr && rules->stunned()) {
        return;
    }
    Creature* t = target.get();
    if (t == nullptr || t->dead || t->is_queued_for_deletion() || t->tile.z != player->tile.z || _player_dead) {
        return;
    }
    if (map->is_protection_zone(player->tile) && !_duel_foe(t)) {
        return;
    }
    const int d = _dist(player->tile, t->tile);
    // An adjacent target, at distance 1 or less, needs no line of sight.
    if (d > 1 && !map->has_los(player->tile, t->tile)) {
        return;
    }
    Game& hero = game();
    if (d > hero.attack_range() || attack_cd > 0.0) {
        return;
    }
    // Set only when a blow is really made, and to a flat value: time spent waiting does not pile
    // up extra attacks.
    attack_cd = ATTACK_TIME;
    player->turn_to(t->tile);
    std::int64_t damage = hero.roll_damage(1.0);
    // A miss only zeroes the damage. The try still trains the skill, costs ammunition and reaches
    // _deal, which plays the miss sound.
    if (rng.chance(MISS_CHANCE)) {
        damage = 0;
    }
    const WeaponType& type = weapon_type(hero);
    _skill_msg(hero.add_skill_try(hero.weapon_skill(), type.train));
    _ammo_shot();
    // Copied at the moment of the shot, so a missile keeps this element even if the hero changes
    // weapon while it flies.
    const std::string element(_weapon_element());
    if (type.missile > 0) {
        if (!type.sound.empty()) {
            sfx().play(type.sound, type.pitch);
        }
        // The missile lands later, when the world or the creature may be gone, so the callback
        // carries handles and _deal_id asks them again.
        const Ref self = self_ref();
        const NodeRef<Creature> who(t);
        FX::missile(*view, things(), player->tile, t->tile, type.missile,
                    [self, who, damage, element] { _deal_id(self, who, damage, 0, element); });
    } else {
        _deal(t, damage, 0, element);
    }
}

void World::_ammo_shot() {
    Game& hero = game();
    if (hero.weapon_skill() != "distancia" || hero.equip.find("ammo") == hero.equip.end() ||
        hero.equip.find("ammo")->second.empty()) {
        return;
    }
    // The stock is a plain counter beside the equipped item. The last arrow takes it from 1 to 0,
    // which also empties the "ammo" slot and tells the listeners.
    --hero.ammo_count;
    if (hero.ammo_count <= 0) {
        hero.equip.erase(hero.equip.find("ammo"));
        hero.ammo_count = 0;
        msg("Suas flechas acabaram.");
        hero.inventory_changed.emit();
        hero.stats_changed.emit();
    }
}

void World::_skill_msg(const std::string& text) {
    if (text.empty()) {
        return;
    }
    sfx().play("coin", 0.0);
    msg(text, SKILL_BLUE);
    show_text(*player, "Skill +1", SKILL_BLUE);
}

void World::_deal_id(const Ref& world, const NodeRef<Creature>& creature, std::int64_t damage,
                     int effect_id, std::string element) {
    World* w = world.get();
    Creature* c = creature.get();
    if (w == nullptr || w->is_queued_for_deletion() || c == nullptr || c->is_queued_for_deletion()) {
        return;
    }
    w->_deal(c, damage, effect_id, element);
}

void World::_deal(Creature* creature, std::int64_t damage, int effect_id, std::string_view element) {
    if (creature == nullptr || creature->is_queued_for_deletion() || creature->dead) {
        return;
    }
    Game& hero = game();
    // Any blow ends invisibility, a missed one or one on a remote creature included. erase returns
    // how many entries it removed, so the opacity is restored only if the buff was there.
    if (hero.buffs.erase("invis") > 0) {
        Color m = player->modulate();
        m.a = 1.0f;
        player->set_modulate(m);
    }
    // A remote creature's hp is not touched here: the damage is sent to its peer before bestiary,
    // element and armour are applied.
    if (creature->is_remote) {
        net().send_attack(peer_of(*creature), damage, _weapon_missile());
        return;
    }
    MonsterMeta* meta = meta_of(*creature);
    const MonsterDef& def = meta != nullptr ? meta->db : MonsterDB::get_def(creature->display_name);
    damage = static_cast<std::int64_t>(static_cast<double>(damage) * hero.bestiary_bonus(creature->display_name));
    const double res = def.res_of(element);
    // Each step truncates. A blow of 100 with a bestiary bonus of 1.5 becomes 150, and a res of
    // 0.5 makes it 75; armour then takes a random part of up to def.arm, and the result cannot go
    // below 0.
    damage = static_cast<std::int64_t>(static_cast<double>(damage) * res);
    if (res >= WEAK_AT && rng.chance(ELEMENT_NOTE_CHANCE)) {
        show_text(*creature, "fraco a " + element_name(element) + "!", NOTE_COLOR);
    } else if (res <= STRONG_AT && rng.chance(ELEMENT_NOTE_CHANCE)) {
        show_text(*creature, "resiste a " + element_name(element), NOTE_COLOR);
    }
    std::int64_t real = 0;
    if (damage > 0) {
        real = std::max<std::int64_t>(0, damage - rng.randi_range(0, def.arm));
    }
    sfx().play(real > 0 ? "hit" : "miss");
    if (effect_id > 0) {
        FX::effect(*view, things(), creature->tile, effect_id);
    } else if (real > 0) {
        FX::effect(*view, things(), creature->tile, def.corpse != 0 ? EffectIds::BLOOD : EffectIds::PUFF);
    }
    // The blow may kill: nothing after it may need the monster in the world's lists.
    if (meta != nullptr && meta->sid) {
        show_damage(*creature, static_cast<int>(real));
        // A monster with a sid is not killed here: its local hp stops at 1 and the hit is reported
        // through pve(). With 12 hp left, a blow of 40 shows 40 and leaves 1.
        creature->hp = std::max(1, creature->hp - static_cast<int>(real));
        creature->queue_redraw();
        meta->aggro = true;
        net().pve().hit(*meta->sid, real);
    } else {
        if (meta != nullptr) {
            meta->aggro = true;
        }
        creature->take_damage(static_cast<int>(real), player);
    }
    if (const std::int64_t steal = hero.bonus_sum("lifesteal"); steal > 0 && real > 0) {
        // Integer percent with a minimum of 1: at 5% a hit of 250 heals 12, and a hit of 10, which
        // would round to 0, heals 1.
        hero.hp = std::min(hero.max_hp(), hero.hp + std::max<std::int64_t>(1, real * steal / 100));
        player->hp = static_cast<int>(hero.hp);
        player->queue_redraw();
    }
}

// Halves first, then lets mana pay one for one. With both buffs and 30 mana, a blow of 101 becomes
// 50, the shield pays 30, and 20 goes on to hp.
std::int64_t World::_mitigate(std::int64_t damage) {
    if (damage <= 0) {
        return damage;
    }
    Game& hero = game();
    if (hero.buffs.count("steel") != 0) {
        damage /= 2;
    }
    if (hero.buffs.count("mana_shield") != 0 && hero.mana > 0) {
        const std::int64_t paid = std::min(damage, hero.mana);
        hero.mana -= paid;
        damage -= paid;
        show_text(*player, "escudo -" + std::to_string(paid), SHIELD_BLUE);
    }
    return damage;
}

void World::damage_player(std::int64_t raw, Creature* attacker) {
    if (_player_dead || player == nullptr) {
        return;
    }
    last_damage_ms = _now_ms();
    Game& hero = game();
    std::int64_t real = _mitigate(_armour_cut(raw));
    const MonsterMeta* meta = attacker != nullptr ? meta_of(*attacker) : nullptr;
    if (meta != nullptr && real > 0) {
        if (const std::string_view e = attack_element(meta->db); !e.empty()) {
            // Taken from what armour and buffs left over: with 75 points of resistance the cap
            // gives 60, and a remaining 100 becomes 40.
            const std::int64_t res = std::min<std::int64_t>(RESIST_CAP, hero.bonus_sum("res_" + std::string(e)));
            real = static_cast<std::int64_t>(static_cast<double>(real) * (1.0 - static_cast<double>(res) / 100.0));
        }
    }
    // Gets the blow as it came in, before any cut, so a fully blocked hit is still passed on for
    // training.
    _train_shield(raw);
    hero.hp = std::max<std::int64_t>(0, hero.hp - real);
    player->hp = static_cast<int>(hero.hp);
    player->queue_redraw();
    show_damage(*player, static_cast<int>(real));
    if (meta != nullptr && rules != nullptr) {
        rules->on_player_hit(meta->db, real);
    }
    if (real > 0) {
        sfx().play("hurt");
        FX::effect(*view, things(), player->tile, EffectIds::BLOOD);
    } else if (raw > 0) {
        sfx().play("block");
    }
    // Kept last, so the hit's number, rules and effects are handled while the hero still counts as
    // alive.
    if (hero.hp <= 0) {
        _on_player_died();
    }
}

void World::_monster_ranged_hit(const Ref& world, const NodeRef<Creature>& monster, std::int64_t damage) {
    World* w = world.get();
    Creature* m = monster.get();
    // A shot does nothing if the monster that fired it died or was removed before it landed.
    if (w == nullptr || w->is_queued_for_deletion() || m == nullptr || m->is_queued_for_deletion() || m->dead) {
        return;
    }
    w->damage_player(damage, m);
}

}  // namespace quelmar
