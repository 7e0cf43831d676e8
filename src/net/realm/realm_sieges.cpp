// Forts and their weekly sieges: the schedule, the flag, the scoring, the owners' tax.
#include <cmath>
#include <iostream>

#include "engine/clock.hpp"
#include "engine/format.hpp"
#include "engine/text.hpp"
#include "net/core/net.hpp"
#include "net/guilds/guild_server.hpp"
#include "net/realm/realm.hpp"
#include "net/realm/realm_server.hpp"

namespace quelmar {

namespace {

// Stands for no tile at all: site_of gives it without a known key and a loaded map, and room_of
// when no cave is left to hand out.
constexpr TilePos NOWHERE{-1, -1, -1};

std::string joined(const std::array<std::string_view, 2>& cities, const char* between) {
    return std::string(cities[0]) + between + std::string(cities[1]);
}

}  // namespace

// Gives back the store's reason when the file can't be loaded, and an empty string on success.
// Each fort then takes its saved record, or a blank state when there is none or it can't be read.
std::string RealmServer::_load_forts(const Json& siege_file) {
    Net& net = _net();
    std::string why;
    const std::optional<Store::OrderedJson> file = net.store().load_ordered("forts.json", &why);
    if (!file) {
        return why;
    }
    // _forts runs parallel to FORTS: the same index means the same fort in both, and the other
    // methods here pair them that way.
    _forts.assign(FORTS.size(), FortState{});
    _forts_aside.clear();
    const double now = net._now();
    for (std::size_t i = 0; i < FORTS.size(); ++i) {
        const FortDef& def = FORTS[i];
        const std::string key(def.key);
        FortState& state = _forts[i];
        const auto found = file->find(key);
        if (found != file->end()) {
            if (std::optional<FortState> read = FortState::read(*found)) {
                state = std::move(*read);
            } else {
                std::cerr << "SERVIDOR forts.json: registro \"" << key
                          << "\" danificado ignorado (mantido no arquivo; corrija-o)\n";
                // The raw text is set aside under the fort's key, while the fort itself runs on
                // with the blank state assigned above.
                _forts_aside[key] = found->dump();
            }
        } else if (def.key == "bastiao") {
            // Only this fort falls back on the owner named in siege_file, and only while
            // forts.json has no record for it. A damaged record does not lead here.
            state.owner = json_text(siege_file, "owner");
        }
        // A siege cut off by a restart is dropped.
        state.active = false;
        // A start time that passed while the server was down moves on to the next weekly slot
        // instead of opening a siege at once.
        if (state.next <= now) {
            state.next = _next_siege_time(def.wd, def.hour);
        }
    }
    const UserArgs& args = net.args();
    std::optional<double> soon;
    if (args.has("--siege-now")) {
        soon = 3.0;
    }
    // Read after --siege-now, so a valid number here wins over the three seconds. Negative,
    // infinite and unreadable values leave the earlier choice as it was.
    if (const auto n = parse_number<double>(args.value("--siege-in=")); n && std::isfinite(*n) && *n >= 0.0) {
        soon = *n;
    }
    if (soon) {
        // The override reaches every fort, so with --siege-in=60 they all open together a minute
        // after loading.
        for (FortState& state : _forts) {
            state.next = now + *soon;
        }
    }
    return "";
}

// Gives the next moment, strictly later than now, that falls on this weekday and hour in UTC.
double RealmServer::_next_siege_time(int wd, int hour) const {
    const auto now = static_cast<std::int64_t>(_net()._now());
    const DateTime d = utc_date(now);
    // The remainder of a negative number is negative in C++, hence the second round. With wd 1 and
    // today 5, -4 % 7 stays -4, adding 7 gives 3, and the siege is 3 days off.
    const int days = ((wd - d.weekday) % 7 + 7) % 7;
    // Taking off the time of day leaves midnight, to which the hour and the days are added. For
    // hour 20 on the right weekday, at 21:30 this gives 20:00 today, which is past, so the next
    // step adds a week.
    std::int64_t at = now - (d.hour * 3600 + d.minute * 60 + d.second) + hour * 3600 + days * 86400;
    if (at <= now) {
        at += 7 * 86400;
    }
    return static_cast<double>(at);
}

// Finds the flag's tile once and remembers it. A failure for want of the map or the key is not
// remembered, so a later call tries again.
TilePos RealmServer::site_of(std::string_view key) {
    if (const auto cached = _sites.find(key); cached != _sites.end()) {
        return cached->second;
    }
    const FortDef* def = fort_def(key);
    const MapData* map = _net().map.get();
    if (def == nullptr || map == nullptr) {
        return NOWHERE;
    }
    // A town without a temple falls back: b on a, which puts the midpoint on a's own temple, and a
    // on the map's origin.
    const TilePos a = map->town_temple(def->a).value_or(TilePos{0, 0, 0});
    const TilePos b = map->town_temple(def->b).value_or(a);
    const TilePos mid{(a.x + b.x) / 2, (a.y + b.y) / 2, 7};
    TilePos site = mid;
    bool found = false;
    // Searches square rings growing outwards from the midpoint, r = 0 being the midpoint itself,
    // and stops at the first walkable tile outside a protection zone. If no ring has one, the
    // midpoint is used as it is.
    for (int r = 0; r <= RealmRules::SITE_SEARCH && !found; ++r) {
        for (int dy = -r; dy <= r && !found; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                // The inner squares were searched already.
                if (std::max(std::abs(dx), std::abs(dy)) != r) {
                    continue;
                }
                const TilePos at{mid.x + dx, mid.y + dy, mid.z};
                if (in_map_range(at.x, at.y, at.z) && map->is_walkable(at) && !map->is_protection_zone(at)) {
                    site = at;
                    found = true;
                    break;
                }
            }
        }
    }
    _sites.emplace(std::string(key), site);
    return site;
}

