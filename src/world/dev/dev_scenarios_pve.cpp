// Scripted scenarios against the server's monsters and world events: a shared kill, monsters
// closing in, a world boss with a city invasion, the final boss's room and the monsters'
// abilities. Each client prints what it saw, for whoever runs them to judge.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "data/monster_db.hpp"
#include "engine/format.hpp"
#include "engine/node_ref.hpp"
#include "engine/scene_tree.hpp"
#include "game/game.hpp"
#include "map/map_data.hpp"
#include "map/map_view.hpp"
#include "net/core/net.hpp"
#include "net/pve/pve.hpp"
#include "net/pve/pve_server.hpp"
#include "world/dev/dev_report.hpp"
#include "world/endgame.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr double PVE_LEAD = 8.0;
constexpr int PVE_LEAST_DAMAGE = 8;
constexpr int PVE_MOST_HEALTH = 300;
constexpr int PVE_TEMPLE_CLEARANCE = 14;
constexpr int PVE_STAND_RADIUS = 4;
constexpr double PVE_LOOK = 2.5;
constexpr std::size_t PVE_LISTED = 6;
// b strikes after 1 s and a after 2 s, so b's light blow should land before a starts to wear the
// target down.
constexpr double PVE_B_DELAY = 1.0;
constexpr int PVE_B_HIT = 3;
constexpr double PVE_A_DELAY = 2.0;
constexpr int PVE_A_HIT = 8;
// 40 blows of 8 make 320 damage, enough for the 300 health allowed to a target if the blows count
// in full, spread over about 16 s.
constexpr int PVE_A_HITS = 40;
constexpr double PVE_A_GAP = 0.4;
constexpr double PVE_SETTLE = 3.0;
constexpr int PVE_STILL_SECONDS = 6;
constexpr int PVE_NEAR = 4;

constexpr double EV_LEAD = 20.0;
constexpr int EV_STAND_RADIUS = 5;
constexpr std::int64_t EV_HEALTH = 99999;
constexpr std::int64_t EV_HIT = 9999;
constexpr double EV_BOSS_SETTLE = 1.5;
// With the gap below, 400 blows take at least 20 s. This caps the fight if the boss does not fall.
constexpr int EV_BOSS_HITS = 400;
constexpr double EV_BOSS_GAP = 0.05;
constexpr int EV_LAPS = 3;
constexpr int EV_LAP_POINTS = 10;
constexpr double EV_CIRCLE = 25.0;
constexpr double EV_INVADER_SETTLE = 0.4;
constexpr int EV_INVADER_HITS = 30;
constexpr double EV_INVADER_GAP = 0.1;
// b takes no part in the event: it stays connected this long while a fights, then prints what
// changed on its own side.
constexpr double EV_B_WAIT = 70.0;
constexpr double EV_CLOSING = 3.0;

constexpr double FIN_LEAD = 8.0;
constexpr int FIN_STAND_RADIUS = 6;
constexpr int FIN_SIDE = 6;
// Inside the room as the server counts it.
constexpr int FIN_ROOM = PveServer::FINAL_R;
constexpr int FIN_TEMPLE = 12;
// Upper limit in seconds for a wait on the other client. When it runs out the scenario goes on and
// prints what it finds, so a missing partner doesn't hang it.
constexpr double FIN_MOST = 15.0;
constexpr double FIN_EMPTIED = 2.0;

constexpr double ABIL_LEAD = 9.0;
constexpr int ABIL_SOUTH = 40;
constexpr int ABIL_FIRST_RADIUS = 8;
constexpr int ABIL_STEP_SOUTH = 6;
constexpr int ABIL_STEP_RADIUS = 6;
constexpr int ABIL_STEPS = 30;
constexpr int ABIL_FIND_RADIUS = 8;
constexpr int ABIL_BEAT_TRIES = 200;
// A divisor, not a percentage: a blow takes 1/25 of the target's maximum health, 20 out of 500.
constexpr int ABIL_BEAT_SHARE = 25;
constexpr std::int64_t ABIL_LEAST_HIT = 5;
constexpr double ABIL_BEAT_GAP = 0.25;
constexpr int ABIL_ALLY_RADIUS = 4;
constexpr int ABIL_SAMPLES = 12;
constexpr int ABIL_SAMPLES_MOST = 30;
constexpr double ABIL_SAMPLE_GAP = 0.5;
constexpr double ABIL_STILL = 8.0;

