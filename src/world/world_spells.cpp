// The hero's spells, runes and buffs, the hotbar, potions and food, and the spell scenario.
#include <algorithm>
#include <cstdio>

#include "audio/sfx.hpp"
#include "data/classes.hpp"
#include "data/items.hpp"
#include "engine/scene_tree.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "map/effect_ids.hpp"
#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "world/combat_rules.hpp"
#include "world/monster.hpp"
#include "world/dev/dev_report.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr int TAUNT_REACH = 4;
constexpr Color MINT{0.6f, 1.0f, 0.8f};
constexpr Color TRAP_GREEN{0.6f, 1.0f, 0.5f};
constexpr std::string_view BLANK_RUNE = "runa_branca";
const std::vector<std::string_view> ALL_CONDITIONS{"veneno", "queimadura", "sangramento", "congelamento",
                                                   "atordoamento"};

// A spell without an element counts as "fisico", so damage calls always get a named one.
std::string element_of(const SpellDef& spell) {
    return spell.element.empty() ? std::string("fisico") : std::string(spell.element);
}

}  // namespace

// The index comes from outside, so a negative or too large one is ignored.
void World::cast_spell(int index) {
    const Game& hero = game();
    if (index >= 0 && static_cast<std::size_t>(index) < hero.learned.size()) {
        cast_spell_key(hero.learned[static_cast<std::size_t>(index)]);
    }
}