// Gives the fort the cave nearest to its flag that no other fort holds. The choice is kept, so
// whichever fort is asked for first picks first, and the order of calls can change who gets which
// cave.
TilePos RealmServer::room_of(std::string_view key) {
    if (const auto cached = _rooms.find(key); cached != _rooms.end()) {
        return cached->second;
    }
    const TilePos site = site_of(key);
    const std::vector<TilePos>& caves = _net().world_info.caves();
    TilePos room = NOWHERE;
    double best = 0.0;
    for (const TilePos& cave : caves) {
        bool taken = false;
        // The cache doubles as the list of caves already handed out.
        for (const auto& [other, tile] : _rooms) {
            taken = taken || tile == cave;
        }
        if (taken) {
            continue;
        }
        const double dx = cave.x - site.x;
        const double dy = cave.y - site.y;
        // The squared distance is enough to compare by, and the floor plays no part in it.
        const double d = dx * dx + dy * dy;
        if (room == NOWHERE || d < best) {
            room = cave;
            best = d;
        }
    }
    _rooms.emplace(std::string(key), room);
    return room;
}

// Asks for the sites and rooms in FORTS order, which also fills the caches in that order when they
// are still empty.
Json RealmServer::siege_public() {
    Json forts = Json::array();
    const double now = _net()._now();
    for (std::size_t i = 0; i < FORTS.size() && i < _forts.size(); ++i) {
        const TilePos site = site_of(FORTS[i].key);
        const TilePos room = room_of(FORTS[i].key);
        forts.push_back(FortPublic{&FORTS[i], &_forts[i], now, site, room}.to_json());
    }
    return Json{{"forts", std::move(forts)}};
}

void RealmServer::_send_siege() {
    const std::vector<int> peers = _world_peers();
    if (!peers.empty()) {
        _net().send_many(peers, protocol::SiegeCall{siege_public()});
    }
}