// Square distance on one floor; far away on another.
int reach(TilePos a, TilePos b) {
    // A diagonal step counts as one: from (2,3) to (5,4) is 3. Another floor gives 1048576, far
    // above the radii used here, so "within reach" tests fail without a separate floor check.
    return a.z != b.z ? 1 << 20 : std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

TilePos plus(TilePos t, int dx, int dy) { return TilePos{t.x + dx, t.y + dy, t.z}; }

}  // namespace

// Target and path are dropped first, so that the hero does not go on chasing or walking from the
// old place. The view's floor is set before the view is updated, and the server is told last. The
// tile is not checked here: callers pass it through _walkable_near.
void World::_stand_at(TilePos tile) {
    set_target(nullptr);
    path.clear();
    place_creature(*player, tile);
    view->set_floor(tile.z);
    _sync_below(tile);
    view->update_view(tile.x, tile.y);
    view->update_roof(tile);
    _refresh_visibility();
    net().send_move(tile, static_cast<int>(player->dir));
}

// Each id is looked up again through mirror(), and the missing and the dead are left out. The list
// is a snapshot: its pointers are good until the next co_await, after which a creature may be
// gone. Code that waits should keep the id and look it up again.
std::vector<std::pair<int, Creature*>> World::_mirrors() const {
    std::vector<std::pair<int, Creature*>> out;
    for (const auto& [sid, held] : mobs_by_sid) {
        if (Creature* c = mirror(sid); c != nullptr && !c->dead) {
            out.emplace_back(sid, c);
        }
    }
    return out;
}

// Health is kept twice, as 64 bits in the game and as an int on the creature, so both are written
// and the second is capped at the int limit. Nothing holds the value to the hero's maximum, which
// lets _ev_test give him 99999.
void World::_refill(std::int64_t health) {
    game().hp = health;
    player->hp = static_cast<int>(std::min<std::int64_t>(health, std::numeric_limits<int>::max()));
    player->queue_redraw();
}

