/*
 * Runs timed combat effects from the frame update and monster tactics from calls to monster_act.
 * Frame updates advance conditions first, then ground attacks, then regeneration, all in real
 * seconds. Monster cooldowns instead drop by DECISION per call, so their length depends on how
 * often monster_act is called. Hits on the hero feed conditions through on_player_hit, and boss
 * phases feed the list of ground attacks that the next updates count down. Health lives in Game
 * and is mirrored to the player's Creature, so code that changes one here also writes the other.
 */
#include "world/combat_rules.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "audio/sfx.hpp"
#include "data/monster_db.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "map/effect_ids.hpp"
#include "map/creature.hpp"
#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "world/monster.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// The divisor is at least 1, so a creature with no maximum health does not divide by zero.
double health_ratio(const Creature& c) { return static_cast<double>(c.hp) / std::max(c.max_hp, 1); }

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

TelegraphDrawing::TelegraphDrawing(std::vector<TilePos> tiles) : CanvasItem("Telegraph"), _tiles(std::move(tiles)) {
    set_z_index(DRAW_ORDER);
}

// Each square is inset by 2 on every side, which leaves a gap between neighbouring tiles. Only the
// fill follows `opacity`; the outline keeps its own alpha.
void TelegraphDrawing::draw(Renderer& renderer) {
    constexpr float T = World::T;
    for (const TilePos& t : _tiles) {
        const FRect inner{t.x * T + 2.0f, t.y * T + 2.0f, T - 4.0f, T - 4.0f};
        renderer.fill_rect(inner, Color{FILL.r, FILL.g, FILL.b, opacity});
        renderer.draw_rect(inner, OUTLINE, 2.0f);
    }
}

CombatRules::CombatRules(World& world, std::uint64_t seed) : Node("CombatRules"), rng(seed), _world(world) {}

// The pointer leads into the static table, so it stays valid; an unknown key gives null, which
// callers must test.
const ConditionInfo* CombatRules::info(std::string_view key) {
    for (const ConditionInfo& c : COND_INFO) {
        if (c.key == key) {
            return &c;
        }
    }
    return nullptr;
}

bool CombatRules::active(std::string_view key) const {
    return std::any_of(conds.begin(), conds.end(), [key](const auto& c) { return c.first == key; });
}

// Applying a running condition again replaces its time, tick and damage, even with a weaker hit,
// and shows no new text; it never stacks. An unknown key or a dead hero is ignored.
void CombatRules::apply(std::string_view key, std::int64_t monster_damage) {
    const ConditionInfo* c = info(key);
    if (c == nullptr || _world.hero_dead() || _world.player == nullptr) {
        return;
    }
    // Damage per tick is the share plus one, cut to a whole number: "veneno" from a monster with
    // 40 damage gives 40 * 0.06 + 1 = 3.4, so 3.
    const ConditionState state{c->time, TICK_TIME,
                               std::max<std::int64_t>(1, static_cast<std::int64_t>(
                                                             static_cast<double>(monster_damage) * c->dot + 1.0))};
    const auto it = std::find_if(conds.begin(), conds.end(), [key](const auto& e) { return e.first == key; });
    if (it != conds.end()) {
        it->second = state;
    } else {
        conds.emplace_back(std::string(key), state);
        _world.show_text(*_world.player, std::string(c->name), c->color);
    }
    _refresh_hud();
}

// Text and HUD change only if something was removed, so curing a healthy hero shows nothing.
void CombatRules::cure(const std::vector<std::string_view>& keys) {
    const auto before = conds.size();
    std::erase_if(conds, [&keys](const auto& e) { return std::find(keys.begin(), keys.end(), e.first) != keys.end(); });
    if (conds.size() == before) {
        return;
    }
    if (_world.player != nullptr) {
        _world.show_text(*_world.player, "Curado", CURED);
    }
    _refresh_hud();
}

std::vector<ConditionChip> CombatRules::chips() const {
    std::vector<ConditionChip> out;
    for (const auto& [key, state] : conds) {
        if (const ConditionInfo* c = info(key)) {
            out.push_back(ConditionChip{std::string(c->name), c->color});
        }
    }
    return out;
}