// Casts a learned spell, or a rune when `rune` is given. Runes skip the checks for learning, level
// and promotion, and the item is used up instead. The tests for cooldown, mana, target and town
// come before the payment, so a refused cast costs nothing.
void World::cast_spell_key(std::string_view key, const SpellDef* rune) {
    Game& hero = game();
    const SpellDef& sp = rune != nullptr ? *rune : Classes::spell(hero.cls, key);
    if (sp.empty() || _player_dead || player == nullptr) {
        return;
    }
    const std::string name(sp.name);
    if (rune == nullptr) {
        if (!hero.knows(sp.key)) {
            msg("Você ainda não aprendeu " + name + ". Procure um treinador.");
            return;
        }
        if (hero.level < sp.lvl) {
            msg(name + " exige nível " + std::to_string(sp.lvl) + ".");
            return;
        }
        if (sp.promo && !hero.promoted) {
            msg(name + " exige a promoção da classe (nível 40).");
            return;
        }
    }
    const std::string cd_key(sp.key);
    // A spell that was not cast yet has no entry and counts as ready.
    const auto cooling = [&] {
        const auto it = spell_cd.find(cd_key);
        return it != spell_cd.end() && it->second > 0.0;
    };
    // Buffs and rune making leave here early: they neither wait for nor start the shared
    // cooldowns. Mana and cooldown are charged only after _support_spell reports success, so a
    // full bag or a missing target costs no mana.
    if (sp.kind == "buff" || sp.kind == "rune") {
        if (cooling()) {
            return;
        }
        if (hero.mana < sp.mana) {
            msg("Mana insuficiente.");
            return;
        }
        if (_support_spell(sp)) {
            hero.mana -= sp.mana;
            spell_cd[cd_key] = sp.cd;
            _skill_msg(hero.add_skill_try("magia", sp.mana));
            show_text(*player, name, SPELL_GOLD);
        }
        return;
    }
    const bool heal = sp.kind == "heal";
    // Healing and the other spells have separate shared cooldowns, so an attack does not hold back
    // a heal.
    if (cooling() || (heal ? heal_gcd > 0.0 : gcd > 0.0)) {
        return;
    }
    if (hero.mana < sp.mana) {
        msg("Mana insuficiente.");
        return;
    }
    Creature* t = target.get();
    // A target that is dead or about to be freed is treated as no target.
    if (t != nullptr && (t->dead || t->is_queued_for_deletion())) {
        t = nullptr;
    }
    if (sp.kind == "target" || sp.kind == "aoe_target") {
        if (t == nullptr || t->tile.z != player->tile.z) {
            msg("Escolha um alvo primeiro (clique ou Tab).");
            return;
        }
        const int d = _dist(player->tile, t->tile);
        // Melee spells reach 1 tile, others SPELL_REACH. At distance 1 the line of sight test
        // below is skipped.
        if (d > (sp.melee ? 1 : SPELL_REACH)) {
            msg("Alvo muito longe.");
            return;
        }
        if (d > 1 && !map->has_los(player->tile, t->tile)) {
            msg("Sem linha de visão até o alvo.");
            return;
        }
    }
    if (!heal && map->is_protection_zone(player->tile) && !_duel_foe(t)) {
        msg("Você não pode atacar dentro da cidade.");
        return;
    }
    hero.mana -= sp.mana;
    // For a rune sp.key is the item key set by use_rune, so this takes the rune itself out of the
    // bag.
    if (rune != nullptr && !hero.remove_item(sp.key, 1)) {
        return;
    }
    if (heal) {
        heal_gcd = HEAL_GCD_TIME;
    } else {
        gcd = GCD_TIME;
    }
    _skill_msg(hero.add_skill_try("magia", sp.mana));
    spell_cd[cd_key] = sp.cd;
    if (heal) {
        sfx().play("heal");
    } else if (sp.pmissile == "fireball" || sp.pfx_area == "explosion" || sp.pfx_area == "molten_spear") {
        sfx().play("fire");
    } else if (sp.pmissile == "water") {
        sfx().play("ice");
    } else {
        sfx().play("spell");
    }

    const std::string element = element_of(sp);
    const Ref self = self_ref();
    if (heal) {
        if ((sp.key == "cura" || sp.key == "cura_grupo") && rules != nullptr) {
            rules->cure(ALL_CONDITIONS);
        }
        // A fixed part, a part per level and a share of the maximum health. With flat 20, per_lvl
        // 2, power 0.1, level 10 and 200 maximum health this gives 20 + 20 + 20 = 60; fractions
        // are cut off. The health is then capped at the maximum.
        const auto amount = static_cast<std::int64_t>(sp.flat + sp.per_lvl * hero.level +
                                                      static_cast<double>(hero.max_hp()) * sp.power);
        hero.hp = std::min(hero.max_hp(), hero.hp + amount);
        // The hero's record holds the real health; the creature on the map gets a copy, which has
        // to be refreshed for drawing.
        player->hp = static_cast<int>(hero.hp);
        player->queue_redraw();
        if (!sp.pfx_self.empty()) {
            FX::pack_effect(*view, things(), player->tile, sp.pfx_self);
        } else if (sp.effect > 0) {
            FX::effect(*view, things(), player->tile, sp.effect);
        }
        show_text(*player, "+" + std::to_string(amount), settings().col("heal"));
    } else if (sp.kind == "aoe_self") {
        const int r = std::max(sp.radius, 1);
        if (!sp.pfx_self.empty()) {
            FX::pack_effect(*view, things(), player->tile, sp.pfx_self, std::nullopt, 1.4f);
        }
        const TilePos c = player->tile;
        // The effects cover the square around the hero without his own tile: radius 2 gives 24
        // tiles. The delay grows with distance, so the blast seems to run outward, with a little
        // chance added.
        for (int y = -r; y <= r; ++y) {
            for (int x = -r; x <= r; ++x) {
                const TilePos tile{c.x + x, c.y + y, c.z};
                if (tile == c) {
                    continue;
                }
                if (!sp.pfx_area.empty()) {
                    FX::pack_effect(*view, things(), tile, sp.pfx_area, std::nullopt, 1.0f,
                                    0.08 * _dist(c, tile) + rng.randf_range(0.0, 0.06));
                } else if (sp.pfx_self.empty() && sp.effect > 0) {
                    FX::effect(*view, things(), tile, sp.effect);
                }
            }
        }
        // The loop runs over references because a death can take monsters out of `monsters`, which
        // would break a loop over the vector itself. Each reference is resolved and checked again
        // before it is hit, and each monster gets its own damage roll.
        const std::vector<NodeRef<Creature>> snapshot(monsters.begin(), monsters.end());
        for (const NodeRef<Creature>& ref : snapshot) {
            Creature* m = ref.get();
            if (m != nullptr && !m->dead && !m->is_queued_for_deletion() && m->tile.z == c.z && _dist(m->tile, c) <= r) {
                _deal(m, hero.roll_damage(sp.power), -1, element);
            }
        }
    } else if (sp.kind == "target") {
        // Damage is rolled at the cast, not when the missile arrives. The callbacks carry
        // references to the world and the target instead of raw pointers, since either may be gone
        // by the time the missile lands.
        const std::int64_t damage = hero.roll_damage(sp.power);
        const NodeRef<Creature> who(t);
        if (!sp.pmissile.empty()) {
            FX::pack_missile(*view, things(), player->tile, t->tile, sp.pmissile,
                             [self, who, damage, element] { _deal_id(self, who, damage, -1, element); });
        } else if (sp.missile > 0) {
            const int effect = sp.effect;
            FX::missile(*view, things(), player->tile, t->tile, sp.missile,
                        [self, who, damage, effect, element] { _deal_id(self, who, damage, effect, element); });
        } else if (!sp.pfx_hit.empty()) {
            FX::pack_effect(*view, things(), t->tile, sp.pfx_hit, std::nullopt, 1.2f);
            _deal(t, damage, -1, element);
        } else {
            _deal(t, damage, sp.effect, element);
        }
    } else if (sp.kind == "aoe_target") {
        const TilePos centre = t->tile;
        // The spell is copied for the callback because a rune's `sp` is a local of use_rune and is
        // gone once that returns, possibly before the missile lands. The centre is fixed too, so
        // the blast hits the tile aimed at even if the target has walked on.
        const SpellDef copy = sp;
        const auto land = [self, centre, copy] {
            if (World* w = self.get(); w != nullptr && !w->is_queued_for_deletion()) {
                w->_aoe_hit(centre, copy);
            }
        };
        if (!sp.pmissile.empty()) {
            FX::pack_missile(*view, things(), player->tile, centre, sp.pmissile, land);
        } else {
            FX::missile(*view, things(), player->tile, centre, sp.missile, land);
        }
    }
    // The target is read again instead of using `t`, since the hit may have changed or cleared it.
    if (Creature* still = target.get()) {
        player->turn_to(still->tile);
    }
    show_text(*player, name, SPELL_GOLD);
}