// Both clients pick the target by the same rules, without talking to each other, and so should
// meet at one monster. Role "a" is the main fighter; any other string plays b. The role is taken
// by value because the coroutine outlives the call that started it.
Task World::_pve_test(std::string role) {
    const NodeRef<World> self(this);
    const std::string tag = "PVE " + role;
    Game& hero = game();
    co_await _lead(PVE_LEAD, 1);
    if (self.get() == nullptr) {
        co_return;
    }
    // 1. The nearest fair spawn point away from the temple, on its floor and outside the towns.
    const SpawnPoint* point = nullptr;
    for (const LiveSpawn& spawn : spawns) {
        const SpawnPoint& p = spawn.point;
        const MonsterDef& def = MonsterDB::get_def(p.name);
        // Skips bosses, weak or very tough monsters and protected ground. The temple distance is
        // exclusive: a point 14 tiles away is refused, one at 15 passes.
        if (p.pos.z != temple.z || def.empty() || def.boss || def.dmg < PVE_LEAST_DAMAGE || def.hp > PVE_MOST_HEALTH ||
            reach(p.pos, temple) <= PVE_TEMPLE_CLEARANCE || map->is_protection_zone(p.pos)) {
            continue;
        }
        // The strict comparison keeps the earlier of two equally near points, so clients with the
        // same spawn order agree on one.
        if (point == nullptr || reach(p.pos, temple) < reach(point->pos, temple)) {
            point = &p;
        }
    }
    if (point == nullptr) {
        report_line(tag + " sem alvo");
        tree()->quit(0);
        co_return;
    }
    // Copied out of the spawn table, so the choice does not depend on that table staying as it is
    // through the waits below.
    const SpawnPoint chosen = *point;
    // 2.
    _stand_at(_walkable_near(plus(chosen.pos, role == "a" ? 2 : -2, 1), {}, PVE_STAND_RADIUS));
    // Counts the spawn points that hold a creature of this client's own, as opposed to the
    // server's monsters, which are reached by id through _mirrors.
    const auto local = std::count_if(spawns.begin(), spawns.end(), [](const LiveSpawn& s) { return s.mob.get() != nullptr; });
    report_line(fmt("%s ponto %s (%s), eu em %s, monstros locais de spawn: %d", tag.c_str(), xyz_text(chosen.pos).c_str(),
                    chosen.name.c_str(), xyz_text(player->tile).c_str(), static_cast<int>(local)));
    // 3.
    if (!co_await still(self, PVE_LOOK)) {
        co_return;
    }
    std::vector<std::string> seen;
    for (const auto& [sid, c] : _mirrors()) {
        if (seen.size() < PVE_LISTED) {
            seen.push_back(fmt("%d:%s@%s hp=%d", sid, c->display_name.c_str(), xyz_text(c->tile).c_str(), c->hp));
        }
    }
    report_line(fmt("%s vejo %d monstros do servidor: %s", tag.c_str(), static_cast<int>(_mirrors().size()),
                    list_text(seen).c_str()));
    // 4.
    int target_sid = 0;
    for (const auto& [sid, c] : _mirrors()) {
        // Zero stands for "none yet". The current best can be looked up without a null check
        // because it came from this same snapshot and nothing waits inside the loop.
        if (target_sid == 0 || reach(c->tile, chosen.pos) < reach(mirror(target_sid)->tile, chosen.pos)) {
            target_sid = sid;
        }
    }
    if (target_sid == 0) {
        report_line(tag + " sem alvo");
        tree()->quit(0);
        co_return;
    }
    {
        // The pointer lives in a block of its own so that it can't be used after the waits that
        // follow.
        const Creature* t = mirror(target_sid);
        report_line(fmt("%s alvo %d %s hp=%d/%d", tag.c_str(), target_sid, t->display_name.c_str(), t->hp, t->max_hp));
    }
    // 5. b lands one light blow; a keeps hitting until the target leaves the mirror.
    const std::int64_t xp_before = hero.xp;
    const std::int64_t gold_before = hero.gold;
    const std::int64_t hp_before = hero.hp;
    if (role == "a") {
        co_await wait(PVE_A_DELAY);
        // The world is tested before the mirror, since mirror() needs a live world. The target is
        // looked up again on each pass because it may die during the wait, by either client's
        // hand.
        for (int i = 0; i < PVE_A_HITS && self.get() != nullptr && mirror(target_sid) != nullptr; ++i) {
            _deal(mirror(target_sid), PVE_A_HIT, 0);
            co_await wait(PVE_A_GAP);
        }
    } else {
        co_await wait(PVE_B_DELAY);
        if (self.get() != nullptr && mirror(target_sid) != nullptr) {
            _deal(mirror(target_sid), PVE_B_HIT, 0);
        }
    }
    if (self.get() == nullptr) {
        co_return;
    }
    // 6.
    if (!co_await still(self, PVE_SETTLE)) {
        co_return;
    }
    report_line(fmt("%s depois: alvo vivo=%s xp +%lld ouro +%lld vida %lld->%lld", tag.c_str(),
                    yes(mirror(target_sid) != nullptr).c_str(), static_cast<long long>(hero.xp - xp_before),
                    static_cast<long long>(hero.gold - gold_before), static_cast<long long>(hp_before),
                    static_cast<long long>(hero.hp)));
    // 7. Standing still: who closes in.
    std::vector<std::string> notes;
    // One sample a second for six seconds, with no blow dealt, so that what shows is the monsters'
    // own approach.
    for (int second = 0; second < PVE_STILL_SECONDS; ++second) {
        if (!co_await still(self, 1.0)) {
            co_return;
        }
        int adjacent = 0;
        std::vector<std::string> near;
        for (const auto& [sid, c] : _mirrors()) {
            const int d = reach(c->tile, player->tile);
            // Distance 1 takes in the diagonals, so up to eight tiles count as adjacent; a monster
            // on the hero's own tile does not.
            adjacent += d == 1 ? 1 : 0;
            if (d <= PVE_NEAR) {
                near.push_back(fmt("%d@%d,%d", sid, c->tile.x, c->tile.y));
            }
        }
        notes.push_back(fmt("vida=%lld colados=%d %s", static_cast<long long>(hero.hp), adjacent, list_text(near).c_str()));
    }
    report_line(tag + " parado: " + list_text(notes));
    report_line(tag + " fim");
    tree()->quit(0);
}

