// The group arenas: team matches and last man standing in three towns, prizes by mail.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/format.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/realm/realm.hpp"
#include "net/realm/realm_server.hpp"
#include "net/social/social_server.hpp"

namespace quelmar {

namespace {

const char* shown_kind(const std::string& kind) { return kind == "3x3" ? "3 contra 3" : "Último de pé"; }

bool is_arena_city(const std::string& city) {
    return std::find(RealmRules::ARENA_CITIES.begin(), RealmRules::ARENA_CITIES.end(), city) !=
           RealmRules::ARENA_CITIES.end();
}

}  // namespace

// Teams 0 and 1 face each other in columns 4 tiles either side of the town's tile, one row per
// index: with the town at (100, 100), index 1 of team 0 stands at (96, 101).
TilePos RealmServer::arena_pos(const TilePos& town, int team, int index, int count) {
    if (team == 0) {
        return TilePos{town.x - 4, town.y + index, town.z};
    }
    if (team == 1) {
        return TilePos{town.x + 4, town.y + index, town.z};
    }
    // Any other team value spreads the players over an oval, 4 wide and 3 high, centred one tile
    // further along y. With four players round (100, 100) they stand at (104, 101), (100, 104),
    // (96, 101) and (100, 98). The max keeps a count of 0 from dividing by zero.
    const double angle = 2.0 * std::numbers::pi * index / std::max(1, count);
    return TilePos{town.x + static_cast<int>(std::lround(std::cos(angle) * 4.0)),
                   town.y + static_cast<int>(std::lround(std::sin(angle) * 3.0)) + 1, town.z};
}

std::optional<double> RealmServer::ffa_countdown(const std::string& city) const {
    const auto it = _ffa_cd.find(city);
    return it == _ffa_cd.end() ? std::nullopt : std::optional<double>(it->second);
}

bool RealmServer::_queued(int peer) const {
    for (const auto* queues : {&_q3, &_qffa}) {
        for (const auto& [city, queue] : *queues) {
            if (std::find(queue.begin(), queue.end(), peer) != queue.end()) {
                return true;
            }
        }
    }
    return false;
}

std::string RealmServer::_names(const std::vector<int>& peers) const {
    std::string out;
    for (const int p : peers) {
        const PeerRecord* record = _net()._p(p);
        if (record != nullptr) {
            out += (out.empty() ? "" : ", ") + record->name;
        }
    }
    return out;
}

void RealmServer::_join(int peer, const std::string& city, bool team) {
    Net& net = _net();
    const EconomyServer& eco = net.eco().server();
    const auto& ranked = eco.arena_queue();
    // A player may be in one contest at a time, counting the ranked queue and matches that the
    // economy server keeps. An unknown city is turned away with the same notice.
    if (!is_arena_city(city) || _queued(peer) || _in_match.contains(peer) || net.social_server().duels.contains(peer) ||
        eco.in_match(peer) || std::find(ranked.begin(), ranked.end(), peer) != ranked.end()) {
        _notice(peer, "Você já está numa fila, luta ou duelo.");
        return;
    }
    if (team) {
        std::vector<int>& queue = _q3[city];
        queue.push_back(peer);
        // Sent before _try_team, which may take this player out of the queue and start the match.
        _notice(peer, fmt("Fila 3 contra 3 em %s: %d/%d.", city.c_str(), static_cast<int>(queue.size()), 2 * _team_size));
        _try_team(city);
        return;
    }
    std::vector<int>& queue = _qffa[city];
    queue.push_back(peer);
    const auto n = queue.size();
    _notice(peer, fmt("Fila Último de Pé em %s: %d (mínimo %d, máximo 8).", city.c_str(), static_cast<int>(n), _ffa_min));
    if (n >= RealmRules::FFA_MAX) {
        // A full queue starts at once; dropping the countdown keeps it from firing later on the
        // next players to queue.
        _ffa_cd.erase(city);
        _start_ffa(city);
    } else if (static_cast<int>(n) >= _ffa_min && !_ffa_cd.contains(city)) {
        _ffa_cd[city] = RealmRules::FFA_COUNTDOWN;
        for (const int p : queue) {
            _notice(p, fmt("Último de Pé em %s começa em 15 s.", city.c_str()));
        }
    }
}

void RealmServer::_leave_queues(int peer) {
    for (auto* queues : {&_q3, &_qffa}) {
        for (auto& [city, queue] : *queues) {
            queue.erase(std::remove(queue.begin(), queue.end(), peer), queue.end());
        }
    }
}

// Drops peers that are gone, have no record or already fight. The callers rely on this: the sort
// in _try_team and _begin both dereference _p(peer) without a check.
void RealmServer::_clean(std::vector<int>& queue) {
    const Net& net = _net();
    std::erase_if(queue, [&](int p) { return !net.connected(p) || net._p(p) == nullptr || _in_match.contains(p); });
}

void RealmServer::_try_team(const std::string& city) {
    std::vector<int>& queue = _q3[city];
    _clean(queue);
    const auto size = static_cast<std::size_t>(2 * _team_size);
    if (queue.size() < size) {
        return;
    }
    std::vector<int> taken(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(size));
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(size));
    // Strongest first; equal levels keep their order in the queue.
    std::stable_sort(taken.begin(), taken.end(), [&](int a, int b) { return _net()._p(a)->level > _net()._p(b)->level; });
    std::vector<std::pair<int, int>> team;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        // 0, 1, 1, 0, ...: the strongest and the fourth against the second and the third.
        const std::size_t k = i % 4;
        // With levels 60, 50, 40, 30, 20 and 10, team 0 gets 60, 30 and 20, and team 1 gets 50, 40
        // and 10.
        team.emplace_back(taken[i], k == 0 || k == 3 ? 0 : 1);
    }
    _begin("3x3", city, team);
}