// Hits the 3 by 3 square around the centre. "explosion" is drawn once, large, in the middle;
// another area effect is drawn on each of the nine tiles with a small random delay. Damage is
// rolled on landing, separately for each monster within one tile on that floor.
void World::_aoe_hit(TilePos centre, const SpellDef& sp) {
    if (sp.pfx_area == "explosion") {
        FX::pack_effect(*view, things(), centre, "explosion", std::nullopt, 1.8f);
    }
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            const TilePos tile{centre.x + x, centre.y + y, centre.z};
            if (sp.pfx_area.empty()) {
                if (sp.effect > 0) {
                    FX::effect(*view, things(), tile, sp.effect);
                }
            } else if (sp.pfx_area != "explosion") {
                FX::pack_effect(*view, things(), tile, sp.pfx_area, std::nullopt, 1.0f, rng.randf_range(0.0, 0.12));
            }
        }
    }
    const std::string element = element_of(sp);
    const std::vector<NodeRef<Creature>> snapshot(monsters.begin(), monsters.end());
    for (const NodeRef<Creature>& ref : snapshot) {
        Creature* m = ref.get();
        if (m != nullptr && !m->dead && !m->is_queued_for_deletion() && m->tile.z == centre.z &&
            _dist(m->tile, centre) <= 1) {
            _deal(m, game().roll_damage(sp.power), -1, element);
        }
    }
}