// Being const, it can only read the site cache: a fort whose site was not looked up yet has nobody
// near it. The reach is a square on the flag's own floor, edges included, so a half of 3 covers 7
// by 7 tiles.
bool RealmServer::_near_fort(std::size_t fort, const PeerRecord& record, int half) const {
    const auto site = _sites.find(FORTS[fort].key);
    if (site == _sites.end()) {
        return false;
    }
    const TilePos& s = site->second;
    return record.pos.z == s.z && std::abs(record.pos.x - s.x) <= half && std::abs(record.pos.y - s.y) <= half;
}

void RealmServer::_start_siege(const FortDef& def, FortState& state) {
    const double now = _net()._now();
    state.active = true;
    state.until = now + (_test_server ? RealmRules::SIEGE_LEN_TEST : RealmRules::SIEGE_LEN);
    // _end_siege leaves the points standing, so the last siege's score is wiped only here.
    state.points.clear();
    _world_chat(fmt("O CERCO %s %s COMEÇOU! Guildas, segurem a bandeira entre %s e %s. Dentro da zona, guildas "
                    "diferentes lutam sem marca.",
                    to_upper(def.ao).c_str(), to_upper(def.name).c_str(), std::string(def.a).c_str(),
                    std::string(def.b).c_str()));
}

// Closes the siege and books the next one before looking at the result, so the schedule goes on
// even without a winner. In that case the owner stays as it was.
void RealmServer::_end_siege(const FortDef& def, FortState& state) {
    std::string winner;
    std::int64_t best = 0;
    // Of equal points the first to score keeps it.
    for (const auto& [guild, n] : state.points) {
        if (n > best) {
            winner = guild;
            best = n;
        }
    }
    state.active = false;
    state.next = _next_siege_time(def.wd, def.hour);
    if (winner.empty()) {
        _world_chat(fmt("O cerco %s %s terminou sem vencedor. Continua com %s.", std::string(def.ao).c_str(),
                        std::string(def.name).c_str(), state.owner.empty() ? "ninguém" : state.owner.c_str()));
        return;
    }
    // Copied before the owner is overwritten, because the loser has to be told as well.
    const std::string previous = state.owner;
    state.owner = winner;
    _world_chat(fmt("A guilda %s conquistou %s %s com %lld pontos! Ganha a taxa do mercado de %s, +5%% de XP e a caverna "
                    "de caça vizinha só para ela.",
                    winner.c_str(), def.do_ == "do" ? "o" : "a", std::string(def.name).c_str(), static_cast<long long>(best),
                    joined(def.cities, " e ").c_str()));
    GuildServer& guilds = _net().guild_server();
    guilds._guild_changed(winner);
    // A former owner that has since disbanded is passed over, and a guild that defended its own
    // fort is not told twice.
    if (!previous.empty() && previous != winner && _net().guilds.contains(previous)) {
        guilds._guild_changed(previous);
    }
}

// Start times are checked on every call, but points and endings only when the shared countdown
// runs out. A siege can therefore last slightly past its until time.
void RealmServer::_tick_siege(double dt) {
    _score_cd -= dt;
    const bool scoring = _score_cd <= 0.0;
    if (scoring) {
        _score_cd = RealmRules::SIEGE_TICK;
    }
    Net& net = _net();
    const double now = net._now();
    bool changed = false;
    for (std::size_t i = 0; i < FORTS.size() && i < _forts.size(); ++i) {
        const FortDef& def = FORTS[i];
        FortState& state = _forts[i];
        if (!state.active) {
            // A start time of zero or less means none is set. The site is looked up before the
            // start because _near_fort reads only the cache.
            if (state.next > 0.0 && now >= state.next) {
                (void)site_of(def.key);
                _start_siege(def, state);
                changed = true;
            }
            continue;
        }
        if (!scoring) {
            continue;
        }
        (void)site_of(def.key);
        std::vector<std::pair<std::string, int>> present;
        for (const auto& [peer, record] : net.players) {
            if (!record.in_world || record.guild.empty() || !_near_fort(i, record, RealmRules::FLAG_RADIUS)) {
                continue;
            }
            const std::string& guild = record.guild;
            auto at = std::find_if(present.begin(), present.end(), [&](const auto& g) { return g.first == guild; });
            if (at == present.end()) {
                present.emplace_back(guild, 1);
            } else {
                ++at->second;
            }
        }
        // The flag pays only while a single guild stands at it; two guilds block each other. One
        // member earns 2 points, three earn 4, and four or more earn 5.
        if (present.size() == 1) {
            state.add_points(present[0].first, 1 + std::min(present[0].second, 4));
        }
        // Set even when nobody scored, so players get the fort states at every scoring step of a
        // running siege.
        changed = true;
        // Tested after the scoring, so the last step's points still count.
        if (now >= state.until) {
            _end_siege(def, state);
        }
    }
    if (changed) {
        _send_siege();
    }
}