// Role a fights the world boss and then the invaders, while b waits, and both end with the same
// report of gains. Either event may be absent, in which case a passes over it. Health is set far
// above normal so that the hero outlasts the blows he draws.
Task World::_ev_test(std::string role) {
    const NodeRef<World> self(this);
    const std::string tag = "EV " + role;
    Game& hero = game();
    co_await _lead(EV_LEAD, 1);
    if (self.get() == nullptr || endgame == nullptr) {
        co_return;
    }
    // 1.
    report_line(fmt("%s chefe=%s em %s | invasao=%s faltam %d", tag.c_str(), endgame->boss_name.c_str(),
                    xyz_text(endgame->boss_pos).c_str(), endgame->invasion_city.c_str(), endgame->invasion_left));
    // The boss marker: the boss's name while its tile is marked.
    const auto marker = [this] { return endgame->boss_pos != Endgame::NO_TILE ? endgame->boss_name : std::string(); };
    const std::int64_t insignias_before = hero.count_item("insignia_veu");
    const std::int64_t xp_before = hero.xp;
    const auto move = [this](TilePos tile) { _stand_at(_walkable_near(tile, {}, EV_STAND_RADIUS)); };
    if (role == "a") {
        _refill(EV_HEALTH);
        // 2. The world boss.
        if (endgame->boss_pos != Endgame::NO_TILE) {
            // The name is copied because endgame's own may change once the boss falls, while the
            // loop still has to recognise it.
            const std::string boss = endgame->boss_name;
            const std::int64_t xp_at_boss = hero.xp;
            move(plus(endgame->boss_pos, 2, 0));
            co_await wait(EV_BOSS_SETTLE);
            // The boss is searched for by name before every blow, as a pointer kept over the wait
            // could be stale. Once it is no longer among the living mirrors the loop ends; if it
            // never came into view, no blow is dealt and the report still follows.
            for (int i = 0; i < EV_BOSS_HITS && self.get() != nullptr; ++i) {
                Creature* found = nullptr;
                for (const auto& [sid, c] : _mirrors()) {
                    if (c->display_name == boss) {
                        found = c;
                        break;
                    }
                }
                if (found == nullptr) {
                    break;
                }
                _refill(EV_HEALTH);
                _deal(found, EV_HIT, 0);
                co_await wait(EV_BOSS_GAP);
            }
            if (self.get() == nullptr) {
                co_return;
            }
            if (!co_await still(self, 1.0)) {
                co_return;
            }
            report_line(fmt("EV a chefe depois: marcador=%s xp +%lld", marker().c_str(),
                            static_cast<long long>(hero.xp - xp_at_boss)));
        }
        // 3. The invasion: laps round the invaded town, fighting every invader in view.
        TilePos town{-1, -1, -1};
        // If no town bears the invaded city's name, x stays at -1 and the laps below are skipped.
        for (const MapData::Town& t : map->towns()) {
            if (t.name == endgame->invasion_city) {
                town = t.temple;
            }
        }
        // The city's name is read again at each lap and each point, so the rounds stop as soon as
        // the invasion ends and the name is emptied.
        for (int lap = 0; lap < EV_LAPS && !endgame->invasion_city.empty() && town.x >= 0; ++lap) {
            for (int k = 0; k < EV_LAP_POINTS && !endgame->invasion_city.empty(); ++k) {
                // Ten points lie 36 degrees apart on a circle of 25 tiles: k = 0 gives the offset
                // (25, 0) and k = 1 rounds 20.2 and 14.7 to (20, 15).
                const double angle = 2.0 * std::numbers::pi * k / EV_LAP_POINTS;
                move(plus(town, static_cast<int>(std::lround(EV_CIRCLE * std::cos(angle))),
                          static_cast<int>(std::lround(EV_CIRCLE * std::sin(angle)))));
                if (!co_await still(self, 1.0)) {
                    co_return;
                }
                // Ids are gathered first, not pointers, because the fights below wait many times
                // and the mirrors change meanwhile.
                std::vector<int> invaders;
                for (const auto& [sid, c] : _mirrors()) {
                    if (const MonsterMeta* meta = meta_of(*c); meta != nullptr && meta->invader) {
                        invaders.push_back(sid);
                    }
                }
                for (const int sid : invaders) {
                    // An invader listed a moment ago may have fallen or left during the fight with
                    // the one before it.
                    if (mirror(sid) == nullptr) {
                        continue;
                    }
                    move(plus(mirror(sid)->tile, 1, 0));
                    co_await wait(EV_INVADER_SETTLE);
                    for (int i = 0; i < EV_INVADER_HITS && self.get() != nullptr && mirror(sid) != nullptr; ++i) {
                        _refill(EV_HEALTH);
                        _deal(mirror(sid), EV_HIT, 0);
                        co_await wait(EV_INVADER_GAP);
                    }
                    if (self.get() == nullptr) {
                        co_return;
                    }
                }
            }
        }
    } else {
        // 4.
        if (!co_await still(self, EV_B_WAIT)) {
            co_return;
        }
    }
    // 5.
    if (!co_await still(self, EV_CLOSING)) {
        co_return;
    }
    report_line(fmt("%s fim: insignias +%lld xp +%lld | chefe=%s invasao='%s'", tag.c_str(),
                    static_cast<long long>(hero.count_item("insignia_veu") - insignias_before),
                    static_cast<long long>(hero.xp - xp_before), marker().c_str(), endgame->invasion_city.c_str()));
    tree()->quit(0);
}

