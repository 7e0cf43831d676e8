// Fights between players: who may hit whom, the marks an unjust fight leaves, and deaths judged
// against the hits the server itself relayed.
#include <algorithm>
#include <cstdlib>

#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/guilds/guild_server.hpp"
#include "net/realm/realm.hpp"
#include "net/social/social_server.hpp"

namespace quelmar {

namespace {

// Widened before subtracting, so distant coordinates cannot overflow int.
std::int64_t gap(int a, int b) { return std::abs(static_cast<std::int64_t>(a) - b); }

// What a hit may claim. A level from a stored record can be anything, so it is held to the
// frame's bound before it is multiplied.
std::int64_t damage_cap(std::int64_t level) {
    // Level 10 may claim up to 40 + 25 * 10 = 290; a stored level of 0 or less counts as 1 and
    // gives 65.
    return 40 + 25 * std::clamp<std::int64_t>(level, 1, protocol::LEVEL_MAX);
}

}  // namespace

void SocialServer::_register_fights() {
    _owner.on<protocol::Attack>([this](const protocol::Attack& c) { c_attack(c); });
    _owner.on<protocol::Hurt>([this](const protocol::Hurt& c) { c_hurt(c); });
    _owner.on<protocol::Died>([this](const protocol::Died& c) { c_died(c); });
}

// The account's mark while it still runs. An unknown account, an expired time or a stored value
// other than 2 or 3 gives 0, so callers need not check the expiry themselves.
int SocialServer::_skull_of(const std::string& acc) const {
    const Json* account = _owner.accounts.find(acc);
    if (account == nullptr || json_real(*account, "skull_until") <= _owner._now()) {
        return 0;
    }
    const std::int64_t skull = json_int(*account, "skull");
    return skull == 2 || skull == 3 ? static_cast<int>(skull) : 0;
}

// A mark of 2 or 3 kept in the record hides the white one, which is shown as 1 while its time
// runs.
int SocialServer::_shown_mark(const PeerRecord& r) const {
    if (r.skull != 0) {
        return r.skull;
    }
    return r.white_until > _owner._now() ? 1 : 0;
}

bool SocialServer::_at_war(const PeerRecord& a, const PeerRecord& b) const {
    if (a.guild.empty() || b.guild.empty()) {
        return false;
    }
    const Json* guild = _owner.guilds.find(a.guild);
    return guild != nullptr && json_object(*guild, "wars").contains(b.guild);
}

// The first rule that applies decides, so their order is part of the behaviour. Duels and arena
// fights come before the city check and are allowed there. Siege and war come after it, but before
// the pacific world and the minimum level, which therefore do not restrict them. A verdict of OPEN
// is the one that can leave marks.
SocialServer::Verdict SocialServer::_verdict(int a, int b) const {
    const Net& net = _owner;
    const PeerRecord* ra = net._p(a);
    const PeerRecord* rb = net._p(b);
    // Only two distinct players in the world can fight: a hit on oneself would mark and judge
    // nobody but the sender.
    if (ra == nullptr || rb == nullptr || !ra->in_world || !rb->in_world || a == b) {
        return {Fight::REFUSED, "Jogador não encontrado."};
    }
    if (ra->pos.z != rb->pos.z || gap(ra->pos.x, rb->pos.x) > HIT_RANGE || gap(ra->pos.y, rb->pos.y) > HIT_RANGE) {
        return {Fight::REFUSED, "Muito longe."};
    }
    if (const auto duel = duels.find(a); duel != duels.end() && duel->second == b) {
        return {Fight::DUEL, ""};
    }
    Net& owner = _owner;
    // The arena answers "foe" to allow the hit, an empty text when it has no say, and another text
    // as the reason for refusal.
    if (const std::string arena = owner.realm().arena_rule(a, b); arena == "foe") {
        return {Fight::ARENA, ""};
    } else if (!arena.empty()) {
        return {Fight::REFUSED, arena};
    }
    if (net.map && (net.map->is_protection_zone(ra->pos) || net.map->is_protection_zone(rb->pos))) {
        return {Fight::REFUSED, "Não há combate dentro da cidade."};
    }
    if (owner.realm().siege_pvp(*ra, *rb)) {
        return {Fight::SIEGE, ""};
    }
    if (_at_war(*ra, *rb)) {
        return {Fight::WAR, ""};
    }
    if (net.pacific()) {
        return {Fight::REFUSED, "Mundo Pacífico: PvP só em duelos e guerras de guilda."};
    }
    if (ra->level < Net::PVP_LEVEL || rb->level < Net::PVP_LEVEL) {
        return {Fight::REFUSED, "PvP só a partir do nível " + std::to_string(Net::PVP_LEVEL) + "."};
    }
    if (!ra->guild.empty() && ra->guild == rb->guild) {
        return {Fight::REFUSED, "Vocês são da mesma guilda."};
    }
    return {Fight::OPEN, ""};
}

std::string SocialServer::_can_attack(int a, int b) const { return _verdict(a, b).why; }

// Tells whether a may hit b without becoming marked: in their duel, in a guild war, when b shows a
// mark, or when b struck a within SELF_DEFENCE.
bool SocialServer::_justified(int a, int b) const {
    const PeerRecord* ra = _owner._p(a);
    const PeerRecord* rb = _owner._p(b);
    if (ra == nullptr || rb == nullptr) {
        return false;
    }
    if (const auto duel = duels.find(a); duel != duels.end() && duel->second == b) {
        return true;
    }
    if (_at_war(*ra, *rb) || _shown_mark(*rb) > 0) {
        return true;
    }
    // Read from b's own list of struck players, which c_attack fills for open fights.
    const auto struck = rb->attacked.find(a);
    return struck != rb->attacked.end() && struck->second > _owner._now() - SELF_DEFENCE;
}

// Judges a claimed hit, limits its damage, books it and passes it to the target. Marks are dealt
// with for open fights alone.
void SocialServer::c_attack(const protocol::Attack& call) {
    Net& net = _owner;
    const int attacker = net._sender();
    const int target = call.target.value;
    const Verdict verdict = _verdict(attacker, target);
    if (verdict.fight == Fight::REFUSED) {
        _notice(attacker, verdict.why);
        net.send(attacker, protocol::StopAttack{target});
        return;
    }
    // A record must exist here, since the verdict refuses a hit when either player has none.
    PeerRecord& me = *net._p(attacker);
    // The claim is cut to what the attacker's level allows, and a negative one becomes 0: at level
    // 10 a claim of 1000 is passed on as 290.
    const auto dmg = static_cast<int>(std::clamp<std::int64_t>(call.dmg.value, 0, damage_cap(me.level)));
    const protocol::Damage hit{attacker, dmg, call.missile.value};
    // Every relayed hit is kept, whatever allowed it: a death may later name only this attacker.
    _record_hit(attacker, target);
    if (verdict.fight != Fight::OPEN) {
        net.send(target, hit);
        return;
    }
    const double now = net._now();
    // Read before the time is renewed, so others are told when the mark appears and not at each
    // further hit.
    const bool was_white = me.white_until > now;
    if (!_justified(attacker, target)) {
        me.white_until = now + WHITE_TIME;
        if (!was_white) {
            net._refresh_public(attacker);
        }
    } else if (was_white) {
        // A justified hit gives no mark, but it prolongs one that is still running.
        me.white_until = now + WHITE_TIME;
    }
    // This stamp gives the target the right to strike back: _justified looks it up with the roles
    // swapped.
    me.attacked[target] = now;
    net.send(target, hit);
}

void SocialServer::c_hurt(const protocol::Hurt& call) {
    Net& net = _owner;
    const int sender = net._sender();
    PeerRecord* me = net._p(sender);
    if (me == nullptr) {
        return;
    }
    me->hp = call.hp.value;
    me->max_hp = call.max_hp.value;
    // Sent to the peers listed under the sender in known; without an entry nobody is told, though
    // the health is stored either way.
    if (const auto knowers = net.known.find(sender); knowers != net.known.end()) {
        net.send_many(std::vector<int>(knowers->second.begin(), knowers->second.end()),
                      protocol::PlayerHurt{sender, call.real.value, call.hp.value, call.max_hp.value});
    }
}

// Keeps one hit for each pair of attacker and victim. A newer hit takes the place of the old one,
// which is counted as replaced.
void SocialServer::_record_hit(int attacker, int victim) {
    const auto [it, fresh] = hits.try_emplace({attacker, victim});
    if (!fresh) {
        ++hit_books.replaced;
    }
    it->second = Hit{_owner._now(), ++hit_books.recorded};
}

// Removes the hit whether or not it is recent enough, so it cannot serve a second death. A hit
// exactly SELF_DEFENCE old no longer counts, the same limit _drop_stale_hits uses.
bool SocialServer::_take_hit(int killer, int victim) {
    const auto it = hits.find({killer, victim});
    if (it == hits.end()) {
        return false;
    }
    const bool recent = it->second.at > _owner._now() - SELF_DEFENCE;
    hits.erase(it);
    ++(recent ? hit_books.consumed : hit_books.dropped);
    return recent;
}

void SocialServer::_drop_stale_hits() {
    const double since = _owner._now() - SELF_DEFENCE;
    hit_books.dropped += std::erase_if(hits, [since](const auto& entry) { return entry.second.at <= since; });
}

void SocialServer::forget_hits(int peer) {
    hit_books.dropped +=
        std::erase_if(hits, [peer](const auto& entry) { return entry.first.first == peer || entry.first.second == peer; });
}

// Each recorded hit is either still held or counted under one way out. Three hits by 4 on 7 give 3
// recorded = 1 held + 2 replaced; once a death uses the last, it is 0 held + 1 consumed + 2
// replaced.
bool SocialServer::hit_books_balance() const {
    return hit_books.recorded == hits.size() + hit_books.consumed + hit_books.replaced + hit_books.dropped;
}

void SocialServer::c_died(const protocol::Died& call) {
    Net& net = _owner;
    const int victim = net._sender();
    const int killer = call.killer.value;
    if (killer == victim || net._p(victim) == nullptr || net._p(killer) == nullptr) {
        return;
    }
    // The victim's word alone names nobody: only a killer who struck in the last minute counts,
    // and that hit counts once.
    if (!_take_hit(killer, victim)) {
        return;
    }
    // Mark, justification and name are taken before the hooks below run, so the death is judged by
    // how things stood when it was reported.
    const int victim_mark = _skull_of(net._p(victim)->acc);
    const bool justified = _justified(killer, victim);
    const std::string killer_name = net._p(killer)->name;
    // A siege kill ends here with the normal penalty: no bounty, no unjust kill and no public
    // line.
    if (net.realm().siege_pvp(*net._p(killer), *net._p(victim))) {
        net.realm().siege_kill(killer, victim);
        net.send(victim, protocol::Death{"normal", killer_name});
        net._p(killer)->attacked.erase(victim);
        return;
    }
    net.realm().claim_bounty(killer, victim);
    // The hooks may have changed the records; both are read afresh.
    if (net._p(victim) == nullptr || net._p(killer) == nullptr) {
        return;
    }
    if (_at_war(*net._p(killer), *net._p(victim))) {
        net.guild_server()._war_kill(killer, victim);
    } else if (!justified) {
        _count_unjust_kill(killer);
    }
    // The victim's own mark decides first, 3 before 2. An unmarked victim of an unjust kill gets
    // "half", and other deaths are "normal".
    const char* penalty = victim_mark == 3 ? "black" : victim_mark == 2 ? "red" : !justified ? "half" : "normal";
    net.send(victim, protocol::Death{penalty, killer_name});
    net._broadcast_chat("sistema", "", net._p(victim)->name + " foi derrotado por " + killer_name + ".", true);
    // With the stamp gone, this fight no longer justifies a later hit by the victim on the killer.
    net._p(killer)->attacked.erase(victim);
}

// Adds a kill to the killer's account and sets the mark it earns. The killer must have a record,
// as c_died has checked.
void SocialServer::_count_unjust_kill(int killer) {
    Net& net = _owner;
    PeerRecord& k = *net._p(killer);
    const double now = net._now();
    // The current mark is the one still running: an expired black does not come back.
    const int current = _skull_of(k.acc);
    Json& account = net.accounts.mut(k.acc);
    Json week = Json::array();
    std::size_t day = 0;
    for (const Json& at : json_list(account, "unjust")) {
        // Rebuilds the list with the last week alone, so it does not grow without end; entries
        // that are not numbers fall out too.
        if (at.is_number() && at.get<double>() > now - WEEK) {
            week.push_back(at);
            day += at.get<double>() > now - DAY ? 1 : 0;
        }
    }
    // This kill is counted before the limits are tested: with two others in the last day it is the
    // third and brings the red mark.
    week.push_back(now);
    ++day;
    // Six in a week is tested first, so it brings the black mark even when the daily limit is also
    // reached.
    if (week.size() >= 6) {
        account["skull"] = 3;
        account["skull_until"] = now + BLACK_TIME;
    } else if (day >= 3) {
        // The larger value is kept for both mark and end time, so a black mark still running is
        // neither lowered to red nor shortened.
        account["skull"] = std::max(current, 2);
        account["skull_until"] = std::max(json_real(account, "skull_until"), now + RED_TIME);
    }
    const std::size_t in_week = week.size();
    account["unjust"] = std::move(week);
    // Read back through _skull_of, so the record agrees with what the tick will compute.
    k.skull = _skull_of(k.acc);
    _notice(killer, "Morte injusta! (" + std::to_string(day) + " nas últimas 24 h, " + std::to_string(in_week) +
                        " em 7 dias). 3 por dia = marca vermelha.");
    net._refresh_public(killer);
}

void SocialServer::_tick_skulls() {
    Net& net = _owner;
    for (auto& [peer, record] : net.players) {
        if (!record.in_world) {
            continue;
        }
        // Catches marks that ran out since the last tick. Others are told only on a change, which
        // keeps an unchanged mark from being sent again.
        if (const int mark = _skull_of(record.acc); mark != record.skull) {
            record.skull = mark;
            net._refresh_public(peer);
        }
    }
    _drop_stale_hits();
}

}  // namespace quelmar
