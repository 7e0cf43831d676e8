// What each player sees of the server's monsters: only the differences since its last view,
// and the monster messages that go to the players near a place or to everyone in the world.
#include <algorithm>

#include "net/core/net.hpp"
#include "net/pve/pve_calls.hpp"
#include "net/pve/pve_server.hpp"

namespace quelmar {

namespace {

// A list too long for one call goes in several; a view never holds that many.
template <typename Call, typename Entry>
void send_chunked(Net& net, int peer, const std::vector<Entry>& entries) {
    // An empty list sends no call at all. With a limit of 100, 250 entries would go as 100, 100
    // and 50.
    for (std::size_t from = 0; from < entries.size(); from += protocol::VIEW_MOBS_MAX) {
        const std::size_t to = std::min(entries.size(), from + protocol::VIEW_MOBS_MAX);
        Call call;
        std::get<0>(call.fields()).value.assign(entries.begin() + static_cast<std::ptrdiff_t>(from),
                                                entries.begin() + static_cast<std::ptrdiff_t>(to));
        net.send(peer, call);
    }
}

}  // namespace

MobAddEntry PveServer::_add_entry(const ServerMob& m) {
    MobAddEntry entry;
    entry.id = m.id;
    entry.name = m.name;
    entry.pos = m.pos;
    entry.dir = m.dir;
    // At least 1, so that the clamp below has a valid range: a monster with hp -5 and max_hp 0
    // goes out as 0 of 1.
    entry.max_hp = std::max<std::int64_t>(1, m.max_hp);
    entry.hp = std::clamp<std::int64_t>(m.hp, 0, entry.max_hp);
    entry.label = m.label;
    entry.kind = m.kind;
    return entry;
}

// Leaves out name, label and kind, which the player was given by _add_entry.
MobUpdEntry PveServer::_upd_entry(const ServerMob& m) {
    MobUpdEntry entry;
    entry.id = m.id;
    entry.pos = m.pos;
    entry.dir = m.dir;
    entry.max_hp = std::max<std::int64_t>(1, m.max_hp);
    entry.hp = std::clamp<std::int64_t>(m.hp, 0, *entry.max_hp);
    return entry;
}

void PveServer::_send_view(const Active& player) {
    const int peer = player.peer;
    const TilePos& at = player.rec->pos;
    // Must come before seen[peer] below, which creates the table: a missing table marks a player's
    // first view, the one that also gets the event state.
    if (!seen.contains(peer)) {
        _event_state(peer);
    }
    std::unordered_map<int, Seen>& table = seen[peer];

    std::vector<int> present;
    _buckets.each_near(at, SEND_R, [&](int id) {
        if (_dist(mobs.at(id).pos, at) <= SEND_R) {
            present.push_back(id);
        }
    });
    // Fixes the order of the entries by id, whatever order the buckets gave.
    std::sort(present.begin(), present.end());
    std::vector<MobAddEntry> additions;
    std::vector<MobUpdEntry> updates;
    for (const int id : present) {
        const ServerMob& m = mobs.at(id);
        const auto known = table.find(id);
        if (known == table.end()) {
            additions.push_back(_add_entry(m));
            table.emplace(id, Seen{m.rev, _ticks});
            continue;
        }
        // A changed rev is the one sign here that a known monster needs an update; a change that
        // leaves rev alone does not reach players who already know the monster.
        if (known->second.rev != m.rev) {
            updates.push_back(_upd_entry(m));
            known->second.rev = m.rev;
        }
        known->second.stamp = _ticks;
    }
    std::vector<int> departures;
    for (auto it = table.begin(); it != table.end();) {
        // Monsters in view were stamped with this tick above, so another stamp means the monster
        // is no longer near. Example: stamp 41 at tick 42 becomes a departure.
        if (it->second.stamp != _ticks) {
            departures.push_back(it->first);
            it = table.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(departures.begin(), departures.end());
    Net& net = _net();
    send_chunked<protocol::MobAdd>(net, peer, additions);
    send_chunked<protocol::MobUpd>(net, peer, updates);
    send_chunked<protocol::MobDel>(net, peer, departures);
}

// Returns the removed record by value so the caller can still read it; an unknown id gives a
// default record with id 0 and sends nothing.
ServerMob PveServer::_remove_mob(int id, bool died) {
    const auto it = mobs.find(id);
    if (it == mobs.end()) {
        return ServerMob{};
    }
    Net& net = _net();
    for (auto& [peer, table] : seen) {
        // The erase both finds the players who knew the monster and keeps _send_view from
        // reporting it again as a departure.
        if (table.erase(id) == 0) {
            continue;
        }
        if (died) {
            net.send(peer, protocol::MobDie{id});
        } else {
            net.send(peer, protocol::MobDel{std::vector<int>{id}});
        }
    }
    ServerMob record = std::move(it->second);
    mobs.erase(it);
    const auto held = occ.find(tile_key(record.pos));
    // The tile is freed only if this monster holds it; another id there stays.
    if (held != occ.end() && held->second == id) {
        occ.erase(held);
    }
    _buckets.remove(id, record.pos);
    _temporary.erase(id);
    return record;
}

void PveServer::_send_fx(const TilePos& center, const Json& fx) {
    std::vector<int> near;
    for (const auto& [peer, record] : _net().players) {
        if (record.in_world && record.pos.z == center.z && _dist(record.pos, center) <= SEND_R) {
            near.push_back(peer);
        }
    }
    _net().send_many(near, protocol::MobEffect{fx});
}

void PveServer::_broadcast_event(const Json& event) { _net().send_many(_in_world(), protocol::WorldEvent{event}); }

}  // namespace quelmar