// Returns true when the spell took effect; cast_spell_key charges mana and starts the cooldown on
// that answer. A new branch must return false if it changed nothing.
bool World::_support_spell(const SpellDef& sp) {
    Game& hero = game();
    if (sp.kind == "rune") {
        if (hero.count_item(BLANK_RUNE) <= 0) {
            msg("Você precisa de uma Runa Virgem (vende nas lojas de alquimia).");
            return false;
        }
        // Take the blank rune first so its cell counts as free, and give it back when the
        // engraved runes do not fit: nothing may vanish.
        if (!hero.remove_item(BLANK_RUNE, 1)) {
            return false;
        }
        if (!hero.add_item(sp.rune, RUNES_MADE)) {
            // Its own cell was just freed, so the blank rune always goes back.
            (void)hero.add_item(BLANK_RUNE, 1);
            msg("Mochila cheia: não há lugar para as runas.");
            return false;
        }
        FX::effect(*view, things(), player->tile, EffectIds::HOLY);
        msg("Você gravou 3 " + std::string(Items::get_item(sp.rune).name) + ".");
        return true;
    }
    // Succeeds even when no monster is near, so a taunt that reaches nobody still costs its mana.
    if (sp.buff == "taunt") {
        int count = 0;
        const std::vector<NodeRef<Creature>> snapshot(monsters.begin(), monsters.end());
        for (const NodeRef<Creature>& ref : snapshot) {
            Creature* m = ref.get();
            if (m == nullptr || m->dead || m->is_queued_for_deletion() || m->tile.z != player->tile.z ||
                _dist(m->tile, player->tile) > TAUNT_REACH) {
                continue;
            }
            if (MonsterMeta* meta = meta_of(*m)) {
                meta->aggro = true;
            }
            ++count;
        }
        FX::pack_effect(*view, things(), player->tile, "explosion", std::nullopt, 1.4f);
        msg("Provocação: " + std::to_string(count) + " inimigo(s) vêm para cima de você.");
        return true;
    }
    if (sp.buff == "trap") {
        Creature* t = target.get();
        // The target must have monster data, because the root is stored there, and remote
        // creatures are refused. The null test comes first so that the later ones may read through
        // the pointer.
        if (t == nullptr || t->dead || t->is_queued_for_deletion() || t->is_remote ||
            _dist(t->tile, player->tile) > SPELL_REACH || meta_of(*t) == nullptr) {
            msg("Escolha um monstro por perto para prender.");
            return false;
        }
        meta_of(*t)->rooted = sp.time;
        FX::pack_effect(*view, things(), t->tile, "earth_spike");
        show_text(*t, "preso!", TRAP_GREEN);
        return true;
    }
    // Sets the full duration again. Casting a running buff renews its time and does not add to it.
    hero.buffs[std::string(sp.buff)] = sp.time;
    FX::effect(*view, things(), player->tile, EffectIds::HOLY);
    if (sp.buff == "invis") {
        Color m = player->modulate();
        m.a = 0.45f;
        player->set_modulate(m);
        // Invisibility makes all current monsters lose interest, on whatever floor they are.
        // Nothing is removed in this loop, so it needs no snapshot.
        for (Creature* monster : monsters) {
            if (MonsterMeta* meta = meta_of(*monster)) {
                meta->aggro = false;
            }
        }
    }
    msg(std::string(sp.name) + " ativa por " + std::to_string(static_cast<int>(sp.time)) + " s.");
    return true;
}

