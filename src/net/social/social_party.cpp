// Parties (invitations, shared experience, loot turns) and the friends query.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/text.hpp"
#include "net/core/core_calls.hpp"
#include "net/core/net.hpp"
#include "net/social/social_calls.hpp"
#include "net/social/social_server.hpp"

namespace quelmar {

namespace {

// Same floor, and within the sharing range on both axes.
bool near(const TilePos& a, const TilePos& b) {
    // Widened to 64 bits before subtracting, so coordinates at opposite ends of int cannot
    // overflow. The range itself is included.
    return a.z == b.z && std::abs(static_cast<std::int64_t>(a.x) - b.x) <= Net::PARTY_RANGE &&
           std::abs(static_cast<std::int64_t>(a.y) - b.y) <= Net::PARTY_RANGE;
}

}  // namespace

void SocialServer::_register_parties() {
    using namespace protocol;
    _owner.on<PartyAction>([this](const PartyAction& c) { c_party(c); });
    _owner.on<PartyXpShare>([this](const PartyXpShare& c) { c_party_xp(c); });
    _owner.on<FriendsQuery>([this](const FriendsQuery& c) { c_friends(c); });
}

// Searches the member lists of the parties, as no index from player to party is used. Returns -1
// for a player without one, which callers test as below 0.
int SocialServer::_party_of(int peer) const {
    for (const auto& [id, party] : parties) {
        if (std::find(party.members.begin(), party.members.end(), peer) != party.members.end()) {
            return id;
        }
    }
    return -1;
}

std::vector<int> SocialServer::_party_members(int id) const {
    const auto it = parties.find(id);
    return it == parties.end() ? std::vector<int>() : it->second.members;
}

// The members a message can reach: those with a record and a live connection. The others stay in
// the party and are just left out of the sending.
std::vector<int> SocialServer::_party_listeners(const PartyRecord& party) const {
    std::vector<int> peers;
    for (const int m : party.members) {
        if (_owner._p(m) != nullptr && _owner.connected(m)) {
            peers.push_back(m);
        }
    }
    return peers;
}

void SocialServer::_party_line(const PartyRecord& party, const std::string& text) {
    _owner.send_many(_party_listeners(party), protocol::ChatLine{"grupo", "", text, 0});
}

// Built in place: every party's record goes out every 2 s, and a record built from nested
// initialiser lists copies each of its values once more.
Json SocialServer::_party_info(const PartyRecord& party) const {
    Json::array_t members;
    members.reserve(party.members.size());
    for (const int m : party.members) {
        const PeerRecord* r = _owner._p(m);
        // A member without a record is missing from the list sent out but keeps its place in the
        // party.
        if (r == nullptr) {
            continue;
        }
        Json::object_t member;
        member.emplace("peer", m);
        member.emplace("name", r->name);
        member.emplace("level", r->level);
        member.emplace("hp", r->hp);
        member.emplace("max_hp", r->max_hp);
        member.emplace("x", r->pos.x);
        member.emplace("y", r->pos.y);
        member.emplace("z", r->pos.z);
        member.emplace("leader", m == party.leader);
        members.emplace_back(std::move(member));
    }
    Json::object_t info;
    info.emplace("members", std::move(members));
    info.emplace("loot", party.loot);
    return Json(std::move(info));
}

// Builds the record once and sends the same one to each reachable member. An id that no longer
// exists is ignored.
void SocialServer::_party_send(int id) {
    const auto it = parties.find(id);
    if (it == parties.end()) {
        return;
    }
    _owner.send_many(_party_listeners(it->second), protocol::Party{_party_info(it->second)});
}

void SocialServer::_tick_parties() {
    for (const auto& [id, party] : parties) {
        _party_send(id);
    }
}

// Shared by leaving and being kicked. It takes the player out, then either dissolves the party or
// passes on the lead and sends the new state.
void SocialServer::_party_leave(int peer) {
    // An invitation it had not answered goes with it.
    party_invites.erase(peer);
    const int id = _party_of(peer);
    if (id < 0) {
        return;
    }
    PartyRecord& party = parties.at(id);
    std::erase(party.members, peer);
    // The empty record tells the client it has no party; a player already disconnected is skipped.
    if (_owner._p(peer) != nullptr && _owner.connected(peer)) {
        _owner.send(peer, protocol::Party{Json::object()});
    }
    // One member left is no party. That member gets the empty record and a notice, and open
    // invitations to this id are removed with the party. The reference to the party is dead after
    // the erase, hence the return.
    if (party.members.size() <= 1) {
        for (const int m : _party_listeners(party)) {
            _owner.send(m, protocol::Party{Json::object()});
            _notice(m, "O grupo foi desfeito.");
        }
        parties.erase(id);
        std::erase_if(party_invites, [id](const auto& invite) { return invite.second == id; });
        return;
    }
    // Members are kept in the order they joined, so the lead goes to the one who has been in
    // longest: when leader 4 leaves {4, 7, 9}, player 7 leads {7, 9}.
    if (party.leader == peer) {
        party.leader = party.members.front();
    }
    _party_send(id);
}

void SocialServer::c_party(const protocol::PartyAction& c) {
    const int sender = _owner._sender();
    const PeerRecord* me = _owner._p(sender);
    if (me == nullptr || !me->in_world) {
        return;
    }
    const std::string& action = c.action.value;
    if (action == "invite") {
        _party_invite(sender, *me, c.other.value);
    } else if (action == "accept") {
        _party_accept(sender, *me);
    } else if (action == "leave") {
        _party_leave(sender);
    } else if (action == "loot") {
        _party_loot(sender);
    } else if (action == "kick") {
        _party_kick(sender, c.other.value);
    }
}

void SocialServer::_party_invite(int sender, const PeerRecord& me, int other) {
    // Inviting oneself would only prompt oneself.
    if (other == sender) {
        return;
    }
    const PeerRecord* invited = _owner._p(other);
    // Past this check the invited player's record is not null, which the notice at the end relies
    // on for the name.
    if (invited == nullptr || _party_of(other) >= 0) {
        _notice(sender, "Esse jogador já está num grupo.");
        return;
    }
    int id = _party_of(sender);
    if (id >= 0 && parties.at(id).leader != sender) {
        _notice(sender, "Só o líder do grupo convida.");
        return;
    }
    // Checked here so the leader hears of it, and again on acceptance, since several invitations
    // can be open at once.
    if (id >= 0 && parties.at(id).members.size() >= Net::PARTY_MAX) {
        _notice(sender, "O grupo já tem " + std::to_string(Net::PARTY_MAX) + " jogadores.");
        return;
    }
    // The first invitation founds the party with the sender as leader and sole member, so the
    // invitation has an id to point at. It stays a party of one until somebody accepts.
    if (id < 0) {
        id = ++_party_seq;
        parties[id] = PartyRecord{sender, {sender}};
        _party_send(id);
    }
    // One open invitation for each player: a later one, even from another party, replaces it.
    party_invites[other] = id;
    _owner.send(other, protocol::PartyInvite{sender, me.name});
    _notice(sender, "Convite de grupo enviado para " + invited->name + ".");
}

void SocialServer::_party_accept(int sender, const PeerRecord& me) {
    const auto invite = party_invites.find(sender);
    if (invite == party_invites.end()) {
        return;
    }
    const int id = invite->second;
    // Used up whatever follows; the id was copied first because the iterator ends here.
    party_invites.erase(invite);
    const auto it = parties.find(id);
    // Things may have changed since the invitation: the party may be gone or full, or the player
    // may have joined another.
    if (it == parties.end() || _party_of(sender) >= 0 || it->second.members.size() >= Net::PARTY_MAX) {
        return;
    }
    it->second.members.push_back(sender);
    _party_line(it->second, me.name + " entrou no grupo.");
    _party_send(id);
}

void SocialServer::_party_loot(int sender) {
    const int id = _party_of(sender);
    if (id < 0 || parties.at(id).leader != sender) {
        return;
    }
    PartyRecord& party = parties.at(id);
    // Switches between the two modes. A value other than "rodizio" counts as the damage mode, so
    // the first switch from it gives "rodizio".
    party.loot = party.loot == "rodizio" ? "dano" : "rodizio";
    _party_line(party, std::string("Loot do grupo: ") +
                           (party.loot == "rodizio" ? "rodízio (cada monstro vai para um membro, na vez)"
                                                    : "por dano (fica com quem causou mais dano)") +
                           ".");
    _party_send(id);
}

void SocialServer::_party_kick(int sender, int other) {
    const int id = _party_of(sender);
    // Just the leader may remove somebody, not themselves, and only from their own party.
    if (id < 0 || parties.at(id).leader != sender || other == sender || _party_of(other) != id) {
        return;
    }
    _notice(other, "Você foi removido do grupo.");
    // Goes through the same path as leaving, so kicking one of two members dissolves the party.
    _party_leave(other);
}

// Splits the experience of a kill reported by one player among the party members near that player.
// The claimed amount is first held to 0..PARTY_XP_MAX.
void SocialServer::c_party_xp(const protocol::PartyXpShare& c) {
    const int sender = _owner._sender();
    const PeerRecord* me = _owner._p(sender);
    if (me == nullptr) {
        return;
    }
    const std::int64_t amount = std::clamp<std::int64_t>(c.amount.value, 0, PARTY_XP_MAX);
    const int id = _party_of(sender);
    // Without a party the full amount goes straight back to the sender.
    if (id < 0) {
        _owner.send(sender, protocol::PartyXp{amount, ""});
        return;
    }
    std::vector<int> sharers;
    for (const int m : parties.at(id).members) {
        const PeerRecord* r = _owner._p(m);
        // The sender counts without a distance check, so there is at least one sharer and the
        // division below cannot be by zero.
        if (m == sender || (r != nullptr && near(r->pos, me->pos))) {
            sharers.push_back(m);
        }
    }
    // 10 % more in all for each member beyond the first, in whole numbers: no rounding of reals.
    const auto n = static_cast<std::int64_t>(sharers.size());
    // Multiplied before dividing, so little is lost to truncation. For 100 XP, one sharer gets 100
    // * 10 / 10 = 100, two get 100 * 11 / 20 = 55 each (110 in all), and three get 100 * 12 / 30 =
    // 40 each (120 in all).
    const std::int64_t share = amount * (9 + n) / (10 * n);
    std::vector<int> others;
    for (const int m : sharers) {
        if (m != sender) {
            others.push_back(m);
        }
    }
    // The others get the monster's name, which their client shows as a group message; the sender's
    // copy leaves it empty.
    _owner.send_many(others, protocol::PartyXp{share, c.monster.value});
    _owner.send(sender, protocol::PartyXp{share, ""});
}

// Decides who gets the loot at a tile. The answer is top, the player passed in, unless that
// player's party takes turns and has a member near the tile.
int SocialServer::party_loot_owner(int top, const TilePos& tile) {
    const int id = _party_of(top);
    if (id < 0 || parties.at(id).loot != "rodizio") {
        return top;
    }
    PartyRecord& party = parties.at(id);
    std::vector<int> candidates;
    for (const int m : party.members) {
        const PeerRecord* r = _owner._p(m);
        if (r != nullptr && r->in_world && near(r->pos, tile)) {
            candidates.push_back(m);
        }
    }
    if (candidates.empty()) {
        return top;
    }
    // The turn moves on only when somebody is there to receive, and wraps over those present: turn
    // 5 with three candidates picks index 2. The count runs on when the number of candidates
    // changes.
    const std::int64_t turn = party.turn++;
    return candidates[static_cast<std::size_t>(turn % static_cast<std::int64_t>(candidates.size()))];
}

int Net::party_loot_owner(int top, const TilePos& tile) { return _social_server->party_loot_owner(top, tile); }

void SocialServer::c_friends(const protocol::FriendsQuery& c) {
    const int sender = _owner._sender();
    if (_owner._p(sender) == nullptr) {
        return;
    }
    // One index a query, sorted by the name in lower case: the exact spelling first among those
    // that match, then the earliest peer.
    struct Indexed {
        std::string folded;
        const PeerRecord* record;
    };
    std::vector<Indexed> index;
    index.reserve(_owner.players.size());
    for (const auto& [peer, r] : _owner.players) {
        if (r.in_world && !r.name.empty()) {
            // Holds a pointer into the players map, which this function leaves unchanged while the
            // index is in use.
            index.push_back({to_lower(r.name), &r});
        }
    }
    const auto by_name = [](const Indexed& a, const Indexed& b) { return a.folded < b.folded; };
    std::stable_sort(index.begin(), index.end(), by_name);
    Json::object_t status;
    // Names beyond the first FRIENDS_ASKED get no entry in the answer.
    const std::size_t asked = std::min(c.names.value.size(), FRIENDS_ASKED);
    for (std::size_t i = 0; i < asked; ++i) {
        const std::string& name = c.names.value[i];
        // Finds the run of names equal in lower case. With "Ana" and "ANA" online, asking for
        // "ANA" picks that exact one, while "ana" takes the first of the run.
        const auto [first, last] = std::equal_range(index.begin(), index.end(), Indexed{to_lower(name), nullptr}, by_name);
        const auto exact = std::find_if(first, last, [&](const Indexed& e) { return e.record->name == name; });
        const PeerRecord* found = exact != last ? exact->record : first != last ? first->record : nullptr;
        Json::object_t entry;
        entry.emplace("online", found != nullptr);
        if (found != nullptr) {
            entry.emplace("level", found->level);
            entry.emplace("cls", found->cls);
        } else {
            // Tells an offline character from an unknown name; this lookup uses the spelling as
            // asked.
            entry.emplace("exists", _owner.name_owner.contains(name));
        }
        // A name asked twice overwrites its own entry, so the answer holds it once.
        status.insert_or_assign(name, Json(std::move(entry)));
    }
    _owner.send(sender, protocol::FriendsStatus{Json(std::move(status))});
}

}  // namespace quelmar
