// Before a monster with a target attacks or chases, its abilities get the decision: the ranged
// flee, healers mend, summoners call help once, bosses rise in phases and drop telegraphed
// blows. The final boss's room scales it to the challengers inside.
#include <algorithm>
#include <cmath>
#include <limits>

#include "net/core/net.hpp"
#include "net/pve/pve_calls.hpp"
#include "net/pve/pve_server.hpp"

namespace quelmar {

// Returns true once fleeing, healing or summoning has used up the decision, and false otherwise.
// The order is a priority: a healer that flees does not reach its heal countdown in that decision.
// A boss's phase change or blow leaves the result false.
bool PveServer::_abilities(ServerMob& m, int target, const TilePos& tpos, int d, const std::vector<Active>& /*active*/) {
    const MonsterDef& def = *m.def;
    const double ratio = m.ratio();

    // Flee: a ranged monster near death runs from its target.
    if (def.reach() > 1 && !m.boss && ratio < 0.2 && d < 6 && m.move_cd <= 0.0) {
        // The signs point away from the target: a monster at x 10 with its target at x 12 gets -1.
        // On the same tile both are 0, so x is set to 1 to have a direction at all.
        int sx = _sign(m.pos.x - tpos.x);
        int sy = _sign(m.pos.y - tpos.y);
        if (sx == 0 && sy == 0) {
            sx = 1;
        }
        // The diagonal is tried first, then each axis alone. With sy 0 the last candidate is (0,
        // 0), which would be no step, hence the test below. If no tile is free, the monster goes
        // on to its other abilities.
        for (const auto& [cx, cy] : {std::array<int, 2>{sx, sy}, std::array<int, 2>{sx, 0}, std::array<int, 2>{0, sy}}) {
            const TilePos tile = _offset(m.pos, cx, cy);
            if ((cx != 0 || cy != 0) && _free(tile)) {
                _move(m, tile);
                return true;
            }
        }
    }

    // Heal: the cooldown counts the decisions that reach here, not the time.
    if (def.healer) {
        // A heal sets 7.0, so 28 decisions at 0.25 each pass before the next. When nobody needs
        // healing the countdown stays at or below 0 and the search runs again at the next
        // decision.
        m.heal_cd -= 0.25;
        if (m.heal_cd <= 0.0) {
            ServerMob* patient = nullptr;
            double lowest = 0.75;
            std::vector<int> near;
            _buckets.each_near(m.pos, 4, [&](int id) { near.push_back(id); });
            // The buckets' order changes as monsters come and go. Sorting by id makes the lowest
            // id win between two equally hurt ones, since the comparison below is strict.
            std::sort(near.begin(), near.end());
            for (const int id : near) {
                ServerMob& other = mobs.at(id);
                // each_near yields whole squares, so the distance is checked here. As lowest
                // starts at 0.75, only monsters under 75% health qualify.
                if (id != m.id && _dist(other.pos, m.pos) <= 4 && other.ratio() < lowest) {
                    lowest = other.ratio();
                    patient = &other;
                }
            }
            // The healer thinks of itself only when no other patient was found, and then only
            // under 60%.
            if (patient == nullptr && ratio < 0.6) {
                patient = &m;
            }
            if (patient != nullptr) {
                // Rounded down: a maximum of 1000 gives 150, and a maximum of 6 gives 0.
                const std::int64_t amount =
                    static_cast<std::int64_t>(std::trunc(static_cast<double>(patient->max_hp) * 0.15));
                patient->hp = std::min(patient->max_hp, patient->hp + amount);
                ++patient->rev;
                m.heal_cd = 7.0;
                _send_fx(patient->pos, MobFx::heal(patient->id, amount, patient->pos));
                return true;
            }
        }
    }

    // Summon: once in its life, below half health.
    if (!def.summon.empty() && MonsterDB::has(def.summon) && ratio < 0.5 && !m.summoned) {
        // Set before the search for tiles, so the one summon is spent even if no minion finds
        // room.
        m.summoned = true;
        std::vector<TilePos> spots;
        // Name and tile are copied so that nothing below needs m once _new_mob has added to mobs.
        const std::string summoner = m.shown_name();
        const TilePos at = m.pos;
        // Up to eight random tiles within 2 of the summoner are tried for two minions; a tile that
        // is not free costs a try.
        for (int attempt = 0; attempt < 8 && spots.size() < 2; ++attempt) {
            const TilePos tile =
                _offset(at, static_cast<int>(rng.randi_range(-2, 2)), static_cast<int>(rng.randi_range(-2, 2)));
            if (!_free(tile)) {
                continue;
            }
            const int id = _new_mob(def.summon, tile, -1, tile, 4, MobExtras{{1.0, 1.0, 1.0, 1.0}, "summon", ""});
            ServerMob& minion = mobs.at(id);
            minion.aggro = target;
            // The end time works only together with the entry in _temporary, because _tick_teles
            // looks for expired monsters in that set alone.
            minion.until = now() + SUMMON_LIFE;
            _temporary.insert(id);
            spots.push_back(tile);
        }
        _send_fx(at, MobFx::summon(summoner, spots));
        return true;
    }

    // Phases and telegraphed blows: the boss still attacks or moves in the same decision.
    if (m.boss) {
        // The bounds belong to the later phase: exactly 0.66 is phase 2 and exactly 0.33 is phase
        // 3. The phase only rises here, so a healed boss keeps it. A fall from phase 1 straight to
        // 3 speeds it up once, not twice.
        const int wanted = ratio > 0.66 ? 1 : ratio > 0.33 ? 2 : 3;
        if (wanted > m.phase) {
            m.phase = wanted;
            m.spd *= 1.15;
            _send_fx(m.pos, MobFx::phase(m.id, m.shown_name(), m.phase, m.pos));
        }
        if (m.phase >= 2 && d <= 8) {
            // Counts decisions taken within 8 tiles from phase 2 on: 6.0 makes 24 of them between
            // blows, 4.0 makes 16.
            m.tele_cd -= 0.25;
            if (m.tele_cd <= 0.0) {
                m.tele_cd = m.phase == 2 ? 6.0 : 4.0;
                const int r = m.phase == 2 ? 1 : 2;
                // The damage is fixed at launch: a base of 100 with a multiplier of 1 gives 160.
                // The centre is the target's tile at this moment, so the target can walk out
                // before the blow lands.
                const auto dmg = static_cast<std::int64_t>(std::trunc(static_cast<double>(def.dmg) * 1.6 * m.mult[1]));
                teles.push_back(AreaBlow{now() + BLOW_DELAY, tpos, r, dmg, m.shown_name()});
                _send_fx(tpos, MobFx::tele(tpos, r, BLOW_DELAY, m.shown_name()));
            }
        }
    }
    return false;
}

// Lands the blows that are due and removes summoned monsters whose time is up. Due blows leave the
// list first; who is struck depends on where players stand now, not at launch. The area is a
// square on one floor: r 1 covers 3 x 3 tiles and r 2 covers 5 x 5.
void PveServer::_tick_teles(const std::vector<Active>& active) {
    const double t = now();
    std::vector<AreaBlow> due;
    std::erase_if(teles, [&](const AreaBlow& blow) {
        if (blow.at > t) {
            return false;
        }
        due.push_back(blow);
        return true;
    });
    for (const AreaBlow& blow : due) {
        std::vector<int> struck;
        for (const Active& a : active) {
            const TilePos& p = a.rec->pos;
            if (p.z == blow.center.z && std::abs(p.x - blow.center.x) <= blow.r && std::abs(p.y - blow.center.y) <= blow.r) {
                struck.push_back(a.peer);
            }
        }
        _net().send_many(struck, protocol::MobArea{static_cast<int>(std::clamp<std::int64_t>(blow.dmg, 0, protocol::VITAL_MAX)),
                                                   blow.boss});
    }
    // Gathered first, so that no monster is removed while _temporary is being walked.
    std::vector<int> expired;
    for (const int id : _temporary) {
        const auto it = mobs.find(id);
        if (it != mobs.end() && it->second.until && *it->second.until <= t) {
            expired.push_back(id);
        }
    }
    for (const int id : expired) {
        _remove_mob(id, false);
    }
}

void PveServer::_tick_final(const std::vector<Active>& active) {
    if (final_si < 0 || static_cast<std::size_t>(final_si) >= spawns.size()) {
        return;
    }
    const LivePoint& point = spawns[static_cast<std::size_t>(final_si)];
    std::vector<int> inside;
    for (const Active& a : active) {
        if (a.rec->pos.z == point.point.pos.z && _dist(a.rec->pos, point.point.pos) <= FINAL_R) {
            inside.push_back(a.peer);
        }
    }
    // The event goes out only when the list differs, and the order of peers counts as a
    // difference. It is sent even when the boss is not there.
    if (inside != final_peers) {
        final_peers = inside;
        std::vector<std::string> names;
        for (const int peer : inside) {
            names.push_back(_net()._p(peer)->name);
        }
        _broadcast_event(ServerEvent::final_room(final_peers, names));
    }
    const auto it = mobs.find(point.mob);
    if (point.mob == 0 || it == mobs.end()) {
        return;
    }
    ServerMob& boss = it->second;
    const std::int64_t base = boss.def->hp;
    if (inside.empty()) {
        // An emptied room heals its boss at once and forgets who hurt it.
        if (boss.hp < boss.max_hp || boss.max_hp != base) {
            // Phase and speed go back together: _abilities only raises the phase and multiplies
            // the speed at each rise.
            boss.max_hp = base;
            boss.hp = base;
            boss.dmg_by.clear();
            boss.phase = 1;
            boss.spd = 1.0;
            boss.mult[0] = 1.0;
            boss.mult[1] = 1.0;
            ++boss.rev;
        }
        return;
    }
    // Every challenger after the first adds 60% of the base health, up to five: a base of 1000
    // becomes 3400 for five or more players.
    const int n = std::min<int>(static_cast<int>(inside.size()), 5);
    const auto wanted = static_cast<std::int64_t>(std::trunc(static_cast<double>(base) * (1.0 + 0.6 * (n - 1))));
    if (wanted != boss.max_hp) {
        // The ratio is read before the maximum changes, so the boss keeps its share: 500 of 1000
        // becomes 1700 of 3400. This also runs when players leave, and the floor of 1 keeps the
        // rescaling from killing it.
        const double kept = boss.ratio();
        boss.max_hp = wanted;
        boss.hp = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::trunc(static_cast<double>(wanted) * kept)));
        boss.mult[1] = 1.0 + 0.15 * (n - 1);
        ++boss.rev;
        _send_fx(boss.pos, MobFx::scale(boss.name, n));
    }
}

}  // namespace quelmar