// Turns the item's spell into one that cast_spell_key can handle. The copy gets the item key,
// which serves both as cooldown name and as the item to remove, and it costs no mana. The shared
// definition in the item table stays unchanged.
void World::use_rune(std::string_view item_key) {
    Game& hero = game();
    const ItemDef& item = Items::get_item(item_key);
    if (item.key.empty() || !item.rune || hero.count_item(item.key) <= 0 || _player_dead) {
        return;
    }
    SpellDef sp = *item.rune;
    sp.key = item.key;
    sp.mana = 0;
    sp.cd = 1.0;
    sp.lvl = 0;
    // Gives runes their own message when a single target is missing. Area runes are left to the
    // target test in cast_spell_key.
    if (sp.kind == "target") {
        const Creature* t = target.get();
        if (t == nullptr || t->dead || t->is_queued_for_deletion()) {
            msg("Escolha um alvo para a runa.");
            return;
        }
    }
    if (const auto it = spell_cd.find(std::string(sp.key)); it != spell_cd.end() && it->second > 0.0) {
        return;
    }
    cast_spell_key(sp.key, &sp);
}

void World::activate_slot(int index) {
    const Game& hero = game();
    if (index < 0 || static_cast<std::size_t>(index) >= hero.hotbar.size()) {
        return;
    }
    // Copied, not referenced: the key passed on below is a view into this text and must stay valid
    // even if the hotbar changes during the call.
    const std::string entry = hero.hotbar[static_cast<std::size_t>(index)];
    if (entry.starts_with("spell:")) {
        cast_spell_key(std::string_view(entry).substr(6));
    } else if (entry.starts_with("item:")) {
        const std::string_view key = std::string_view(entry).substr(5);
        // The rune test comes first. Potion keys are matched by their beginning, so "pocao_vida_g"
        // and "pocao_vida" both end in use_potion("hp"), which picks the potion by its own order.
        if (Items::get_item(key).rune) {
            use_rune(key);
        } else if (key.starts_with("pocao_vida")) {
            use_potion("hp");
        } else if (key.starts_with("pocao_mana")) {
            use_potion("mana");
        } else {
            use_item(key);
        }
    }
}

void World::use_potion(std::string_view kind) {
    if (potion_cd > 0.0 || _player_dead) {
        return;
    }
    const Game& hero = game();
    // Health potions are tried with "pocao_vida_g" first. A kind other than "hp" is treated as
    // mana.
    const std::vector<std::string_view> order =
        kind == "hp" ? std::vector<std::string_view>{"pocao_vida_g", "pocao_vida"} : std::vector<std::string_view>{"pocao_mana"};
    for (const std::string_view key : order) {
        if (hero.count_item(key) > 0) {
            use_item(key);
            return;
        }
    }
    msg(std::string("Você não tem poções de ") + (kind == "hp" ? "vida" : "mana") + ".");
}

void World::use_item(std::string_view item_key) {
    // A dead hero waiting to rise must not use up what the bag holds.
    if (potion_cd > 0.0 || _player_dead) {
        return;
    }
    Game& hero = game();
    // An empty name means the item was not used, so no cooldown starts and no condition is cured.
    const std::string name = hero.use_item_key(item_key);
    if (name.empty()) {
        return;
    }
    potion_cd = POTION_TIME;
    sfx().play("potion");
    if (rules != nullptr) {
        // Potions stop bleeding and burning; other usable items cure poison.
        if (Items::get_item(item_key).type == "potion") {
            rules->cure({"sangramento", "queimadura"});
        } else {
            rules->cure({"veneno"});
        }
    }
    player->hp = static_cast<int>(hero.hp);
    FX::effect(*view, things(), player->tile, EffectIds::SPARKLE);
    show_text(*player, name, MINT);
}