// Dead monsters count as not seen, since _mirrors leaves them out. A boss with 120 of 400 health
// gives "120/400"; the first one with the name is used.
std::string World::_boss_state(const std::string& name) const {
    for (const auto& [sid, c] : _mirrors()) {
        if (c->display_name == name) {
            return fmt("%d/%d", c->hp, c->max_hp);
        }
    }
    return "não vejo";
}

// The two clients keep step by watching the world, not by sending each other signals. a enters and
// b sees the room taken; b invites a and joins it inside; both go back to the temple; then b
// returns alone to look at the boss after the room has emptied.
Task World::_final_test(std::string role) {
    const NodeRef<World> self(this);
    const std::string tag = "FIN " + role;
    Net& online = net();
    // The final dungeon: the first whose boss is a known final monster; its boss tile is the room.
    const DungeonRecord* final_room = nullptr;
    // The first match is kept even though the loop runs on, so the order of the dungeons decides
    // if several would fit.
    for (const DungeonRecord& d : dungeons) {
        if (final_room == nullptr && MonsterDB::has(d.boss_name) && MonsterDB::get_def(d.boss_name).final) {
            final_room = &d;
        }
    }
    co_await _lead(FIN_LEAD, 1);
    if (self.get() == nullptr) {
        co_return;
    }
    if (final_room == nullptr) {
        report_line(tag + " fim");
        tree()->quit(0);
        co_return;
    }
    const std::string boss = final_room->boss_name;
    const TilePos centre = final_room->boss;
    const auto move = [this](TilePos tile) { change_floor(_walkable_near(tile, {}, FIN_STAND_RADIUS)); };
    // The boss fells even a level-150 hero within seconds, and a death would empty the room
    // under the other's look: inside, the heroes are kept at full health.
    const auto unhurt = [this] { _refill(game().max_hp()); };
    // A condition that stays false turns _wait_for into a timed wait which still runs unhurt; a
    // plain wait would leave the hero without refills inside the room.
    const auto never = [] { return false; };
    const auto partner_inside = [this, centre] { return _remote_near(centre, FIN_ROOM) != nullptr; };
    if (role == "a") {
        move(plus(centre, FIN_SIDE, 0));
        co_await _wait_for(never, 7.0, unhurt);
        if (self.get() == nullptr) {
            co_return;
        }
        report_line("FIN a na sala, chefe " + _boss_state(boss));
        // b's look at the boss counts a inside: a stays until b has come in.
        co_await _wait_for(partner_inside, FIN_MOST, unhurt);
        if (self.get() == nullptr) {
            co_return;
        }
        co_await _wait_for(never, 5.0, unhurt);
        if (self.get() == nullptr) {
            co_return;
        }
        report_line("FIN a com o grupo, chefe " + _boss_state(boss));
        move(temple);
        // a must still be connected when b looks for it at the temple. Counted from b's entry, a
        // leaves the room after about 5 s and quits after about 15, while b leaves at about 3,
        // rests 8 and looks at about 11.
        co_await wait(10.0);
    } else {
        // Each step also waits, a while at most, for what a's own step brings about.
        if (!co_await still(self, 2.0)) {
            co_return;
        }
        // The room shows as busy to b once a is inside, so this waits for a's entry instead of
        // trusting the clocks.
        co_await _wait_for([&online] { return !online.pve().final_busy_for_me().empty(); }, FIN_MOST);
        if (self.get() == nullptr) {
            co_return;
        }
        report_line("FIN b antes do grupo: ocupada por '" + online.pve().final_busy_for_me() + "'");
        // Just the first occupant is invited. With nobody listed there is no invitation, and the
        // wait for the party below runs to its limit.
        if (const Json& peers = json_list(online.pve().final_room, "peers"); !peers.empty()) {
            online.party("invite", static_cast<int>(as_int(peers[0], 0)));
        }
        if (!co_await still(self, 3.0)) {
            co_return;
        }
        co_await _wait_for([&online] { return online.in_party(); }, FIN_MOST);
        if (self.get() == nullptr) {
            co_return;
        }
        // The same question as before the party, asked again so the two lines show whether sharing
        // a group changes the answer.
        report_line("FIN b no grupo=" + yes(online.in_party()) + ": ocupada por '" + online.pve().final_busy_for_me() + "'");
        move(plus(centre, -FIN_SIDE, 0));
        co_await _wait_for(never, 3.0, unhurt);
        if (self.get() == nullptr) {
            co_return;
        }
        co_await _wait_for(partner_inside, FIN_MOST, unhurt);
        if (self.get() == nullptr) {
            co_return;
        }
        report_line("FIN b na sala, chefe " + _boss_state(boss));
        move(temple);
        if (!co_await still(self, 8.0)) {
            co_return;
        }
        // The room empties once a, too, is back at the temple.
        co_await _wait_for([this] { return _remote_near(temple, FIN_TEMPLE) != nullptr; }, FIN_MOST);
        if (!co_await still(self, FIN_EMPTIED)) {
            co_return;
        }
        move(plus(centre, -FIN_SIDE, 0));
        co_await _wait_for(never, 3.0, unhurt);
        if (self.get() == nullptr) {
            co_return;
        }
        report_line("FIN b voltou sozinho depois de esvaziar, chefe " + _boss_state(boss));
    }
    if (self.get() == nullptr) {
        co_return;
    }
    report_line(tag + " fim");
    tree()->quit(0);
}

