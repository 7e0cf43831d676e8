/*
 * Runs the guilds on the server: requests come in through c_guild, which works out the sender's
 * guild and rank from the server's own data and hands them to the method for that action. The
 * table holds the records, _index maps a member's name to a guild, and a connected player's record
 * carries a copy of the guild's name. A change goes to the table and _index first; _guild_changed
 * then updates the copies and sends the new record. register_calls must run before the rest, since
 * it sets _table.
 */
#include "net/guilds/guild_server.hpp"

#include <algorithm>
#include <iostream>
#include <map>
#include <set>

#include "engine/format.hpp"
#include "engine/text.hpp"
#include "net/core/kinds.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/guilds/guild_calls.hpp"
#include "net/guilds/guild_levels.hpp"
#include "net/realm/realm.hpp"
#include "net/core/core_calls.hpp"
#include "net/social/social_calls.hpp"

namespace quelmar {

namespace {

constexpr std::string_view LEADER = GuildStore::LEADER;
constexpr std::string_view VICE = "Vice-líder";
constexpr std::string_view OFFICER = "Oficial";
constexpr std::string_view MEMBER = GuildStore::MEMBER;

// %lld needs a long long, and std::int64_t is a plain long on some platforms.
long long ll(std::int64_t n) { return static_cast<long long>(n); }

std::int64_t whole_or(const Json& record, std::string_view key, std::int64_t fallback) {
    const auto it = record.find(key);
    if (it == record.end()) {
        return fallback;
    }
    return protocol::wire::whole(*it).value_or(fallback);
}

}  // namespace

void GuildServer::register_calls() {
    _table = &_owner.guilds;
    _owner.on_paying<protocol::GuildAction>([this](const protocol::GuildAction& c) { c_guild(c); });
    _owner.on_paying<protocol::Wager>([this](const protocol::Wager& c) { c_wager(c); });
}

void GuildServer::start_ticks() {
    if (_ticks_started) {
        return;
    }
    _ticks_started = true;
    _owner.ticks().on(Ticks::Slot::FOUNDINGS, [this](double) { _tick_founding(); });
    _owner.ticks().on(Ticks::Slot::WARS, [this](double) { _tick_wars(); });
}

// Rebuilds the name-to-guild map from the table, so it has to run once the records are in place;
// afterwards the methods that add, remove or rename members keep the two in step. A member may be
// stored as a bare string or as an object with a name.
void GuildServer::reindex() {
    _index.clear();
    for (const auto& [guild, record] : *_table) {
        for (const Json& member : _members(record)) {
            // The first guild in table order keeps a name that a damaged file gave to two.
            const std::string name = member.is_string() ? member.get<std::string>() : json_text(member, "name");
            if (!name.empty()) {
                _index.emplace(name, guild);
            }
        }
    }
}

// --- the look-ups

const Json& GuildServer::_members(const Json& guild) { return json_list(guild, "members"); }

std::string GuildServer::_guild_of(const std::string& name) const {
    const auto it = _index.find(name);
    return it == _index.end() ? std::string() : it->second;
}

// An empty result means no such guild or no such member; a member stored without a rank counts as
// a plain member. The action methods lean on this, as an empty rank fails their tests.
std::string GuildServer::_rank(const std::string& guild, const std::string& name) const {
    const Json* record = _table->find(guild);
    if (record == nullptr) {
        return "";
    }
    for (const Json& member : _members(*record)) {
        if (json_text(member, "name") == name) {
            return json_text(member, "rank", MEMBER);
        }
    }
    return "";
}

// The empty name is ruled out because guildless players carry it too and would match. Players not
// in the world are included if their record names the guild.
std::vector<int> GuildServer::_connected_of(const std::string& guild) const {
    std::vector<int> peers;
    for (const auto& [peer, record] : _owner.players) {
        if (!guild.empty() && record.guild == guild) {
            peers.push_back(peer);
        }
    }
    return peers;
}

void GuildServer::_guild_broadcast(const std::string& guild, const std::string& text) {
    _owner.send_many(_connected_of(guild), protocol::ChatLine{"guilda", "", text, 0});
}

void GuildServer::_notice(int peer, const std::string& text) { _owner.send(peer, protocol::Notice{text}); }

void GuildServer::_announce(const std::string& text) { _owner._broadcast_chat("sistema", "", text, true, 0); }

// A player without a guild, or whose guild is gone from the table, gets a default GuildInfo, which
// clears the guild on the client.
void GuildServer::_send_guild(int peer) {
    const PeerRecord* record = _owner._p(peer);
    const Json* guild = record == nullptr || record->guild.empty() ? nullptr : _table->find(record->guild);
    if (guild == nullptr) {
        _owner.send(peer, protocol::GuildInfo{});
        return;
    }
    Json info = _guild_info(record->guild, *guild);
    info["rank"] = _rank(record->guild, record->name);
    _owner.send(peer, protocol::GuildInfo{std::move(info)});
}

// Builds the record a member's client receives. The rank is left out, because it differs per
// receiver and the callers add it.
Json GuildServer::_guild_info(const std::string& g, const Json& guild) const {
    std::set<std::string> online;
    for (const auto& [other, r] : _owner.players) {
        if (r.in_world && !r.name.empty()) {
            // Lower-cased here and in the look-up below, so a difference in case does not show a
            // connected member as offline.
            online.insert(to_lower(r.name));
        }
    }
    const GuildRecord read = GuildStore::record_of(guild);
    Json members = Json::array();
    for (const GuildMember& member : read.members) {
        members.push_back(Json{{"name", member.name}, {"rank", member.rank}, {"online", online.contains(to_lower(member.name))}});
    }
    Json wars = Json::array();
    for (const auto& [other, war] : read.wars) {
        wars.push_back(Json{{"guild", other},
                            {"goal", war.goal},
                            {"us", war.kills_of(g)},
                            {"them", war.kills_of(other)},
                            {"wager", war.wager},
                            {"until", war.until},
                            {"now", _owner.clock().unix_time()}});
    }
    Json offers = Json::array();
    for (const auto& [other, o] : read.war_offers) {
        offers.push_back(Json{{"guild", other}, {"goal", o.goal}, {"wager", o.wager}, {"days", o.days}});
    }
    const int level = guild_level_of(read.xp);
    const Json forts = _owner.realm().forts_of(g);
    Json info = Json::object();
    info["name"] = g;
    info["members"] = std::move(members);
    info["wars"] = std::move(wars);
    info["war_offers"] = std::move(offers);
    info["level"] = level;
    info["xp"] = read.xp;
    // With 5,000 experience the level is 1 + isqrt(1) = 2, so xp_cur is 4,000, xp_next is 16,000
    // and slots is 20 + 80 / 9 = 28.
    info["xp_next"] = guild_xp_for(level + 1);
    info["xp_cur"] = guild_xp_for(level);
    info["bank"] = read.bank;
    info["log"] = read.log;
    info["emblem"] = read.emblem;
    info["founding"] = read.founding;
    info["hq"] = read.hq;
    info["need"] = Net::GUILD_FOUND_MEMBERS;
    info["fortress"] = forts.is_array() && !forts.empty();
    info["forts"] = forts.is_array() ? forts : Json::array();
    info["slots"] = guild_slots(level);
    return info;
}

// Call this after the table and _index have changed. For each player in the world it looks the
// guild up again by name and, where the copy in the player's record is out of date, corrects it
// and calls _refresh_public. Members then get the new record with their rank, while those who just
// left go through _send_guild, which reads their guild afresh.
void GuildServer::_guild_changed(const std::string& guild) {
    // The guild's members are sent one record, made once and encoded once for each rank.
    std::map<std::string, std::vector<int>> members_by_rank;
    std::vector<int> others;
    for (auto& [peer, record] : _owner.players) {
        if (!record.in_world) {
            continue;
        }
        // Kept as a copy, because record.guild may be overwritten below and the old name is what
        // shows that a player left this guild.
        const std::string before = record.guild;
        std::string after = _guild_of(record.name);
        if (after != before) {
            record.guild = std::move(after);
            _owner._refresh_public(peer);
        }
        if (!guild.empty() && record.guild == guild && _table->contains(guild)) {
            members_by_rank[_rank(guild, record.name)].push_back(peer);
        } else if (before == guild || record.guild == guild) {
            others.push_back(peer);
        }
    }
    if (!members_by_rank.empty()) {
        Json info = _guild_info(guild, _table->get(guild));
        for (const auto& [rank, peers] : members_by_rank) {
            info["rank"] = rank;
            _owner.send_many(peers, protocol::GuildInfo{info});
        }
    }
    for (const int peer : others) {
        _send_guild(peer);
    }
}

// --- members

void GuildServer::_add_member(const std::string& guild, const std::string& name, const std::string& rank) {
    Json& record = _table->mut(guild);
    if (!record["members"].is_array()) {
        record["members"] = Json::array();
    }
    record["members"].push_back(Json{{"name", name}, {"rank", rank}});
    // The table and _index have to change together, since _guild_of reads just the latter. The
    // player's own copy of the name waits for _guild_changed.
    _index[name] = guild;
}

// Takes out all entries with that name. The player's own copy of the guild name stays until
// _guild_changed, which is why a broadcast after a removal still reaches the one removed.
void GuildServer::_remove_member(const std::string& guild, const std::string& name) {
    Json& members = _table->mut(guild)["members"];
    if (members.is_array()) {
        members.erase(std::remove_if(members.begin(), members.end(),
                                     [&](const Json& m) { return json_text(m, "name") == name; }),
                      members.end());
    }
    // A name listed in two guilds is indexed under one of them; removing it from the other must
    // leave that entry.
    if (const auto it = _index.find(name); it != _index.end() && it->second == guild) {
        _index.erase(it);
    }
}

// Moves a pending invite, the member entry, the leader's name and the index over to the new name.
// A connected player's record must already hold the new name, as _guild_changed looks guilds up by
// it and would find none for the old one.
void GuildServer::_guild_rename(const std::string& old_name, const std::string& new_name) {
    if (old_name.empty() || new_name.empty() || old_name == new_name) {
        return;
    }
    if (const auto it = _invites.find(old_name); it != _invites.end()) {
        _invites[new_name] = it->second;
        _invites.erase(old_name);
    }
    const std::string guild = _guild_of(old_name);
    if (guild.empty()) {
        return;
    }
    Json& record = _table->mut(guild);
    for (Json& member : record["members"]) {
        if (json_text(member, "name") == old_name) {
            member["name"] = new_name;
        }
    }
    if (json_text(record, "leader") == old_name) {
        record["leader"] = new_name;
    }
    _index.erase(old_name);
    _index[new_name] = guild;
    _guild_changed(guild);
}

// --- money

bool GuildServer::_pay(const std::string& acc, std::int64_t gold, const std::string& from, const std::string& text) {
    // Nothing to pay counts as paid, so callers can pass a remainder of 0 without a test.
    if (gold <= 0) {
        return true;
    }
    // False means the mailbox did not take the gold, and _withdraw then leaves the bank as it is.
    // The error line keeps the sum and the reason.
    if (acc.empty() || !_owner.eco()._mail(acc, Json::array(), gold, from, text)) {
        std::cerr << "GUILDAS " << gold << " de ouro (" << text << ") não chegaram ao correio de "
                  << (acc.empty() ? "?" : acc) << '\n';
        return false;
    }
    return true;
}

// Goes by the record's leader field, not the member list, so it still finds a leader who has just
// been removed as the last member and is owed the bank's gold.
std::string GuildServer::_leader_account(const std::string& guild) const {
    const Json* record = _table->find(guild);
    if (record == nullptr) {
        return "";
    }
    const auto it = _owner.name_owner.find(json_text(*record, "leader"));
    return it == _owner.name_owner.end() ? std::string() : it->second;
}

// Adds to the bank or changes nothing. A missing bank counts as 0, while one that is negative or
// not a whole number refuses the credit.
bool GuildServer::bank_credit(const std::string& guild, std::int64_t amount) {
    const Json* record = _table->find(guild);
    if (record == nullptr || amount < 0) {
        return false;
    }
    const auto bank_it = record->find("bank");
    const std::optional<std::int64_t> bank =
        bank_it == record->end() ? std::optional<std::int64_t>(0) : protocol::wire::whole(*bank_it);
    // Comparing with GOLD_MAX - amount avoids a sum that could overflow: with the bank 50 below
    // GOLD_MAX, 50 is accepted and 51 refused.
    if (!bank || *bank < 0 || *bank > protocol::GOLD_MAX - amount) {
        return false;
    }
    _table->mut(guild)["bank"] = *bank + amount;
    return true;
}

// Puts the new line first and copies old ones behind it until LOG_LINES is reached, so the oldest
// fall off the end. Times are UTC.
void GuildServer::log(const std::string& guild, const std::string& text) {
    if (!_table->contains(guild)) {
        return;
    }
    const DateTime now = utc_date(_owner.clock().unix_time());
    Json& record = _table->mut(guild);
    Json lines = Json::array({fmt("%02d-%02d %02d:%02d  ", now.month, now.day, now.hour, now.minute) + text});
    if (const auto old = record.find("log"); old != record.end() && old->is_array()) {
        for (const Json& line : *old) {
            if (lines.size() >= LOG_LINES) {
                break;
            }
            lines.push_back(line);
        }
    }
    record["log"] = std::move(lines);
}

// --- the actions

void GuildServer::c_guild(const protocol::GuildAction& call) {
    const int peer = _owner._sender();
    const PeerRecord* me = _owner._p(peer);
    if (me == nullptr || !me->in_world) {
        return;
    }
    // A copy, because _guild_changed may rewrite me->guild while the action still uses the name. A
    // guild missing from the table counts as none, which also empties the rank and so closes the
    // actions that need one.
    const std::string guild = _table->contains(me->guild) ? me->guild : std::string();
    const std::string rank = guild.empty() ? std::string() : _rank(guild, me->name);
    const std::string& action = call.action.value;
    const std::string& arg = call.arg.value;
    const std::int64_t num = call.num.value;
    if (action == "create") {
        _create(peer, arg);
    } else if (action == "invite") {
        _invite(peer, guild, rank, arg);
    } else if (action == "accept") {
        if (guild.empty()) {
            _accept(peer, arg);
        }
    } else if (action == "leave") {
        _leave(peer, guild);
    } else if (action == "kick") {
        _kick(peer, guild, rank, arg);
    } else if (action == "rank") {
        _set_rank(peer, guild, rank, arg, num);
    } else if (action == "info") {
        _send_guild(peer);
    } else if (action == "deposit") {
        _deposit(peer, guild, num);
    } else if (action == "withdraw") {
        _withdraw(peer, guild, rank, num);
    } else if (action == "xp") {
        _xp(guild, num);
    } else if (action == "emblem") {
        // _emblem and _hq do not check the rank themselves; it is settled here.
        if (rank == LEADER) {
            _emblem(guild, num);
        }
    } else if (action == "hq") {
        if (rank == LEADER) {
            _hq(peer, guild, arg);
        }
    } else if (action == "war") {
        _declare(peer, guild, rank, arg, num);
    } else if (action == "accept_war") {
        _accept_war(peer, guild, rank, arg, num);
    } else if (action == "refuse_war") {
        _refuse_war(guild, rank, arg);
    }
}

// Founding starts with one member, the leader, and the founding flag set. _accept clears the flag
// once enough have joined, and _tick_founding ends a guild that takes too long. The client pays on
// receiving GuildCreated, which hand_over carries.
void GuildServer::_create(int peer, const std::string& arg) {
    const PeerRecord& me = *_owner._p(peer);
    if (!me.guild.empty() && _table->contains(me.guild)) {
        _notice(peer, "Saia da sua guilda primeiro.");
        return;
    }
    if (me.level < Net::GUILD_LEVEL) {
        _notice(peer, fmt("Fundar guilda exige nível %d.", Net::GUILD_LEVEL));
        return;
    }
    // One line in every log: no control characters, and the cut counts characters.
    const std::string name(trim(utf8_cut(trim(remove_control_chars(arg)), NAME_CHARS)));
    if (utf8_length(name) < 3 || _table->contains(name) || _table->is_aside(name)) {
        _notice(peer, "Nome inválido ou já usado.");
        return;
    }
    GuildRecord record;
    record.leader = me.name;
    record.members.push_back({me.name, std::string(LEADER)});
    record.created = _owner._now();
    record.founding = true;
    record.emblem = -1;
    _table->mut(name) = GuildStore::to_json(record);
    // Set before _guild_changed below, which reads the founder's guild from it.
    _index[me.name] = name;
    _invites.erase(me.name);
    const std::string founder = me.name;
    _owner.hand_over(peer, protocol::GuildCreated{name}, nullptr, nullptr);
    _announce(fmt("%s começou a fundar a guilda %s: precisa de %d membros em 7 dias.", founder.c_str(), name.c_str(),
                  Net::GUILD_FOUND_MEMBERS));
    _guild_changed(name);
}

void GuildServer::_invite(int peer, const std::string& guild, const std::string& rank, const std::string& arg) {
    // This also turns away a sender with no guild, whose rank is empty, so the table look-up
    // further down has a guild to find.
    if (rank != LEADER && rank != VICE && rank != OFFICER) {
        _notice(peer, "Só líder, vice ou oficial convidam.");
        return;
    }
    const int target = _owner._peer_by_name(arg);
    if (target == 0) {
        _notice(peer, fmt("%s não está online.", arg.c_str()));
        return;
    }
    const PeerRecord& invited = *_owner._p(target);
    if (!invited.guild.empty() || !_guild_of(invited.name).empty()) {
        _notice(peer, fmt("%s já tem guilda.", arg.c_str()));
        return;
    }
    const Json& record = _table->get(guild);
    // Room is counted now and again in _accept, since others may join in between. At level 1 there
    // are 20 slots, so with 20 members the invite is refused.
    const int slots = guild_slots(guild_level_of(whole_or(record, "xp", 0)));
    if (static_cast<int>(_members(record).size()) >= slots) {
        _notice(peer,
                fmt("A guilda está cheia (%d vagas no nível atual). Suba o nível da guilda para abrir mais vagas.", slots));
        return;
    }
    _invites[invited.name] = guild;
    _owner.send(target, protocol::GuildInvite{guild, _owner._p(peer)->name});
    _notice(peer, fmt("Convite enviado para %s.", invited.name.c_str()));
}

// The guild named must be the one in the player's pending invite and must still exist; otherwise
// nothing is said. A full guild leaves the invite in place, so it can be tried again later.
void GuildServer::_accept(int peer, const std::string& arg) {
    const std::string name = _owner._p(peer)->name;
    const auto invite = _invites.find(name);
    if (invite == _invites.end() || invite->second != arg || !_table->contains(arg)) {
        return;
    }
    const Json& record = _table->get(arg);
    if (static_cast<int>(_members(record).size()) >= guild_slots(guild_level_of(whole_or(record, "xp", 0)))) {
        _notice(peer, fmt("A guilda %s está cheia.", arg.c_str()));
        return;
    }
    _invites.erase(invite);
    // Before the newcomer carries the guild, so that it does not hear of itself.
    _guild_broadcast(arg, fmt("%s entrou na guilda.", name.c_str()));
    _add_member(arg, name, std::string(MEMBER));
    const Json& now = _table->get(arg);
    const auto count = static_cast<int>(_members(now).size());
    if (json_bool(now, "founding") && count >= Net::GUILD_FOUND_MEMBERS) {
        _table->mut(arg)["founding"] = false;
        _announce(fmt("A guilda %s foi oficialmente fundada com %d membros!", arg.c_str(), count));
    }
    _guild_changed(arg);
}

void GuildServer::_leave(int peer, const std::string& guild) {
    if (guild.empty()) {
        return;
    }
    const std::string name = _owner._p(peer)->name;
    _guild_broadcast(guild, fmt("%s saiu da guilda.", name.c_str()));
    _remove_member(guild, name);
    const Json& record = _table->get(guild);
    if (_members(record).empty()) {
        _dissolve(guild);
        return;
    }
    if (json_text(record, "leader") == name) {
        Json& changed = _table->mut(guild);
        // The heir is the first entry left in the list, whatever its rank. The rank and the leader
        // field change together, as permissions read one and payments the other.
        Json& heir = changed["members"][0];
        heir["rank"] = LEADER;
        changed["leader"] = heir["name"];
    }
    _guild_changed(guild);
}

// A leader or vice may remove others, but not the leader nor themselves. The target is found in
// the table, so it need not be connected.
void GuildServer::_kick(int peer, const std::string& guild, const std::string& rank, const std::string& arg) {
    if (rank != LEADER && rank != VICE) {
        return;
    }
    const std::string target_rank = _rank(guild, arg);
    if (target_rank.empty() || target_rank == LEADER || arg == _owner._p(peer)->name) {
        return;
    }
    _remove_member(guild, arg);
    _guild_broadcast(guild, fmt("%s foi expulso da guilda.", arg.c_str()));
    _guild_changed(guild);
}

void GuildServer::_set_rank(int peer, const std::string& guild, const std::string& rank, const std::string& arg,
                            std::int64_t num) {
    if (rank != LEADER || arg == _owner._p(peer)->name || _rank(guild, arg).empty()) {
        return;
    }
    static constexpr std::array<std::string_view, 3> RANKS{VICE, OFFICER, MEMBER};
    // 1 is vice, 2 officer and 3 member, and other numbers are pulled to the nearest: 0 gives
    // vice, 9 gives member. The leader's rank is not in the list, so it cannot be handed out here.
    const std::string_view given = RANKS[static_cast<std::size_t>(std::clamp<std::int64_t>(num, 1, 3) - 1)];
    for (Json& member : _table->mut(guild)["members"]) {
        if (json_text(member, "name") == arg) {
            member["rank"] = given;
        }
    }
    _guild_changed(guild);
}

void GuildServer::_deposit(int peer, const std::string& guild, std::int64_t num) {
    const PeerRecord& me = *_owner._p(peer);
    if (num <= 0) {
        return;
    }
    // The client has paid all of it: what the bank does not take goes back.
    const std::int64_t amount = guild.empty() ? 0 : std::min(num, DEPOSIT_MAX);
    // Without a guild the amount is 0 and the full sum is mailed back. A deposit 200 above
    // DEPOSIT_MAX banks the maximum and returns 200.
    if (amount == 0 || !bank_credit(guild, amount)) {
        _pay(me.acc, num, "Banco da guilda", "Depósito devolvido.");
        return;
    }
    _pay(me.acc, num - amount, "Banco da guilda", "Depósito devolvido.");
    log(guild, fmt("%s depositou %lld", me.name.c_str(), ll(amount)));
    _guild_broadcast(guild, fmt("%s depositou %lld de ouro no banco da guilda.", me.name.c_str(), ll(amount)));
    _guild_changed(guild);
}

void GuildServer::_withdraw(int peer, const std::string& guild, const std::string& rank, std::int64_t num) {
    if (rank != LEADER && rank != VICE) {
        _notice(peer, "Só o líder e o vice sacam do banco da guilda.");
        return;
    }
    const PeerRecord& me = *_owner._p(peer);
    const std::int64_t bank = whole_or(_table->get(guild), "bank", 0);
    // Cut to what the bank holds: with 300 in it, asking 500 gives 300, and a negative request
    // gives 0 and ends quietly.
    const std::int64_t amount = std::clamp<std::int64_t>(num, 0, std::max<std::int64_t>(bank, 0));
    if (amount == 0) {
        return;
    }
    // The bank shrinks only by what the mailbox took.
    if (!_pay(me.acc, amount, "Banco da guilda", fmt("Saque do banco de %s.", guild.c_str()))) {
        _notice(peer, "O correio recusou o saque; o ouro continua no banco.");
        return;
    }
    _table->mut(guild)["bank"] = bank - amount;
    log(guild, fmt("%s sacou %lld", me.name.c_str(), ll(amount)));
    _guild_broadcast(guild, fmt("%s sacou %lld de ouro do banco (chega pelo correio).", me.name.c_str(), ll(amount)));
    _guild_changed(guild);
}

void GuildServer::_xp(const std::string& guild, std::int64_t num) {
    if (guild.empty() || json_bool(_table->get(guild), "founding")) {
        return;
    }
    const Json& record = _table->get(guild);
    const std::int64_t before = whole_or(record, "level", guild_level_of(whole_or(record, "xp", 0)));
    // Both parts are clamped before adding, so the total stays within GOLD_MAX. Going from 3,900
    // to 4,100 crosses 4,000 and lifts level 1 to 2.
    const std::int64_t xp = std::clamp<std::int64_t>(whole_or(record, "xp", 0), 0, protocol::GOLD_MAX - XP_MAX) +
                            std::clamp<std::int64_t>(num, 0, XP_MAX);
    const int level = guild_level_of(xp);
    Json& changed = _table->mut(guild);
    changed["xp"] = xp;
    changed["level"] = level;
    // Without a new level nothing is sent: members see the added experience with the next record.
    if (level > before) {
        _guild_broadcast(guild, fmt("A guilda subiu para o nível %d! Bônus de XP para todos: +%d%%.", level, level));
        _guild_changed(guild);
    }
}

void GuildServer::_emblem(const std::string& guild, std::int64_t num) {
    _table->mut(guild)["emblem"] = std::clamp<std::int64_t>(num, 0, 255);
    _guild_changed(guild);
    // _guild_changed refreshes just the players whose guild name changed, so a new emblem needs
    // this pass over the members.
    for (const int member : _connected_of(guild)) {
        _owner._refresh_public(member);
    }
}

void GuildServer::_hq(int peer, const std::string& guild, const std::string& arg) {
    if (guild_level_of(whole_or(_table->get(guild), "xp", 0)) < Net::GUILD_HQ_LEVEL) {
        _notice(peer, fmt("A sede exige guilda nível %d.", Net::GUILD_HQ_LEVEL));
        return;
    }
    // An empty `arg` gives the headquarters up and needs no house; the level test above still
    // applies.
    if (!arg.empty() && arg != _owner.eco()._owned_by(_owner._p(peer)->acc)) {
        _notice(peer, "Alugue a casa primeiro (tecla H) para torná-la a sede.");
        return;
    }
    _table->mut(guild)["hq"] = arg;
    _guild_broadcast(guild, arg.empty() ? std::string("A guilda não tem mais sede.")
                                        : fmt("A casa %s agora é a sede da guilda: todos os membros podem entrar.",
                                              arg.c_str()));
    _owner.eco()._broadcast_houses();
    _guild_changed(guild);
}

// --- the end of a guild

void GuildServer::_dissolve(const std::string& guild) {
    const std::string leader_acc = _leader_account(guild);
    const std::int64_t bank = whole_or(_table->get(guild), "bank", 0);
    _pay(leader_acc, bank, "Banco da guilda", fmt("A guilda %s foi desfeita: saldo do banco.", guild.c_str()));
    _table->mut(guild)["bank"] = 0;
    // Its wars are lost, so the other side's stake and its own are paid as prizes.
    std::vector<std::string> enemies;
    // The names are copied out first, so that ending a war cannot disturb the list being walked.
    for (const auto& [other, war] : json_object(_table->get(guild), "wars").items()) {
        enemies.push_back(other);
    }
    for (const std::string& other : enemies) {
        if (_table->contains(other) && json_object(_table->get(other), "wars").contains(guild)) {
            _end_war(other, guild);
        }
    }
    // Offers it made go back to it; offers it received are refused.
    std::vector<std::string> offered;
    // An offer is stored with the guild that received it, so finding the ones this guild made
    // takes a walk over the whole table.
    for (const auto& [other, record] : *_table) {
        if (other != guild && json_object(record, "war_offers").contains(guild)) {
            offered.push_back(other);
        }
    }
    for (const std::string& other : offered) {
        const GuildStore::WarOffer offer = GuildStore::offer_of(json_object(_table->get(other), "war_offers")[guild]);
        _pay(leader_acc, offer.wager, "Guerra", "Aposta devolvida.");
        _table->mut(other)["war_offers"].erase(guild);
        _guild_changed(other);
    }
    std::vector<std::string> received;
    for (const auto& [other, offer] : json_object(_table->get(guild), "war_offers").items()) {
        received.push_back(other);
    }
    for (const std::string& other : received) {
        _refuse_war(guild, std::string(LEADER), other);
    }
    // The index entries and invites go before the record does. _guild_changed then finds no guild
    // for the former members, clears their copies and sends them the empty record.
    for (const Json& member : _members(_table->get(guild))) {
        _index.erase(json_text(member, "name"));
    }
    for (auto it = _invites.begin(); it != _invites.end();) {
        it = it->second == guild ? _invites.erase(it) : std::next(it);
    }
    _table->erase(guild);
    _guild_changed(guild);
}

void GuildServer::_tick_founding() {
    const double now = _owner._now();
    std::vector<std::string> expired;
    for (const auto& [guild, record] : *_table) {
        // A record with no creation time falls back to `now`, which makes its age 0, so it does
        // not expire.
        if (json_bool(record, "founding") && now - json_real(record, "created", now) > FOUNDING_SECONDS) {
            expired.push_back(guild);
        }
    }
    // Dissolving erases from the table, so it waits until the walk over it is done. The message
    // goes out first, while the players' records still name the guild.
    for (const std::string& guild : expired) {
        _guild_broadcast(guild, fmt("A guilda não juntou %d membros em 7 dias e foi desfeita.", Net::GUILD_FOUND_MEMBERS));
        _dissolve(guild);
    }
}

}  // namespace quelmar
