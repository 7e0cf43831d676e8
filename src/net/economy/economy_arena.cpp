// The ranked arena: a queue that pairs the lowest-rated two, fights run as duels, Elo ratings
// by season and the leagues they fall in.
#include <algorithm>
#include <cmath>

#include "engine/format.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/economy/economy_server.hpp"

namespace quelmar {

namespace {

using protocol::wire::whole;

// A missing key and a value that is not whole both give the fallback, so the caller decides what
// they mean: -1 makes a check fail, 0 counts as nothing.
std::int64_t whole_or(const Json& record, const char* key, std::int64_t fallback) {
    const auto it = record.find(key);
    const std::optional<std::int64_t> n = it == record.end() ? std::nullopt : whole(*it);
    return n ? *n : fallback;
}

// A rating of that season with whole numbers of 0 or more throughout.
bool sound_rating(const Json& rating, std::int64_t season) {
    // A rating from another season fails here, and that is the whole season reset: `_rating` then
    // starts a fresh one, and `_rank` leaves the old one out of the standings.
    if (!rating.is_object() || whole_or(rating, "season", -1) != season) {
        return false;
    }
    // The fallback of -1 lets one comparison refuse missing, malformed and negative fields alike.
    return whole_or(rating, "elo", -1) >= 0 && whole_or(rating, "wins", -1) >= 0 && whole_or(rating, "losses", -1) >= 0;
}

std::int64_t games(const Json& rating) { return whole_or(rating, "wins", 0) + whole_or(rating, "losses", 0); }

}  // namespace

// Seasons are numbered from the clock alone: the number goes up by one at each multiple of
// `SEASON_SECONDS`, and no start is stored anywhere.
std::int64_t EconomyServer::season() const {
    return static_cast<std::int64_t>(std::floor(_net()._now() / SEASON_SECONDS));
}

std::string EconomyServer::league(std::int64_t rating) {
    const char* name = LEAGUES[0].name;
    // The last row whose minimum the rating reaches wins, so `LEAGUES` has to stay in ascending
    // order. A rating below every minimum keeps the first row's name.
    for (const League& row : LEAGUES) {
        if (row.minimum <= rating) {
            name = row.name;
        }
    }
    return name;
}

// The two sides stand six tiles apart, level with each other: with the temple at (100, 200, 7),
// side 0 gets (97, 202, 7) and side 1 gets (103, 202, 7). Without a map or a town of that name the
// base stays (0, 0, 7).
TilePos EconomyServer::arena_pos(int side) const {
    TilePos base{0, 0, 7};
    if (const MapData* map = _net().map.get()) {
        for (const MapData::Town& town : map->towns()) {
            if (town.name == "Aurora") {
                base = town.temple;
                break;
            }
        }
    }
    return TilePos{base.x + (side == 0 ? -3 : 3), base.y + 2, base.z};
}

// Reading a rating can write one: an account whose rating is missing, malformed or from another
// season gets a fresh one stored at its first use in the season. The result is a copy, so changes
// to it must be stored by the caller, as `_settle` does.
Json EconomyServer::_rating(const std::string& acc) {
    Net& net = _net();
    const std::int64_t now_season = season();
    const Json& stored = json_object(net.accounts.get(acc), "rating");
    if (sound_rating(stored, now_season)) {
        return stored;
    }
    Json fresh{{"season", now_season}, {"elo", START_RATING}, {"wins", 0}, {"losses", 0}};
    // An unknown account still gets the starting values back, but no record is written for it.
    if (net.accounts.contains(acc)) {
        net.accounts.mut(acc)["rating"] = fresh;
    }
    return fresh;
}

// The points that pass from loser to winner, larger the less expected the win. Equal ratings give
// an expectation of 0.5 and so half of `K`; a winner 400 points ahead was expected to win by 10 to
// 1 and gains only about 9% of `K`.
std::int64_t EconomyServer::elo_delta(std::int64_t winner, std::int64_t loser) {
    const double expected = 1.0 / (1.0 + std::pow(10.0, static_cast<double>(loser - winner) / 400.0));
    return static_cast<std::int64_t>(std::round(K * (1.0 - expected)));
}

std::string EconomyServer::_display_name(const std::string& acc) const {
    const std::string name = json_text(json_object(_net().accounts.get(acc), "char"), "name");
    return name.empty() ? acc : name;
}

// Replaces one account's row in the standings. The rows are found by their full key of rating,
// name and account, so the key last inserted is kept in `_rank_of`; one built from the new rating
// would not find the old row.
void EconomyServer::_rank(const std::string& acc, const Json& rating) {
    if (_ranked_season < 0) {
        return;  // built whole at the first look
    }
    if (const auto old = _rank_of.find(acc); old != _rank_of.end()) {
        _ranked.erase(old->second);
        _rank_of.erase(old);
    }
    // The old row is already gone here, so an account without a game this season simply drops out.
    if (sound_rating(rating, _ranked_season) && games(rating) > 0) {
        // The negated rating puts the highest first in ascending order; equal ratings go by shown
        // name, then by account.
        auto key = std::make_tuple(-whole_or(rating, "elo", 0), _display_name(acc), acc);
        _ranked.insert(key);
        _rank_of.emplace(acc, std::move(key));
    }
}

Json EconomyServer::_arena_info(const std::string& acc, int peer) {
    const Json rating = _rating(acc);
    const std::int64_t now_season = season();
    // The first look and the first one in a new season rebuild the standings from all accounts; in
    // between, `_settle` keeps them current. `_ranked_season` must be set before the loop, because
    // `_rank` does nothing while it is negative and compares each rating's season with it.
    if (_ranked_season != now_season) {
        _ranked.clear();
        _rank_of.clear();
        _ranked_season = now_season;
        for (const auto& [name, record] : _net().accounts) {
            _rank(name, json_object(record, "rating"));
        }
    }
    Json top = Json::array();
    for (const auto& [negative_elo, name, account] : _ranked) {
        if (top.size() >= TOP_MAX) {
            break;
        }
        // Turns the sorting key back into the rating: -1200 is shown as 1200.
        top.push_back(Json{{"name", name}, {"elo", -negative_elo}});
    }
    const std::int64_t elo = whole_or(rating, "elo", START_RATING);
    return Json{{"elo", elo},
                {"wins", whole_or(rating, "wins", 0)},
                {"losses", whole_or(rating, "losses", 0)},
                {"league", league(elo)},
                {"queued", std::find(_queue.begin(), _queue.end(), peer) != _queue.end()},
                {"top", std::move(top)},
                {"season", now_season},
                {"rift", _rift_top()},
                {"rift_guilds", _rift_guild_top()}};
}

void EconomyServer::c_arena(const protocol::ArenaAction& call) {
    const int peer = _net()._sender();
    const PeerRecord* sender = _in_world(peer);
    if (sender == nullptr) {
        return;
    }
    const std::string& action = call.action.value;
    if (action == "info") {
        _net().send(peer, protocol::ArenaInfoCall{_arena_info(sender->acc, peer)});
    } else if (action == "queue") {
        // A peer stands in the queue at most once and not while a match of its own is open; a
        // repeated request is dropped without a notice.
        if (_matches.contains(peer) || std::find(_queue.begin(), _queue.end(), peer) != _queue.end() ||
            _in_duel(peer)) {
            return;
        }
        _queue.push_back(peer);
        // The count includes the sender and is taken before pairing, which may empty the queue
        // again at once.
        _notice(peer, fmt("Você entrou na fila da arena ranqueada (%d na fila).", static_cast<int>(_queue.size())));
        _try_match();
    } else if (action == "leave") {
        _queue.erase(std::remove(_queue.begin(), _queue.end(), peer), _queue.end());
        _notice(peer, "Você saiu da fila.");
    }
}

// Makes at most one pair per call. It runs after each entry into the queue, so two waiting players
// are enough to start a match.
void EconomyServer::_try_match() {
    Net& net = _net();
    // Gone, or since then in a duel or a match: such a player would never settle this one.
    _queue.erase(std::remove_if(_queue.begin(), _queue.end(),
                                [&](int peer) { return net._p(peer) == nullptr || _in_duel(peer) || _matches.contains(peer); }),
                 _queue.end());
    if (_queue.size() < 2) {
        return;
    }
    std::vector<std::pair<std::int64_t, int>> by_rating;
    for (const int peer : _queue) {
        by_rating.emplace_back(whole_or(_rating(net._p(peer)->acc), "elo", START_RATING), peer);
    }
    // The stable sort keeps queue order among equal ratings: with 1200, 1000 and 1000 waiting, the
    // two at 1000 are paired, and the one who queued first takes side 0.
    std::stable_sort(by_rating.begin(), by_rating.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const int low = by_rating[0].second;
    const int high = by_rating[1].second;
    _queue.erase(std::remove_if(_queue.begin(), _queue.end(), [&](int peer) { return peer == low || peer == high; }),
                 _queue.end());
    const int sides[2] = {low, high};
    // Both matches are recorded before either player is told to start. The position is taken now,
    // ahead of the move to the arena, because `_settle` sends the player back to it.
    for (int side = 0; side < 2; ++side) {
        const int peer = sides[side];
        const int other = sides[1 - side];
        _matches[peer] = Match{other, net._p(peer)->pos};
        _pair_duel(peer, other);
    }
    for (int side = 0; side < 2; ++side) {
        const int peer = sides[side];
        const int other = sides[1 - side];
        net.send(peer, protocol::ArenaStart{other, arena_pos(side), net._p(other)->name});
    }
}

// Only a result between the two recorded opponents settles a match; for any other pair nothing
// changes and the caller is told that the duel was not ranked.
bool EconomyServer::duel_finished(int loser, int winner) {
    const auto match = _matches.find(loser);
    if (match == _matches.end() || match->second.other != winner) {
        return false;
    }
    _settle(loser, winner);
    return true;
}

// Closes the match for both sides. Ratings move only if both peers still have a record, while the
// match entries are removed in either case; `gone` names a peer that is sent no result.
void EconomyServer::_settle(int loser, int winner, int gone) {
    Net& net = _net();
    const PeerRecord* lost_by = net._p(loser);
    const PeerRecord* won_by = net._p(winner);
    std::int64_t loser_elo = 0;
    std::int64_t winner_elo = 0;
    std::int64_t delta = 0;
    if (lost_by != nullptr && won_by != nullptr) {
        const std::string loser_acc = lost_by->acc;
        const std::string winner_acc = won_by->acc;
        Json lost = _rating(loser_acc);
        Json won = _rating(winner_acc);
        winner_elo = whole_or(won, "elo", START_RATING);
        loser_elo = whole_or(lost, "elo", START_RATING);
        // Computed once from both old ratings, before either changes, so both sides use the same
        // figure.
        delta = elo_delta(winner_elo, loser_elo);
        winner_elo += delta;
        // The floor keeps the rating valid for `sound_rating`: a loser at 5 with a delta of 16
        // ends at 0, while the winner still gains the full 16.
        loser_elo = std::max<std::int64_t>(0, loser_elo - delta);
        won["elo"] = winner_elo;
        won["wins"] = whole_or(won, "wins", 0) + 1;
        lost["elo"] = loser_elo;
        lost["losses"] = whole_or(lost, "losses", 0) + 1;
        net.accounts.mut(loser_acc)["rating"] = lost;
        net.accounts.mut(winner_acc)["rating"] = won;
        _rank(loser_acc, lost);
        _rank(winner_acc, won);
    }
    for (const auto& [peer, won, elo] : {std::tuple{loser, false, loser_elo}, std::tuple{winner, true, winner_elo}}) {
        const auto match = _matches.find(peer);
        if (match == _matches.end()) {
            continue;
        }
        // Copied first, because erasing the entry invalidates the iterator.
        const TilePos back = match->second.back;
        _matches.erase(match);
        if (peer != gone && net._p(peer) != nullptr) {
            net.send(peer, protocol::ArenaEnd{back, fmt("%s  Rating: %lld (%s%lld) — liga %s", won ? "Vitória!" : "Derrota.",
                                                        static_cast<long long>(elo), won ? "+" : "-",
                                                        static_cast<long long>(delta), league(elo).c_str())});
        }
    }
}

bool EconomyServer::_in_duel(int /*peer*/) const { return false; }

void EconomyServer::_pair_duel(int /*a*/, int /*b*/) {}

Json EconomyServer::_rift_top() const { return Json::array(); }

Json EconomyServer::_rift_guild_top() const { return Json::array(); }

}  // namespace quelmar
