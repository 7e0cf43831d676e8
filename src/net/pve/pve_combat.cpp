// Hits the clients report on server monsters, a monster's death and the rewards of a kill.
#include <algorithm>

#include "net/core/net.hpp"
#include "net/pve/pve_calls.hpp"
#include "net/pve/pve_server.hpp"

namespace quelmar {

// Turns reported hits into hp loss, and a kill into rewards. c_hit credits damage to its sender in
// dmg_by and makes the sender the monster's aggro; at zero hp it calls _die, which pays by that
// ledger, removes the monster, restarts its spawn point and informs the world events last.
// peer_left strikes a departing peer from the ledger and from aggro.
std::int64_t PveServer::_held_level(std::int64_t level) { return std::clamp(level, LEVEL_MIN, LEVEL_MAX); }

void PveServer::c_hit(const protocol::Hit& call) {
    Net& net = _net();
    const int sender = net._sender();
    const PeerRecord* rec = net._p(sender);
    const auto it = mobs.find(call.sid.value);
    if (rec == nullptr || !rec->in_world || it == mobs.end()) {
        return;
    }
    ServerMob& m = it->second;
    if (rec->pos.z != m.pos.z || _dist(rec->pos, m.pos) > HIT_R) {
        return;
    }
    // The client's level is its own claim: held to the game's range, so the cap stays small.
    const std::int64_t cap = 80 + 25 * _held_level(rec->level);
    // A level 10 client has a cap of 80 + 25 * 10 = 330, so a claim of 1000 counts as 330; a
    // negative claim counts as 0.
    const std::int64_t dmg = std::clamp<std::int64_t>(call.dmg.value, 0, cap);
    m.hp -= dmg;
    const auto mine = std::find_if(m.dmg_by.begin(), m.dmg_by.end(), [&](const auto& e) { return e.first == sender; });
    if (mine == m.dmg_by.end()) {
        m.dmg_by.emplace_back(sender, dmg);
    } else {
        mine->second += dmg;
    }
    m.aggro = sender;
    ++m.rev;
    // _die takes the record behind m out of mobs, so m must not be used after this call.
    if (m.hp <= 0) {
        _die(m.id);
    }
}

void PveServer::_die(int id) {
    Net& net = _net();
    const ServerMob& m = mobs.at(id);
    std::int64_t total = 0;
    int top = 0;
    std::int64_t top_dmg = -1;
    // In first-hit order: of equal totals the first hitter stays on top.
    for (const auto& [peer, dmg] : m.dmg_by) {
        total += dmg;
        if (dmg > top_dmg) {
            top_dmg = dmg;
            top = peer;
        }
    }
    const MobRewardExtra extra{m.mult[2], m.mult[3], m.kind, m.label};
    const int owner = top != 0 && loot_owner ? loot_owner(top, m.pos) : top;
    // Guards the division: damage of 300 and 100 gives shares of 0.75 and 0.25.
    if (total > 0) {
        for (const auto& [peer, dmg] : m.dmg_by) {
            if (net._p(peer) != nullptr) {
                const double share = static_cast<double>(dmg) / static_cast<double>(total);
                net.send(peer, protocol::MobReward{id, m.name, m.pos, share, peer == owner, extra});
            }
        }
    }
    const bool owner_hit =
        std::any_of(m.dmg_by.begin(), m.dmg_by.end(), [&](const auto& e) { return e.first == owner; });
    // An owner who never hit still needs the message for the loot, with a share of 0.
    if (owner != 0 && !owner_hit && net._p(owner) != nullptr) {
        net.send(owner, protocol::MobReward{id, m.name, m.pos, 0.0, true, extra});
    }
    const ServerMob dead = _remove_mob(id, true);
    // Event and game master monsters carry si -1 and have no point to restart.
    if (dead.si >= 0 && static_cast<std::size_t>(dead.si) < spawns.size()) {
        LivePoint& point = spawns[static_cast<std::size_t>(dead.si)];
        if (point.mob == id) {
            point.mob = 0;
            point.timer = point.point.respawn;
        }
    }
    _event_mob_died(dead);
}

void PveServer::peer_left(int peer) {
    seen.erase(peer);
    for (auto& [id, m] : mobs) {
        std::erase_if(m.dmg_by, [peer](const auto& e) { return e.first == peer; });
        if (m.aggro == peer) {
            m.aggro = 0;
        }
    }
}

}  // namespace quelmar