// Tells whether two players may fight unmarked: they need different guilds, and both must stand in
// the zone of the same running siege.
bool RealmServer::siege_pvp(const PeerRecord& a, const PeerRecord& b) const {
    if (a.guild.empty() || b.guild.empty() || a.guild == b.guild) {
        return false;
    }
    for (std::size_t i = 0; i < FORTS.size() && i < _forts.size(); ++i) {
        if (_forts[i].active && _near_fort(i, a, RealmRules::SIEGE_RADIUS) && _near_fort(i, b, RealmRules::SIEGE_RADIUS)) {
            return true;
        }
    }
    return false;
}

// The killer's guild and position decide the award; the victim is looked up only for the message
// and shows as "?" when already gone.
void RealmServer::siege_kill(int killer, int victim) {
    const PeerRecord* k = _net()._p(killer);
    const PeerRecord* v = _net()._p(victim);
    if (k == nullptr || k->guild.empty()) {
        return;
    }
    for (std::size_t i = 0; i < FORTS.size() && i < _forts.size(); ++i) {
        FortState& state = _forts[i];
        if (!state.active || !_near_fort(i, *k, RealmRules::SIEGE_RADIUS)) {
            continue;
        }
        state.add_points(k->guild, 5);
        _net().guild_server()._guild_broadcast(
            k->guild, fmt("Cerco %s %s: %s derrubou %s (+5 pontos, total %lld).", std::string(FORTS[i].ao).c_str(),
                          std::string(FORTS[i].name).c_str(), k->name.c_str(), v != nullptr ? v->name.c_str() : "?",
                          static_cast<long long>(state.points_of(k->guild))));
        _send_siege();
        // One kill pays at one fort only, even where two zones overlap.
        return;
    }
}

Json RealmServer::forts_of(const std::string& guild) const {
    Json out = Json::array();
    // An unowned fort has an empty owner, so an empty guild name would match all of those.
    if (guild.empty()) {
        return out;
    }
    for (std::size_t i = 0; i < FORTS.size() && i < _forts.size(); ++i) {
        if (_forts[i].owner == guild) {
            out.push_back(std::string(FORTS[i].name));
        }
    }
    return out;
}

// The first fort in FORTS order that lists the town and has a living owner sets the tax. Without
// one the default MarketTax is returned.
MarketTax RealmServer::market_tax(const std::string& town) const {
    for (std::size_t i = 0; i < FORTS.size() && i < _forts.size(); ++i) {
        const std::string& owner = _forts[i].owner;
        const auto& cities = FORTS[i].cities;
        const bool taxes = std::find(cities.begin(), cities.end(), town) != cities.end();
        // A disbanded owner keeps the fort in its state but takes no tax.
        if (!owner.empty() && taxes && _net().guilds.contains(owner)) {
            return MarketTax{RealmRules::FORT_TAX, owner};
        }
    }
    return MarketTax{};
}

}  // namespace quelmar
