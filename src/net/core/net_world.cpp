// Relaying the players in the world to each other.
#include <cstdlib>

#include "net/core/core_calls.hpp"
#include "net/core/net.hpp"
#include "net/guilds/guild_calls.hpp"
#include "net/social/social_calls.hpp"

namespace quelmar {

namespace {

// Widening before the subtraction keeps far-apart coordinates from overflowing int: 2000000000 and
// -2000000000 give 4000000000.
std::int64_t distance(int a, int b) { return std::abs(static_cast<std::int64_t>(a) - b); }

}  // namespace

Json Net::_public(int peer) const {
    const PeerRecord* r = _p(peer);
    if (r == nullptr) {
        return Json::object();
    }
    int skull = r->skull;
    // A set skull wins over the timer. The timer's 1 is worked out here and not stored, so it
    // lapses without any write to the record.
    if (skull == 0 && r->white_until > _now()) {
        skull = 1;
    }
    // Stays -1 when the peer has no guild or its guild is not found.
    std::int64_t emblem = -1;
    if (const Json* guild = r->guild.empty() ? nullptr : guilds.find(r->guild)) {
        emblem = json_int(*guild, "emblem", -1);
    }
    return Json{{"name", r->name}, {"level", r->level}, {"x", r->pos.x}, {"y", r->pos.y}, {"z", r->pos.z},
                {"dir", r->dir}, {"app", r->app}, {"hp", r->hp}, {"max_hp", r->max_hp}, {"guild", r->guild},
                {"skull", skull}, {"emblem", emblem}};
}

bool Net::_in_range(const PeerRecord& a, const PeerRecord& b) const {
    return a.pos.z == b.pos.z && distance(a.pos.x, b.pos.x) <= VIEW && distance(a.pos.y, b.pos.y) <= VIEW;
}

void Net::_update_vis(int m) {
    const PeerRecord* mover = _p(m);
    if (mover == nullptr) {
        return;
    }
    // One pass settles both directions of each pair, so a peer in range ends up in the other's set
    // and one out of range in neither.
    for (const auto& [o, other] : players) {
        if (o == m || !other.in_world) {
            continue;
        }
        std::set<int>& o_knows = known[o];
        std::set<int>& m_knows = known[m];
        if (_in_range(*mover, other)) {
            if (o_knows.contains(m)) {
                send(o, protocol::PlayerMove{m, mover->pos, mover->dir});
            } else {
                o_knows.insert(m);
                send(o, protocol::Player{m, _public(m)});
            }
            if (!m_knows.contains(o)) {
                m_knows.insert(o);
                send(m, protocol::Player{o, _public(o)});
            }
        } else {
            // The erase count limits the farewell to clients that had been told of the peer.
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
    const protocol::Player news{peer, _public(peer)};
    // These are the peers this one knows, used as those who know it; that holds because
    // _update_vis keeps the sets mutual.
    const std::set<int>& knowers = known[peer];
    send_many(std::vector<int>(knowers.begin(), knowers.end()), news);
    // The skull is read back from the news, so the peer sees the value the others get, timer
    // included.
    send(peer, protocol::SkullSelf{static_cast<int>(json_int(news.info.value, "skull")), r->guild});
}

void Net::_broadcast_chat(const std::string& channel, const std::string& from, const std::string& text, bool system,
                          int from_peer) {
    std::vector<int> listeners;
    for (const auto& [peer, record] : players) {
        if (record.in_world) {
            listeners.push_back(peer);
        }
    }
    // A system line goes out as "sistema", whatever channel was passed.
    send_many(listeners, protocol::ChatLine{system ? "sistema" : channel, from, text, from_peer});
}

}  // namespace quelmar
