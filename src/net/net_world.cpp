// Entering the world and relaying the players to each other.
#include <cstdlib>
#include <optional>

#include "engine/text.hpp"
#include "net/net.hpp"

namespace quelmar {

namespace {

// The record's tile; nothing when it names one outside the map.
std::optional<TilePos> pos_of(const Json& record) {
    const Json& pos = json_list(record, "pos");
    // A record without three numeric coordinates, such as an empty one, gets a default tile
    // instead of being refused.
    if (pos.size() != 3 || !pos[0].is_number() || !pos[1].is_number() || !pos[2].is_number()) {
        return TilePos{0, 0, 7};
    }
    // The range is checked on 64-bit values before narrowing; otherwise 4294967301 could shrink to
    // 5 and pass as a valid coordinate.
    const std::int64_t x = as_int(pos[0], -1);
    const std::int64_t y = as_int(pos[1], -1);
    const std::int64_t z = as_int(pos[2], -1);
    if (!in_map_range(x, y, z)) {
        return std::nullopt;
    }
    return TilePos{static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)};
}

// Widened first, so the difference between far-apart coordinates cannot overflow an int.
std::int64_t distance(int a, int b) { return std::abs(static_cast<std::int64_t>(a) - b); }

}  // namespace

// A name owned by the same account counts as free, so returning players keep theirs. If others own
// "Ana" and "Ana 2", the result is "Ana 3".
std::string Net::free_name_for(const std::string& wanted, const std::string& acc) const {
    auto free = [&](const std::string& name) {
        const auto it = name_owner.find(name);
        return it == name_owner.end() || it->second == acc;
    };
    if (free(wanted)) {
        return wanted;
    }
    for (int n = 2;; ++n) {
        const std::string candidate = wanted + " " + std::to_string(n);
        if (free(candidate)) {
            return candidate;
        }
    }
}

void Net::c_enter(const protocol::Enter& call) {
    const int peer = _sender();
    PeerRecord* record = _p(peer);
    if (record == nullptr) {
        return;
    }
    Json d = call.character.value;
    // Checked before anything is changed, so a refused call leaves the player's record and the
    // account as they were.
    const std::optional<TilePos> pos = pos_of(d);
    if (!pos) {
        refuse_call();
        return;
    }
    // The cut comes before any number is added, so a 20-character name that is taken can end up
    // with 22.
    const std::string wanted = utf8_cut(trim(json_text(d, "name", "Aventureiro")), 20);
    const std::string name = free_name_for(wanted, record->acc);
    d["name"] = name;
    if (name != wanted) {
        send(peer, protocol::Renamed{name});
    }
    // Claimed at once, so the next player from another account who asks for this name gets a
    // numbered one.
    name_owner[name] = record->acc;
    Json& account = accounts[record->acc];
    account["char"] = d;

    record->name = name;
    record->in_world = true;
    record->cls = json_text(d, "cls", "guerreiro");
    record->level = json_int(d, "level", 1);
    record->pos = *pos;
    record->dir = 2;
    record->hp = json_int(d, "hp", 100);
    record->max_hp = record->hp;
    record->app = Json::object();
    record->guild.clear();
    // Membership is looked up by character name in the guilds themselves, not taken from what the
    // client sent; the first guild listing the name wins.
    for (const auto& [guild_name, guild] : guilds.items()) {
        const Json& members = json_list(guild, "members");
        if (std::find(members.begin(), members.end(), Json(name)) != members.end()) {
            record->guild = guild_name;
            break;
        }
    }
    // Comes from the account, not from the character the client sent, so entering again does not
    // wash it off.
    record->skull = static_cast<int>(json_int(account, "skull", 0));
    record->white_until = 0.0;
    record->attacked.clear();

    send(peer, protocol::GuildInfo{});
    eco_->send_mail_count(peer);
    realm_->send_login_state(peer);
    send(peer, protocol::SkullSelf{record->skull, record->guild});
    // Runs after the record is filled in, because _public copies name, guild and skull from it for
    // the neighbours.
    _update_vis(peer);
    _broadcast_chat("sistema", "", name + " entrou no mundo.", true, 0);
}

void Net::c_save(const protocol::Save& call) {
    PeerRecord* record = _p(_sender());
    // Before c_enter the record has no settled name, and a save would store the character without
    // one.
    if (record == nullptr || !record->in_world) {
        return;
    }
    Json d = call.character.value;
    // The server's name wins over the one in the save; otherwise a save could rename the character
    // behind the back of name_owner.
    d["name"] = record->name;
    record->level = json_int(d, "level", record->level);
    accounts[record->acc]["char"] = std::move(d);
}