void CombatRules::_refresh_hud() {
    if (_world.hud != nullptr) {
        _world.hud->set_conditions(chips());
    }
}

// The real damage only decides whether a condition may start, so a fully blocked hit inflicts
// none. Its strength comes from the monster's base damage.
void CombatRules::on_player_hit(const MonsterDef& def, std::int64_t real_damage) {
    if (!def.cond.empty() && real_damage > 0 && rng.chance(INFLICT_CHANCE)) {
        apply(def.cond, def.dmg);
    }
}

void CombatRules::update(double dt) {
    if (_world.player == nullptr) {
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    _tick_conditions(dt);
    _tick_telegraphs(dt);
    _regen(dt);
    update_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The tick is handled before the expiry test, so a tick due in the last frame still hurts. At
// steps of 0.5 s, "veneno" ticks six times in its 12 s.
void CombatRules::_tick_conditions(double dt) {
    Game& hero = _world.game();
    Creature& player = *_world.player;
    bool ended = false;
    for (std::size_t i = 0; i < conds.size();) {
        auto& [key, state] = conds[i];
        const ConditionInfo* c = info(key);
        state.left -= dt;
        if (c != nullptr && c->dot > 0.0) {
            state.tick -= dt;
            if (state.tick <= 0.0) {
                // Reset to the full interval without carrying over the excess, so a long frame
                // gives one tick at most. The reset also happens in a protection zone, where the
                // tick is lost rather than postponed.
                state.tick = TICK_TIME;
                if (!_world.hero_dead() && !_world.map->is_protection_zone(player.tile)) {
                    hero.hp = std::max<std::int64_t>(0, hero.hp - state.dmg);
                    player.hp = static_cast<int>(hero.hp);
                    player.queue_redraw();
                    _world.show_text(player, "-" + std::to_string(state.dmg), c->color);
                    if (hero.hp <= 0) {
                        // `key` and `state` refer into `conds`, so nothing may use them after the
                        // clear; the method returns right after reporting the death.
                        conds.clear();
                        _refresh_hud();
                        _world._on_player_died();
                        return;
                    }
                }
            }
        }
        if (state.left <= 0.0) {
            conds.erase(conds.begin() + static_cast<std::ptrdiff_t>(i));
            ended = true;
        } else {
            ++i;
        }
    }
    if (ended) {
        _refresh_hud();
    }
}

void CombatRules::_tick_telegraphs(double dt) {
    // A strike can kill the hero, and the death may start new ground attacks: walk a snapshot.
    std::vector<Telegraph> due;
    for (auto it = telegraphs.begin(); it != telegraphs.end();) {
        it->left -= dt;
        if (TelegraphDrawing* d = it->drawing.get()) {
            // The fill grows from 0.25 towards 0.6 as time runs out: halfway through a 1.4 s delay
            // it is 0.25 + 0.35 * 0.5 = 0.425. The lower bound on `full` covers a zero delay.
            d->opacity = static_cast<float>(0.25 + 0.35 * (1.0 - it->left / std::max(it->full, 1e-9)));
            d->queue_redraw();
        }
        if (it->left <= 0.0) {
            due.push_back(std::move(*it));
            it = telegraphs.erase(it);
        } else {
            ++it;
        }
    }
    for (Telegraph& t : due) {
        if (_world.view != nullptr) {
            for (const TilePos& tile : t.tiles) {
                FX::pack_effect(*_world.view, _world.things(), tile, "explosion", std::nullopt, 0.8f, rng.randf_range(0.0, 0.1));
            }
        }
        Creature* player = _world.player;
        // The hero's tile is read at the moment of the strike, so leaving the square in time
        // avoids the damage. Negative damage skips the hit but keeps the explosions.
        if (t.damage >= 0 && !_world.hero_dead() &&
            std::find(t.tiles.begin(), t.tiles.end(), player->tile) != t.tiles.end()) {
            _world.damage_player(t.damage, nullptr);
        }
        if (TelegraphDrawing* d = t.drawing.get()) {
            d->queue_free();
        }
    }
}

// The countdown stands still while the bonus is missing or the hero is dead. Each pulse gives a
// fiftieth of maximum health, at least 1: 240 gives 4, and 40 gives 1.
void CombatRules::_regen(double dt) {
    Game& hero = _world.game();
    if (hero.bonus_sum("u_regen") <= 0 || _world.hero_dead()) {
        return;
    }
    regen_cd -= dt;
    if (regen_cd > 0.0) {
        return;
    }
    regen_cd = REGEN_TIME;
    hero.hp = std::min(hero.max_hp(), hero.hp + std::max<std::int64_t>(1, hero.max_hp() / 50));
    _world.player->hp = static_cast<int>(hero.hp);
    _world.player->queue_redraw();
}

// The first tactic that acts ends the chain, so a fleeing monster's heal cooldown does not
// advance. Returns true when one acted; a boss phase returns false even if it has just started a
// ground attack.
bool CombatRules::monster_act(Creature& monster, const MonsterDef& def, int distance) {
    const double h = health_ratio(monster);
    if (_flee(monster, def, h, distance) || _heal(monster, h) || _summon(monster, def, h)) {
        return true;
    }
    if (monster.is_boss) {
        _phase(monster, def, h, distance);
    }
    return false;
}

// For ranged monsters below 20% health with the hero closer than 6. The step goes away on both
// axes: from (10,5) with the hero at (7,5) it is (1,0). On a shared tile it goes east, since (0,0)
// would be no step.
bool CombatRules::_flee(Creature& monster, const MonsterDef& def, double h, int distance) {
    if (def.reach() <= 1 || monster.is_boss || h >= 0.2 || distance >= 6) {
        return false;
    }
    const TilePos me = monster.tile;
    const TilePos hero = _world.player->tile;
    int dx = sign(me.x - hero.x);
    const int dy = sign(me.y - hero.y);
    if (dx == 0 && dy == 0) {
        dx = 1;
    }
    monster.try_step(dx, dy);
    return true;
}

// Prefers the most wounded other monster below 75% on the same floor, and turns to itself only if
// there is none and it is below 60%. Without a target the cooldown stays expired and the next call
// searches again.
bool CombatRules::_heal(Creature& monster, double h) {
    MonsterMeta* meta = _world.meta_of(monster);
    if (meta == nullptr || !meta->db.healer) {
        return false;
    }
    if (meta->heal_cd > 0.0) {
        meta->heal_cd -= DECISION;
        return false;
    }
    Creature* best = nullptr;
    double best_ratio = 0.75;
    const std::vector<Creature*> snapshot = _world.monsters;
    for (Creature* other : snapshot) {
        if (other == &monster || other->dead || other->is_queued_for_deletion() || other->tile.z != monster.tile.z ||
            World::_dist(other->tile, monster.tile) > 4) {
            continue;
        }
        if (const double r = health_ratio(*other); r < best_ratio) {
            best_ratio = r;
            best = other;
        }
    }
    if (best == nullptr && h < 0.6) {
        best = &monster;
    }
    if (best == nullptr) {
        return false;
    }
    // 15% of maximum health, cut to a whole number: 90 gives 13. The text shows this amount even
    // when the cap at full health lets less through.
    const int amount = static_cast<int>(best->max_hp * 0.15);
    best->hp = std::min(best->max_hp, best->hp + amount);
    best->queue_redraw();
    FX::effect(*_world.view, _world.things(), best->tile, EffectIds::HOLY);
    _world.show_text(*best, "+" + std::to_string(amount), _world.settings().col("heal"));
    meta->heal_cd = 7.0;
    return true;
}

bool CombatRules::_summon(Creature& monster, const MonsterDef& def, double h) {
    MonsterMeta* meta = _world.meta_of(monster);
    if (meta == nullptr || def.summon.empty() || meta->summoned || h >= 0.5) {
        return false;
    }
    // Set before the tiles are tried, so this happens once per monster even if both tiles are
    // refused and nobody comes.
    meta->summoned = true;
    const std::string caller = monster.display_name;
    for (int i = 0; i < 2; ++i) {
        const TilePos at{monster.tile.x + static_cast<int>(rng.randi_range(-2, 2)),
                         monster.tile.y + static_cast<int>(rng.randi_range(-2, 2)), monster.tile.z};
        if (!_world._entry_allowed(at, nullptr, false) || _world.map->is_protection_zone(at)) {
            continue;
        }
        auto point = std::make_unique<LiveSpawn>();
        point->point = SpawnPoint{at, def.summon, 3, 999999};
        point->timer = 0.0;
        LiveSpawn& held = *point;
        if (auto* called = dynamic_cast<Monster*>(_world._spawn(held))) {
            // The called monster owns its spawn record. Moving the pointer leaves the record at
            // the same address, so `meta.spawn` stays valid as long as `own_spawn` holds it.
            called->own_spawn = std::move(point);
            called->meta.spawn = called->own_spawn.get();
            called->meta.aggro = true;
            FX::pack_effect(*_world.view, _world.things(), called->tile, "portal");
        }
    }
    _world.msg(caller + " chama reforços!");
    return true;
}

void CombatRules::_phase(Creature& monster, const MonsterDef& def, double h, int distance) {
    MonsterMeta* meta = _world.meta_of(monster);
    if (meta == nullptr) {
        return;
    }
    // Health of 70% gives phase 1, 50% gives 2 and 20% gives 3. The stored phase only rises, so a
    // healed boss does not announce a phase twice, but its attacks follow the phase of its present
    // health.
    const int wanted = h > 0.66 ? 1 : (h > 0.33 ? 2 : 3);
    if (wanted > meta->phase) {
        meta->phase = wanted;
        show_phase(&monster, monster.display_name, wanted);
    }
    if (wanted < 2 || distance > 8) {
        return;
    }
    // Counts only while the hero is within 8 tiles and the phase is 2 or more. The new wait is 24
    // calls in phase 2 and 16 in phase 3.
    meta->tele_cd -= DECISION;
    if (meta->tele_cd <= 0.0) {
        meta->tele_cd = wanted == 2 ? 6.0 : 4.0;
        show_telegraph(_world.player->tile, wanted == 2 ? 1 : 2, 1.4, monster.display_name,
                       static_cast<std::int64_t>(def.dmg * 1.6));
    }
}

// A null monster gives only the message and the sound. The speed gain compounds with each call and
// is cut to a whole number: 110, then 126, then 144.
void CombatRules::show_phase(Creature* monster, const std::string& boss_name, int phase) {
    if (monster != nullptr) {
        monster->speed = static_cast<int>(monster->speed * 1.15);
        _world.show_text(*monster, "FÚRIA!", FURY);
        FX::pack_effect(*_world.view, _world.things(), monster->tile, "explosion", std::nullopt, 1.6f);
    }
    _world.msg(boss_name + " entra na fase " + std::to_string(phase) + "!");
    _world.sfx().play("hit_heavy", 0.0);
}

// Covers (2 * radius + 1) squared tiles: 9 for radius 1, 25 for radius 2. Without a view there is
// no drawing, but the attack still counts down and can strike.
void CombatRules::show_telegraph(TilePos centre, int radius, double delay, const std::string& boss_name,
                                 std::int64_t damage) {
    Telegraph t;
    for (int y = -radius; y <= radius; ++y) {
        for (int x = -radius; x <= radius; ++x) {
            t.tiles.push_back(TilePos{centre.x + x, centre.y + y, centre.z});
        }
    }
    t.left = delay;
    t.full = delay;
    t.damage = damage;
    if (_world.view != nullptr) {
        t.drawing = NodeRef<TelegraphDrawing>(_world.view->add<TelegraphDrawing>(t.tiles));
    }
    telegraphs.push_back(std::move(t));
    _world.msg(boss_name + " prepara um golpe no chão: saia da área vermelha!");
}

}  // namespace quelmar