void RealmServer::_start_ffa(const std::string& city) {
    std::vector<int>& queue = _qffa[city];
    _clean(queue);
    // The cleaning may leave too few. Those who remain stay queued without a countdown until
    // another join brings the queue to the minimum.
    if (static_cast<int>(queue.size()) < _ffa_min) {
        return;
    }
    const std::size_t n = std::min(queue.size(), RealmRules::FFA_MAX);
    std::vector<std::pair<int, int>> team;
    for (std::size_t i = 0; i < n; ++i) {
        // Side -1 means no team: _begin then makes all the others foes.
        team.emplace_back(queue[i], -1);
    }
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(n));
    _begin("ffa", city, team);
}

// Expects peers that have a record and are in no other match. The first loop registers all the
// fighters before any of them is sent to the arena.
void RealmServer::_begin(const std::string& kind, const std::string& city, const std::vector<std::pair<int, int>>& team) {
    Net& net = _net();
    const int id = _next_match++;
    ArenaMatch& match = _matches[id];
    match.kind = kind;
    match.city = city;
    match.team = team;
    std::map<int, int>& duels = net.social_server().duels;
    for (const auto& [peer, side] : team) {
        match.alive.push_back(peer);
        // The tile the player stands on now, where ArenaBack returns the player after the match.
        match.back[peer] = net._p(peer)->pos;
        _in_match[peer] = id;
        // A duel is stored once under each duellist. The opponent's entry goes first, because its
        // key is read from this player's own entry.
        if (const auto duel = duels.find(peer); duel != duels.end()) {
            duels.erase(duel->second);
            duels.erase(duel);
        }
    }
    // A city without a temple falls back to Aurora's, and then to the origin.
    const TilePos town = net.map ? net.map->town_temple(city).value_or(net.map->town_temple("Aurora").value_or(TilePos{0, 0, 0}))
                                 : TilePos{0, 0, 0};
    std::map<int, int> placed;  // team -> players placed so far
    std::vector<int> everyone;
    for (const auto& [peer, side] : team) {
        everyone.push_back(peer);
    }
    for (const auto& [peer, side] : team) {
        std::vector<int> foes;
        std::vector<int> allies;
        for (const auto& [other, other_side] : team) {
            if (other == peer) {
                continue;
            }
            (side == -1 || other_side != side ? foes : allies).push_back(other);
        }
        // Counted per side, so each team fills its own column from 0; in a free-for-all the shared
        // side -1 numbers the players round the whole oval.
        const int index = placed[side]++;
        const TilePos start = arena_pos(town, side, index, static_cast<int>(team.size()));
        net.send(peer, protocol::ArenaGo{kind, foes, allies, start, city});
    }
    _world_chat(fmt("Arena de %s: %s começou (%s).", city.c_str(), shown_kind(kind), _names(everyone).c_str()));
}