void Net::c_move(const protocol::Move& call) {
    const int peer = _sender();
    PeerRecord* record = _p(peer);
    if (record == nullptr || !record->in_world) {
        return;
    }
    // Stored before _update_vis, which measures distances from the record.
    record->pos = call.tile.pos;
    record->dir = call.dir;
    _update_vis(peer);
}

void Net::c_look(const protocol::Look& call) {
    const int peer = _sender();
    PeerRecord* record = _p(peer);
    if (record == nullptr) {
        return;
    }
    record->app = call.app.value;
    record->level = call.level;
    record->hp = call.hp;
    record->max_hp = call.max_hp;
    const protocol::Player news{peer, {_public(peer)}};
    // Sight is mutual, so the peers known to this player are also the ones who need the news.
    for (const int other : known[peer]) {
        send(other, news);
    }
}

Json Net::_public(int peer) const {
    const PeerRecord* r = _p(peer);
    if (r == nullptr) {
        return Json::object();
    }
    int skull = r->skull;
    // The timed mark shows only when there is no lasting skull: 0 with time left becomes 1, while
    // 2 stays 2. Being worked out on each read, it needs no reset when it runs out.
    if (skull == 0 && r->white_until > _now()) {
        skull = 1;
    }
    std::int64_t emblem = -1;
    if (!r->guild.empty() && guilds.contains(r->guild)) {
        emblem = json_int(guilds[r->guild], "emblem", -1);
    }
    return Json{{"name", r->name}, {"level", r->level}, {"x", r->pos.x}, {"y", r->pos.y}, {"z", r->pos.z},
                {"dir", r->dir}, {"app", r->app}, {"hp", r->hp}, {"max_hp", r->max_hp}, {"guild", r->guild},
                {"skull", skull}, {"emblem", emblem}};
}

// A square on one floor, edges included: being exactly VIEW away on both axes still counts. The
// test gives the same answer both ways round, which _update_vis depends on.
bool Net::_in_range(const PeerRecord& a, const PeerRecord& b) const {
    return a.pos.z == b.pos.z && distance(a.pos.x, b.pos.x) <= VIEW && distance(a.pos.y, b.pos.y) <= VIEW;
}

// Compares the distance to each player in the world with what both sides have been shown. On first
// sight each gets the other's full record; after that the other player gets only short moves, and
// the mover hears nothing about someone it already knows.
void Net::_update_vis(int m) {
    const PeerRecord* mover = _p(m);
    if (mover == nullptr) {
        return;
    }
    for (const auto& [o, other] : players) {
        if (o == m || !other.in_world) {
            continue;
        }
        std::set<int>& o_knows = known[o];
        std::set<int>& m_knows = known[m];
        if (_in_range(*mover, other)) {
            if (o_knows.contains(m)) {
                send(o, protocol::PlayerMove{m, {mover->pos}, mover->dir});
            } else {
                o_knows.insert(m);
                send(o, protocol::Player{m, {_public(m)}});
            }
            if (!m_knows.contains(o)) {
                m_knows.insert(o);
                send(m, protocol::Player{o, {_public(o)}});
            }
        } else {
            // erase reports whether the id was there, so the departure is sent once and only to
            // someone who had been shown the player.
            if (o_knows.erase(m) > 0) {
                send(o, protocol::PlayerGone{m});
            }
            if (m_knows.erase(o) > 0) {
                send(m, protocol::PlayerGone{o});
            }
        }
    }
}

void Net::_refresh_public(int peer) {
    const PeerRecord* r = _p(peer);
    if (r == nullptr) {
        return;
    }
    const protocol::Player news{peer, {_public(peer)}};
    for (const int other : known[peer]) {
        send(other, news);
    }
    // The skull is read back from the record just sent, so the player sees the same value as the
    // neighbours, timed mark included.
    send(peer, protocol::SkullSelf{static_cast<int>(json_int(news.info.value, "skull")), r->guild});
}

void Net::_broadcast_chat(const std::string& channel, const std::string& from, const std::string& text, bool system,
                          int from_peer) {
    // The system flag overrides the given channel. Distance plays no part: the line goes to
    // everyone in the world, the sender included.
    const std::string sent_channel = system ? "sistema" : channel;
    for (const auto& [peer, record] : players) {
        if (record.in_world) {
            send(peer, protocol::ChatLine{sent_channel, from, text, from_peer});
        }
    }
}

}  // namespace quelmar
