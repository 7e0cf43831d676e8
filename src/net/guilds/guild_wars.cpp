// Guild wars: wagers held as numbers, declarations, acceptance, scoring and the deadline.
#include <algorithm>
#include <iostream>
#include <set>

#include "engine/format.hpp"
#include "net/core/kinds.hpp"
#include "net/core/net.hpp"
#include "net/guilds/guild_calls.hpp"
#include "net/guilds/guild_server.hpp"

namespace quelmar {

namespace {

// Casts to the exact type that %lld expects, because std::int64_t is plain long on some platforms.
long long ll(std::int64_t n) { return static_cast<long long>(n); }

constexpr const char* REFUND = "Aposta devolvida.";

}  // namespace

// Out-of-range input is clamped, not refused. 3050 gives 3 days and 50 kills; 3002 gives 3 days
// and 5 kills; 20999 gives 14 days and 500 kills; 0 or a negative number gives 7 days and 5 kills.
WarTerms war_terms(std::int64_t num) {
    const std::int64_t days = std::clamp<std::int64_t>(num / 1000, 0, 14);
    return WarTerms{std::clamp<std::int64_t>(num % 1000, 5, 500), days == 0 ? 7 : days};
}

// --- pending wagers

void GuildServer::c_wager(const protocol::Wager& call) {
    const int peer = _owner._sender();
    const PeerRecord* me = _owner._p(peer);
    if (me == nullptr) {
        return;
    }
    // One amount a peer: an older one still held goes back.
    _refund_wager(peer);
    // A negative amount counts as 0, so such a call only hands back what was held before and
    // leaves no entry.
    const std::int64_t gold = std::max<std::int64_t>(0, call.gold.value);
    if (gold > 0) {
        // The account is kept beside the amount, so a later refund needs no PeerRecord.
        _pending[peer] = Pending{me->acc, gold};
    }
}

// Entry and amount go together, so the same gold can't be taken twice: a second call returns 0.
// From here the caller owns the sum and has to store it or pay it out.
std::int64_t GuildServer::_take_pending(int peer) {
    const auto it = _pending.find(peer);
    if (it == _pending.end()) {
        return 0;
    }
    const std::int64_t gold = it->second.gold;
    _pending.erase(it);
    return gold;
}

void GuildServer::_refund_wager(int peer) {
    const auto it = _pending.find(peer);
    if (it == _pending.end()) {
        return;
    }
    // Mail reaches an account that has gone offline as well.
    const Pending held = it->second;
    // The entry was copied first because erasing it invalidates the iterator. It leaves the books
    // before the mail is posted, so the sum no longer counts as pending while it is being paid.
    _pending.erase(it);
    _pay(held.acc, held.gold, "Guerra", REFUND);
}

void GuildServer::peer_left(int peer) { _refund_wager(peer); }

std::int64_t GuildServer::pending_total() const {
    std::int64_t total = 0;
    for (const auto& [peer, held] : _pending) {
        total += held.gold;
    }
    return total;
}

// Only looks, so a caller can still refund the whole sum if the amount turns out too small.
std::int64_t GuildServer::pending_of(int peer) const {
    const auto it = _pending.find(peer);
    return it == _pending.end() ? 0 : it->second.gold;
}

// --- declaring, accepting, refusing

void GuildServer::_declare(int peer, const std::string& guild, const std::string& rank, const std::string& arg,
                           std::int64_t num) {
    // The wager arrives in an earlier call of its own, so each refusal below must also give the
    // pending gold back.
    static constexpr const char* WHO =
        "Só o líder declara guerra, a uma guilda que exista e com quem ainda não estão em guerra.";
    if (guild.empty()) {
        _notice(peer, WHO);
        _refund_wager(peer);
        return;
    }
    const Json* target = _table->find(arg);
    // Founding is tested on both sides and before the general refusal, so those guilds get the
    // more exact message. An unknown target passes here and is caught by the next test.
    if (json_bool(_table->get(guild), "founding") || (target != nullptr && json_bool(*target, "founding"))) {
        _notice(peer, fmt("Guildas em fundação (menos de %d membros) não entram em guerra.", Net::GUILD_FOUND_MEMBERS));
        _refund_wager(peer);
        return;
    }
    if (rank != GuildStore::LEADER || target == nullptr || arg == guild || json_object(_table->get(guild), "wars").contains(arg)) {
        _notice(peer, WHO);
        _refund_wager(peer);
        return;
    }
    const std::string acc = _owner._p(peer)->acc;
    const std::int64_t pending = _take_pending(peer);
    // The part over the cap is mailed back: with 120,000,000 pending, 100,000,000 is staked and
    // 20,000,000 returned.
    const std::int64_t wager = std::clamp<std::int64_t>(pending, 0, WAGER_MAX);
    _pay(acc, pending - wager, "Guerra", REFUND);
    const WarTerms terms = war_terms(num);
    // A replaced offer's wager goes back to whoever replaces it: the leader that made it.
    if (const Json& offers = json_object(_table->get(arg), "war_offers"); offers.contains(guild)) {
        _pay(acc, GuildStore::offer_of(offers[guild]).wager, "Guerra", REFUND);
    }
    Json& changed = _table->mut(arg);
    if (!changed["war_offers"].is_object()) {
        changed["war_offers"] = Json::object();
    }
    // The offer lives in the target's record under the declaring guild's name, so there is one
    // offer for each declarer, and the stake now exists only here. With num 3050 and 2000 of gold
    // it stores goal 50, wager 2000, days 3.
    changed["war_offers"][guild] = Json{{"goal", terms.goal}, {"wager", wager}, {"days", terms.days}};
    _guild_broadcast(arg, fmt("A guilda %s declarou guerra (%lld mortes para vencer em até %lld dias, aposta %lld de "
                              "ouro). O líder pode aceitar na janela da guilda (U).",
                              guild.c_str(), ll(terms.goal), ll(terms.days), ll(wager)));
    _guild_broadcast(guild, fmt("Guerra declarada contra %s. Aguardando resposta.", arg.c_str()));
    // Only the target's record was changed, so only that guild is sent anew.
    _guild_changed(arg);
}

void GuildServer::_accept_war(int peer, const std::string& guild, const std::string& rank, const std::string& arg,
                              std::int64_t num) {
    if (rank != GuildStore::LEADER || !_table->contains(arg)) {
        return;
    }
    const Json& offers = json_object(_table->get(guild), "war_offers");
    if (!offers.contains(arg)) {
        return;
    }
    // Taken as a value, since the stored offer is erased further down while its terms are still
    // needed.
    const GuildStore::WarOffer offer = GuildStore::offer_of(offers[arg]);
    // A number names the offer the leader saw: one replaced since is not accepted blind.
    if (num != 0 && num != offer.days * 1000 + offer.goal) {
        _notice(peer, "A oferta de guerra mudou: confira a janela da guilda antes de aceitar.");
        _refund_wager(peer);
        return;
    }
    // The accepting side must hold at least the offered stake. The sum is only read here, so a
    // refusal can return all of it.
    if (offer.wager > 0 && pending_of(peer) < offer.wager) {
        _notice(peer, fmt("Para aceitar, a sua guilda também aposta %lld de ouro.", ll(offer.wager)));
        _refund_wager(peer);
        return;
    }
    const std::string acc = _owner._p(peer)->acc;
    // Keeps exactly the matching stake: 5000 pending against an offer of 3000 mails 2000 back.
    // With an offer of 0 everything pending goes back.
    _pay(acc, _take_pending(peer) - offer.wager, "Guerra", REFUND);
    const std::int64_t now = _owner.clock().unix_time();
    WarRecord terms;
    terms.goal = offer.goal;
    terms.score = {{guild, 0}, {arg, 0}};
    terms.start = now;
    terms.wager = offer.wager;
    // Days become seconds, to be compared with unix_time in _tick_wars.
    terms.until = now + offer.days * 86400;
    // Both guilds get an identical copy under the other's name. Scoring and the deadline read just
    // one of them, so every later change has to reach both.
    const Json war = GuildStore::to_json(terms);
    Json& mine = _table->mut(guild);
    mine["war_offers"].erase(arg);
    if (!mine["wars"].is_object()) {
        mine["wars"] = Json::object();
    }
    mine["wars"][arg] = war;
    Json& theirs = _table->mut(arg);
    if (!theirs["wars"].is_object()) {
        theirs["wars"] = Json::object();
    }
    theirs["wars"][guild] = war;
    _announce(fmt("GUERRA! %s contra %s: a primeira a %lld mortes vence; em %lld dias, vence quem tiver mais.", arg.c_str(),
                  guild.c_str(), ll(offer.goal), ll(offer.days)));
    _guild_changed(guild);
    _guild_changed(arg);
}

void GuildServer::_refuse_war(const std::string& guild, const std::string& rank, const std::string& arg) {
    if (rank != GuildStore::LEADER) {
        return;
    }
    const Json& offers = json_object(_table->get(guild), "war_offers");
    if (!offers.contains(arg)) {
        return;
    }
    const GuildStore::WarOffer offer = GuildStore::offer_of(offers[arg]);
    if (_table->contains(arg)) {
        // An offer stores no account, so the stake goes to whoever leads the declaring guild now.
        _pay(_leader_account(arg), offer.wager, "Guerra", fmt("%s recusou a guerra: aposta devolvida.", guild.c_str()));
    }
    _table->mut(guild)["war_offers"].erase(arg);
    _guild_broadcast(arg, fmt("%s recusou a guerra.", guild.c_str()));
    _guild_changed(guild);
}

// --- the end of a war

void GuildServer::_end_war(const std::string& winner, const std::string& loser) {
    // Read before the loop below erases the war. The record holds one side's stake, so times 18 /
    // 10 pays 1800 for two stakes of 1000; the division drops fractions, so a stake of 1 pays 1.
    const std::int64_t wager = GuildStore::war_of(json_object(json_object(_table->get(winner), "wars"), loser)).wager;
    // Both stakes less a tenth, which nobody gets.
    _pay(_leader_account(winner), std::clamp<std::int64_t>(wager, 0, WAGER_MAX) * 18 / 10, "Guerra",
         fmt("Prêmio da guerra contra %s", loser.c_str()));
    for (const auto& [side, other] : {std::pair{winner, loser}, std::pair{loser, winner}}) {
        // mut makes a record for a name it doesn't have, so without this test a guild already gone
        // would come back as an empty one.
        if (_table->contains(side)) {
            _table->mut(side)["wars"].erase(other);
        }
    }
    _announce(fmt("A guilda %s venceu a guerra contra %s!", winner.c_str(), loser.c_str()));
    _guild_changed(winner);
    _guild_changed(loser);
}

void GuildServer::_tick_wars() {
    const std::int64_t now = _owner.clock().unix_time();
    // Each war is stored twice, once in either guild. Ordering the two names by minmax makes both
    // copies the same pair, so a war falls due once and is paid once.
    std::set<std::pair<std::string, std::string>> seen;
    // Wars are collected first and settled afterwards, because settling erases entries from the
    // very records this loop walks.
    std::vector<std::pair<std::string, std::string>> due;  // first guild, second guild
    for (const auto& [guild, record] : *_table) {
        for (const auto& [other, war] : json_object(record, "wars").items()) {
            if (!seen.insert(std::minmax(guild, other)).second || !_table->contains(other)) {
                continue;
            }
            const std::int64_t until = GuildStore::war_of(war).until;
            // A war whose until is 0 has no deadline and can end only by kills.
            if (until > 0 && now >= until) {
                due.emplace_back(guild, other);
            }
        }
    }
    for (const auto& [first, second] : due) {
        // Looked up again, since settling an earlier pair may have changed the table; an empty
        // result means this war is already over.
        const Json& stored = json_object(json_object(_table->get(first), "wars"), second);
        if (stored.empty()) {
            continue;
        }
        const WarRecord war = GuildStore::war_of(stored);
        const std::int64_t a = war.kills_of(first);
        const std::int64_t b = war.kills_of(second);
        // At the deadline the goal no longer matters: 3 kills against 1 wins even when the goal
        // was 50.
        if (a != b) {
            _end_war(a > b ? first : second, a > b ? second : first);
            continue;
        }
        // In a draw each side's own stake returns in full, with no tenth held back. This has to
        // run before the two erases, which remove the stakes.
        for (const std::string& side : {first, second}) {
            const std::int64_t stake =
                GuildStore::war_of(json_object(json_object(_table->get(side), "wars"), side == first ? second : first)).wager;
            _pay(_leader_account(side), stake, "Guerra", "A guerra terminou empatada: aposta devolvida.");
        }
        _table->mut(first)["wars"].erase(second);
        _table->mut(second)["wars"].erase(first);
        _announce(fmt("O prazo da guerra entre %s e %s acabou: empate em %lld mortes.", first.c_str(), second.c_str(), ll(a)));
        _guild_changed(first);
        _guild_changed(second);
    }
}

void GuildServer::_war_kill(int killer, int victim) {
    const PeerRecord* k = _owner._p(killer);
    const PeerRecord* v = _owner._p(victim);
    if (k == nullptr || v == nullptr || k->guild.empty() || v->guild.empty() || !_table->contains(v->guild)) {
        return;
    }
    // Copies, because the guild names are still needed after _guild_changed has updated the
    // players' records.
    const std::string gk = k->guild;
    const std::string gv = v->guild;
    const Json& stored = json_object(json_object(_table->get(gk), "wars"), gv);
    // Also covers a kill inside one guild, as _declare never lets a guild be at war with itself.
    if (stored.empty()) {
        return;
    }
    const WarRecord war = GuildStore::war_of(stored);
    const std::int64_t goal = war.goal;
    const std::int64_t score = war.kills_of(gk) + 1;
    for (const auto& [side, other] : {std::pair{gk, gv}, std::pair{gv, gk}}) {
        Json& copy = _table->mut(side)["wars"][other];
        // The same finished number is written to both copies instead of adding one to each, so
        // they can't drift apart.
        copy["score"][gk] = score;
    }
    _guild_broadcast(gk, fmt("Guerra: %s derrubou %s (%lld/%lld).", k->name.c_str(), v->name.c_str(), ll(score), ll(goal)));
    _guild_broadcast(gv, fmt("Guerra: %s caiu para %s (%s %lld/%lld).", v->name.c_str(), k->name.c_str(), gk.c_str(),
                             ll(score), ll(goal)));
    // With a goal of 50, the kill that moves 49 to 50 ends the war at once. _end_war already
    // refreshes both guilds, hence the return.
    if (score >= goal) {
        _end_war(gk, gv);
        return;
    }
    _guild_changed(gk);
    _guild_changed(gv);
}

// --- the self-test

void GuildServer::_war_selftest() {
    // A table of its own: real guilds of these names stay as they are.
    RecordTable scratch{&GuildStore::to_text};
    RecordTable* real = _table;
    _table = &scratch;
    // One second ago, so the deadline has passed whenever the tick runs.
    const std::int64_t past = _owner.clock().unix_time() - 1;
    const auto make = [&](const std::string& name, const std::string& enemy, std::int64_t mine, std::int64_t theirs) {
        WarRecord war;
        // Higher than any score below, so the outcome rests on the deadline alone.
        war.goal = 50;
        war.score = {{name, mine}, {enemy, theirs}};
        war.start = past;
        war.until = past;
        GuildRecord record;
        record.leader = "Ninguem";
        record.wars[enemy] = war;
        scratch.mut(name) = GuildStore::to_json(record);
    };
    // Each war is entered from both sides with mirrored scores, as _accept_war would store it: A
    // beats B by 3 to 1, C and D draw at 2.
    make("TesteA", "TesteB", 3, 1);
    make("TesteB", "TesteA", 1, 3);
    make("TesteC", "TesteD", 2, 2);
    make("TesteD", "TesteC", 2, 2);
    _tick_wars();
    // Both wars should be gone after the tick, one through _end_war and one through the draw
    // branch, so false is expected twice.
    const auto at_war = [&](const char* a, const char* b) {
        return json_object(scratch.get(a), "wars").contains(b) ? "true" : "false";
    };
    std::cout << "GUERRA teste: A x B ainda em guerra=" << at_war("TesteA", "TesteB")
              << " | C x D ainda em guerra=" << at_war("TesteC", "TesteD") << std::endl;
    // Must come before the function returns, or _table would point at the destroyed scratch table.
    _table = real;
}

}  // namespace quelmar