// Gives the first match in the table's order, which need not be the nearest, or 0 for none;
// callers test for 0 before using the id.
int World::_mirror_named_near(const std::string& name, int radius) const {
    for (const auto& [sid, c] : _mirrors()) {
        if (c->display_name == name && reach(c->tile, player->tile) <= radius) {
            return sid;
        }
    }
    return 0;
}

// Strikes until health is at or below the given share. With a maximum of 200 and a share of 0.5,
// blows of 8 that count in full stop after 13, at 96. It also ends when the target is gone or
// after 200 tries, about 50 s, without telling which, so callers look the target up again.
Task World::_beat_down(int sid, double share) {
    const NodeRef<World> self(this);
    for (int i = 0; i < ABIL_BEAT_TRIES && self.get() != nullptr; ++i) {
        Creature* c = mirror(sid);
        if (c == nullptr || c->hp <= share * c->max_hp) {
            break;
        }
        _refill(game().max_hp());
        // The minimum matters for small monsters: a maximum of 80 would give blows of 3, which are
        // raised to 5.
        _deal(c, std::max<std::int64_t>(ABIL_LEAST_HIT, c->max_hp / ABIL_BEAT_SHARE), 0);
        co_await wait(ABIL_BEAT_GAP);
    }
}

// Runs on one client in three parts: summoner, healer, boss. Nothing is cleared away between them,
// so monsters from the first part may serve as the healer's ally in the second.
Task World::_abil_test() {
    const NodeRef<World> self(this);
    Net& online = net();
    if (!co_await still(self, ABIL_LEAD)) {
        co_return;
    }
    // 1. A spot out of town, south of the temple.
    TilePos spot = _walkable_near(plus(temple, 0, ABIL_SOUTH), {}, ABIL_FIRST_RADIUS);
    // Moves six tiles further south at a time while the spot is protected, thirty times at most,
    // and then takes the last spot as it is.
    for (int i = 0; i < ABIL_STEPS && map->is_protection_zone(spot); ++i) {
        spot = _walkable_near(plus(spot, 0, ABIL_STEP_SOUTH), {}, ABIL_STEP_RADIUS);
    }
    _stand_at(spot);
    if (!co_await still(self, 1.0)) {
        co_return;
    }
    // 2.
    const std::string summoner(MonsterDB::SUMMONS.rows().front().key);
    const std::string healer(MonsterDB::HEALERS.front());
    std::string boss;
    // Here the last known boss wins, unlike the first match in _final_test, and it need not be a
    // final one.
    for (const DungeonRecord& d : dungeons) {
        if (MonsterDB::has(d.boss_name)) {
            boss = d.boss_name;
        }
    }
    report_line("ABIL invocador=" + summoner + " conjurador=" + healer + " chefe=" + boss);
    // 4. The summoner calls help as it is beaten.
    online.pve().test_spawn(summoner, plus(player->tile, 2, 0));
    if (!co_await still(self, 1.0)) {
        co_return;
    }
    // Counted after the summoner has had a second to appear, so it is already in the figure and a
    // rise afterwards points to the help it called.
    const std::size_t before = _mirrors().size();
    if (const int sid = _mirror_named_near(summoner, ABIL_FIND_RADIUS); sid != 0) {
        co_await _beat_down(sid, 0.45);
        if (self.get() == nullptr) {
            co_return;
        }
    }
    if (!co_await still(self, 2.0)) {
        co_return;
    }
    report_line(fmt("ABIL invocador: monstros perto antes=%d depois=%d", static_cast<int>(before),
                    static_cast<int>(_mirrors().size())));
    // 5. The healer mends its ally.
    online.pve().test_spawn(healer, plus(player->tile, -3, 0));
    if (!co_await still(self, 1.0)) {
        co_return;
    }
    const int healer_sid = _mirror_named_near(healer, ABIL_FIND_RADIUS);
    const TilePos healer_at = healer_sid != 0 ? mirror(healer_sid)->tile : TilePos{0, 0, 0};
    report_line("ABIL conjurador achado=" + yes(healer_sid != 0) + " em " + xyz_text(healer_at) + ", eu em " +
                xyz_text(player->tile));
    int ally = 0;
    if (healer_sid != 0) {
        // Any other monster within 4 tiles of the healer will do; with several, the last one in
        // the table is kept.
        for (const auto& [sid, c] : _mirrors()) {
            if (sid != healer_sid && reach(c->tile, healer_at) <= ABIL_ALLY_RADIUS) {
                ally = sid;
            }
        }
    }
    if (ally != 0) {
        // The name is saved now because the ally may be gone by the time of the report.
        const std::string ally_name = mirror(ally)->display_name;
        co_await _beat_down(ally, 0.5);
        if (self.get() == nullptr) {
            co_return;
        }
        // -1 marks an ally that has vanished, here and in the samples, and so can't be mistaken
        // for a health value.
        const int beaten = mirror(ally) != nullptr ? mirror(ally)->hp : -1;
        // The healer rests about 11 s after a heal, and it may have spent one while its ally was
        // being beaten: past the usual samples the look goes on until the heal shows.
        std::vector<int> samples;
        // True when the newest sample differs from the health left after the beating, in either
        // direction: with 40 left, samples of 40, 40, 65 end in true.
        const auto mended = [&samples, beaten] { return !samples.empty() && samples.back() != beaten; };
        // The first 12 samples, 6 s in all, are taken in any case, so the list is not empty when
        // its last value is printed. Up to 18 more follow until a change shows, 15 s in total,
        // which outlasts the healer's rest.
        for (int i = 0; i < ABIL_SAMPLES_MOST && (i < ABIL_SAMPLES || !mended()); ++i) {
            if (!co_await still(self, ABIL_SAMPLE_GAP)) {
                co_return;
            }
            samples.push_back(mirror(ally) != nullptr ? mirror(ally)->hp : -1);
        }
        report_line("ABIL conjurador linha do tempo: " + list_text(samples) + " t=" + std::to_string(_now_ms()));
        report_line(fmt("ABIL conjurador: aliado %s vida %d -> %d", ally_name.c_str(), beaten, samples.back()));
    }
    // 6. The boss, beaten down, left to strike the hero standing still.
    online.pve().test_spawn(boss, plus(player->tile, 0, 2));
    if (!co_await still(self, 1.0)) {
        co_return;
    }
    const int boss_sid = _mirror_named_near(boss, ABIL_FIND_RADIUS);
    if (boss_sid != 0) {
        co_await _beat_down(boss_sid, 0.30);
        if (self.get() == nullptr) {
            co_return;
        }
    }
    // The last refill before the test: from here the hero neither strikes nor is healed by this
    // scenario for 8 s, so a fall in health comes from the monsters around him.
    _refill(game().max_hp());
    const std::int64_t still_before = game().hp;
    if (!co_await still(self, ABIL_STILL)) {
        co_return;
    }
    const std::string boss_health = mirror(boss_sid) != nullptr ? std::to_string(mirror(boss_sid)->hp) : "-";
    report_line(fmt("ABIL chefe: vida do chefe %s, jogador parado %lld -> %lld", boss_health.c_str(),
                    static_cast<long long>(still_before), static_cast<long long>(game().hp)));
    report_line("ABIL fim");
    tree()->quit(0);
}

}  // namespace quelmar