// Casts each spell of the hero's class once beside a monster and reports which ones had a visible
// result, then quits. It overwrites level, promotion, mana and health, so the hero is not fit for
// normal play afterwards. The world is looked up again after each wait because it may have been
// freed meanwhile.
Task World::_spell_test() {
    const Ref self = self_ref();
    co_await wait(1.0);
    if (self.get() == nullptr) {
        co_return;
    }
    Game& hero = game();
    hero.level = 150;
    hero.promoted = true;
    const std::string cls = hero.cls;
    LiveSpawn* point = _nearest_spawn(true);
    std::vector<std::string> ok;
    std::vector<std::string> failed;
    // An unknown class gives an empty span, so the report shows no spells instead of failing.
    const ClassDef* def = Classes::CLASSES.find(cls);
    const std::span<const SpellDef> spells = def != nullptr ? def->spells : std::span<const SpellDef>{};
    for (const SpellDef& sp : spells) {
        World* w = self.get();
        if (w == nullptr || point == nullptr) {
            break;
        }
        if (!hero.knows(sp.key)) {
            hero.learn(sp.key);
        }
        const TilePos p = point->point.pos;
        const TilePos stand = w->_walkable_near(TilePos{p.x + 2, p.y, p.z}, {}, 4);
        w->place_creature(*w->player, stand);
        w->view->update_view(stand.x, stand.y);
        w->view->update_roof(stand);
        Creature* m = point->mob.get();
        if (m == nullptr) {
            m = w->_spawn(*point);
        }
        // Without a monster the spell is not cast and appears in neither list.
        if (m == nullptr) {
            continue;
        }
        // Enough health to outlive the hit, so that the loss can be read afterwards.
        m->hp = 999999;
        m->max_hp = 999999;
        // Puts the hero on the first free tile beside the monster, because melee spells reach just
        // 1 tile. The root below lasts 5 s, longer than the 1.2 s wait, so the monster stays put.
        for (const auto& [dx, dy] : std::array<std::pair<int, int>, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}}) {
            const TilePos next{m->tile.x + dx, m->tile.y + dy, m->tile.z};
            if (w->can_enter(next, w->player)) {
                w->place_creature(*w->player, next);
                break;
            }
        }
        w->_refresh_visibility();
        if (MonsterMeta* meta = w->meta_of(*m)) {
            meta->rooted = 5.0;
        }
        if (!hero.add_item(BLANK_RUNE, 1)) {
            std::fprintf(stderr, "SPELL: no room in the bag for a blank rune\n");
        }
        w->set_target(m);
        hero.mana = 99999;
        // Half health leaves room for a heal to show; at full health it would count as failed. The
        // cooldowns are cleared below so that the previous spell does not block this one.
        hero.hp = std::max<std::int64_t>(1, hero.max_hp() / 2);
        w->spell_cd.clear();
        w->gcd = 0.0;
        w->heal_gcd = 0.0;
        const std::int64_t hp_before = hero.hp;
        const std::int64_t mana_before = hero.mana;
        const int monster_before = m->hp;
        // The monster is held by reference across the wait, since a raw pointer could dangle if it
        // is removed.
        const NodeRef<Creature> watched(m);
        w->cast_spell_key(sp.key);
        co_await wait(1.2);
        w = self.get();
        if (w == nullptr) {
            co_return;
        }
        // Damage spells must have lowered the monster's health and heals must have raised the
        // hero's. Buffs and rune making are judged by the mana spent, which cast_spell_key charges
        // only on success.
        bool worked = false;
        if (sp.kind == "target" || sp.kind == "aoe_target" || sp.kind == "aoe_self") {
            const Creature* still = watched.get();
            worked = still != nullptr && still->hp < monster_before;
        } else if (sp.kind == "heal") {
            worked = hero.hp > hp_before;
        } else {
            worked = hero.mana < mana_before;
        }
        (worked ? ok : failed).push_back(std::string(sp.name) + " (" + std::to_string(sp.lvl) + ")");
    }
    const auto list = [](const std::vector<std::string>& items) {
        std::string out = "[";
        for (std::size_t i = 0; i < items.size(); ++i) {
            out += (i > 0 ? ", " : "") + items[i];
        }
        return out + "]";
    };
    report_line("SPELL " + cls + " ok=" + std::to_string(ok.size()) + " " + list(ok));
    report_line("SPELL " + cls + " falhou=" + list(failed));
    if (World* w = self.get()) {
        w->tree()->quit(0);
    }
}

}  // namespace quelmar
