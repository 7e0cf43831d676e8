// Offline monsters: wander about their spawn point, chase, strike, shoot and back off.
#include <algorithm>
#include <array>

#include "game/game.hpp"
#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "world/combat_rules.hpp"
#include "world/monster.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Runs one pass of monster behaviour per call: timers are counted down for each live monster, and
// one whose think timer has run out either deals with the hero or may stroll near its spawn. The
// fighting branch first offers the turn to the combat rules, then attacks if the hero is in reach,
// and otherwise takes one chase step from _next_step_towards. Melee damage goes straight to
// damage_player, while a missile carries its damage in a callback.
constexpr double THINK_OTHER_FLOOR = 3.0;
constexpr double THINK_FAR = 2.0;
constexpr int BOSS_SIGHT = 9;
constexpr int SIGHT = 7;
constexpr double BOSS_ATTACK_TIME = 1.6;
constexpr double ATTACK_TIME = 2.0;
constexpr double BACK_OFF_CHANCE = 0.4;
constexpr double WANDER_CHANCE = 0.25;
constexpr std::array<std::pair<int, int>, 4> STRAIGHT{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

void World::_monsters_think(double dt) {
    if (player == nullptr) {
        return;
    }
    Game& hero = game();
    const TilePos at = player->tile;
    const bool zone = map->is_protection_zone(at);
    const bool invisible = hero.buffs.count("invis") != 0;
    // Attacks can kill the hero and tactics can spawn: walk a snapshot and re-check each one.
    const std::vector<NodeRef<Creature>> snapshot(monsters.begin(), monsters.end());
    for (const NodeRef<Creature>& ref : snapshot) {
        Creature* m = ref.get();
        if (m == nullptr || m->dead || m->is_queued_for_deletion()) {
            continue;
        }
        MonsterMeta* meta = meta_of(*m);
        if (meta == nullptr || meta->sid) {
            continue;
        }
        // The attack timer runs down even while the monster isn't due to think, but it is tested
        // only on a think, so a blow can come later than the timer alone suggests.
        meta->atk -= dt;
        if (meta->rooted > 0.0) {
            meta->rooted -= dt;
        }
        meta->think -= dt;
        if (meta->think > 0.0) {
            continue;
        }
        if (m->tile.z != at.z) {
            meta->think = THINK_OTHER_FLOOR;
            continue;
        }
        const int d = _dist(m->tile, at);
        // Far monsters get a random extra delay, which spreads their thinking over different
        // ticks.
        meta->think = d <= MONSTER_NEAR ? THINK_NEAR : THINK_FAR + rng.randf();
        if (m->moving || d > MONSTER_FAR) {
            continue;
        }
        const int sight = m->is_boss ? BOSS_SIGHT : SIGHT;
        // Invisibility shields the hero only from monsters without aggro. _player_dead is read
        // again for each monster, so once one kills the hero the rest of the pass stops attacking.
        const bool safe = zone || _player_dead || (invisible && !meta->aggro);
        if (!safe && d <= sight) {
            if (rules != nullptr && rules->monster_act(*m, meta->db, d)) {
                continue;
            }
            const int reach = meta->db.reach();
            // An adjacent hero needs no line of sight. A shooter in range but without sight falls
            // through to the chase branch.
            if (d <= reach && (d <= 1 || map->has_los(m->tile, at))) {
                m->turn_to(at);
                if (meta->atk <= 0.0) {
                    meta->atk = m->is_boss ? BOSS_ATTACK_TIME : ATTACK_TIME;
                    // The lower bound is 30 percent cut to a whole number: dmg 25 rolls 7 to 25,
                    // and dmg 3 rolls 0 to 3.
                    const std::int64_t dmg = rng.randi_range(static_cast<std::int64_t>(meta->db.dmg * 0.3), meta->db.dmg);
                    if (meta->db.missile && d > 1) {
                        // The callback holds references instead of raw pointers, since the world
                        // or the monster may be gone when it runs.
                        const Ref self = self_ref();
                        FX::missile(*view, things(), m->tile, at, *meta->db.missile,
                                    [self, ref, dmg] { _monster_ranged_hit(self, ref, dmg); });
                    } else {
                        damage_player(dmg, m);
                    }
                }
                // The attack above may have removed the monster, so ref is asked again before m is
                // used.
                if (ref.get() != nullptr && reach > 1 && d < 3 && rng.chance(BACK_OFF_CHANCE)) {
                    // The signs point away from the hero: a monster at x 10 facing a hero at x 8
                    // steps by +1.
                    m->try_step(sign(m->tile.x - at.x), sign(m->tile.y - at.y));
                }
            } else if (meta->rooted <= 0.0) {
                if (const Step step = _next_step_towards(m->tile, at); !step.none()) {
                    m->try_step(step.x, step.y);
                }
            }
            continue;
        }
        if (rng.chance(WANDER_CHANCE)) {
            const auto [dx, dy] = STRAIGHT[static_cast<std::size_t>(rng.randi_range(0, 3))];
            const TilePos to{m->tile.x + dx, m->tile.y + dy, m->tile.z};
            if (meta->spawn == nullptr || _dist(to, meta->spawn->point.pos) <= meta->spawn->point.radius) {
                m->try_step(dx, dy);
            }
        }
    }
}

}  // namespace quelmar