// Takes a player out of the match alive list and sends the player back with the reason; a peer in
// no match is ignored. The end check comes last because it may erase the match that the reference
// points to.
void RealmServer::_out(int peer, const std::string& reason) {
    const auto in = _in_match.find(peer);
    if (in == _in_match.end()) {
        return;
    }
    const int id = in->second;
    _in_match.erase(in);
    ArenaMatch& match = _matches[id];
    std::erase(match.alive, peer);
    if (_net().connected(peer)) {
        if (const PeerRecord* record = _net()._p(peer)) {
            const auto back = match.back.find(peer);
            _net().send(peer, protocol::ArenaBack{back != match.back.end() ? back->second : record->pos, reason});
        }
    }
    _check_end(id);
}

void RealmServer::_check_end(int id) {
    const auto found = _matches.find(id);
    if (found == _matches.end()) {
        return;
    }
    ArenaMatch& match = found->second;
    bool over = false;
    if (match.kind == "ffa") {
        // One left wins; none left ends the match without a winner.
        over = match.alive.size() <= 1;
    } else {
        std::vector<int> sides;
        for (const int p : match.alive) {
            sides.push_back(match.team_of(p));
        }
        // Over when no two neighbours in the list differ, that is, when one side or nobody is
        // left. Sides 0, 1, 0 go on; 1, 1 end it.
        over = std::adjacent_find(sides.begin(), sides.end(), std::not_equal_to<>()) == sides.end();
    }
    if (!over) {
        return;
    }
    Net& net = _net();
    // A copy, since the match is erased before the announcement. It holds only those still alive,
    // so a fallen member of the winning team gets no prize.
    const std::vector<int> winners = match.alive;
    const std::string names = _names(winners);
    for (const int p : winners) {
        _in_match.erase(p);
        const PeerRecord* record = net._p(p);
        if (!net.connected(p) || record == nullptr) {
            continue;
        }
        // The books count the prize only when the mail was accepted.
        if (_mail(record->acc, Json::array(), RealmRules::ARENA_PRIZE, "Arena",
                  fmt("Prêmio da arena de %s.", match.city.c_str()))) {
            _books.prizes += RealmRules::ARENA_PRIZE;
        }
        const auto back = match.back.find(p);
        net.send(p, protocol::ArenaBack{back != match.back.end() ? back->second : record->pos,
                                        fmt("Vitória! Prêmio de %d de ouro no correio.", static_cast<int>(RealmRules::ARENA_PRIZE))});
    }
    const std::string city = match.city;
    _matches.erase(found);
    if (!winners.empty()) {
        _world_chat(fmt("Arena de %s: vitória de %s!", city.c_str(), names.c_str()));
    }
}

void RealmServer::_tick_arenas(double dt) {
    // Cities are gathered first and handled after the loop, as erasing from _ffa_cd inside it
    // would invalidate the iteration.
    std::vector<std::string> due;
    for (auto& [city, left] : _ffa_cd) {
        left -= dt;
        if (left <= 0.0) {
            due.push_back(city);
        }
    }
    for (const std::string& city : due) {
        _ffa_cd.erase(city);
        _start_ffa(city);
    }
}

// Three kinds of answer: empty when neither player is in an arena, so that the arenas have no say;
// "foe" when the hit may land; otherwise the refusal to show.
std::string RealmServer::arena_rule(int a, int b) const {
    const auto ia = _in_match.find(a);
    const auto ib = _in_match.find(b);
    if (ia == _in_match.end() && ib == _in_match.end()) {
        return "";
    }
    if (ia == _in_match.end() || ib == _in_match.end() || ia->second != ib->second) {
        return "Só dá para lutar com quem está na mesma arena.";
    }
    // at() relies on _in_match never naming an erased match: _out and _check_end clear the
    // players' entries before the match goes.
    const ArenaMatch& match = _matches.at(ia->second);
    if (!match.is_alive(a) || !match.is_alive(b)) {
        return "Esse jogador já saiu da luta.";
    }
    if (match.kind == "ffa" || match.team_of(a) != match.team_of(b)) {
        return "foe";
    }
    return "Vocês estão no mesmo time.";
}

// Leaving counts as falling in the match, so it can hand the win to whoever is left.
void RealmServer::peer_left(int peer) {
    _leave_queues(peer);
    _out(peer, "");
}

}  // namespace quelmar
