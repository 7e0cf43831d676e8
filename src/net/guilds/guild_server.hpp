#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/json_util.hpp"

namespace quelmar {

class Net;
class RecordTable;

namespace protocol {
struct GuildAction;
struct Wager;
}  // namespace protocol

// A declaration's number, days x 1000 + goal, read: 5 to 500 kills in 1 to 14 days (0 days: 7).
struct WarTerms {
    std::int64_t goal;
    std::int64_t days;
};
WarTerms war_terms(std::int64_t num);

// The guilds' server half: founding, ranks, bank and wars.
class GuildServer {
public:
    // Lines a guild's log keeps, newest first.
    static constexpr std::size_t LOG_LINES = 20;
    static constexpr std::size_t NAME_CHARS = 24;
    static constexpr double FOUNDING_SECONDS = 7 * 86400.0;
    static constexpr std::int64_t DEPOSIT_MAX = 100'000'000;
    static constexpr std::int64_t WAGER_MAX = 100'000'000;
    static constexpr std::int64_t XP_MAX = 5000;

    explicit GuildServer(Net& owner) : _owner(owner) {}
    GuildServer(const GuildServer&) = delete;
    GuildServer& operator=(const GuildServer&) = delete;

    void register_calls();
    void start_ticks();
    // The name index, made afresh from the table (after it was read whole).
    void reindex();

    // --- what the frame and the other services call
    // The first guild whose members hold exactly that name, "" for none.
    std::string _guild_of(const std::string& name) const;
    // The member's rank in the guild, "" when it is not one.
    std::string _rank(const std::string& guild, const std::string& name) const;
    void _send_guild(int peer);
    // After every change of a guild: the in-world players' records follow the table, and
    // whoever was or is a member is sent the guild anew.
    void _guild_changed(const std::string& guild);
    void _guild_broadcast(const std::string& guild, const std::string& text);
    // A hero renamed: the member keeps its seat, rank and place.
    void _guild_rename(const std::string& old_name, const std::string& new_name);
    // A judged kill between two guilds at war: the war's score.
    void _war_kill(int killer, int victim);
    // The frame's departure: a pending wager goes back before the record goes.
    void peer_left(int peer);
    // Throw-away guilds on a scratch table; prints the line the test looks for.
    void _war_selftest();

    // The bank of an existing guild grows by `amount` (0 or more) while it stays within
    // GOLD_MAX; says whether it did. A bank that is not a whole number takes nothing.
    bool bank_credit(const std::string& guild, std::int64_t amount);
    // "MM-DD HH:MM  text" in UTC at the front of the guild's log, which keeps its newest lines.
    void log(const std::string& guild, const std::string& text);

    // Gold the guilds hold for players: pending wagers (banks and stakes are in the table).
    std::int64_t pending_total() const;
    std::int64_t pending_of(int peer) const;

    void _tick_founding();
    void _tick_wars();

private:
    struct Pending {
        std::string acc;
        std::int64_t gold = 0;
    };

    void c_guild(const protocol::GuildAction& call);
    void c_wager(const protocol::Wager& call);

    void _create(int peer, const std::string& arg);
    void _invite(int peer, const std::string& guild, const std::string& rank, const std::string& arg);
    void _accept(int peer, const std::string& arg);
    void _leave(int peer, const std::string& guild);
    void _kick(int peer, const std::string& guild, const std::string& rank, const std::string& arg);
    void _set_rank(int peer, const std::string& guild, const std::string& rank, const std::string& arg, std::int64_t num);
    void _deposit(int peer, const std::string& guild, std::int64_t num);
    void _withdraw(int peer, const std::string& guild, const std::string& rank, std::int64_t num);
    void _xp(const std::string& guild, std::int64_t num);
    void _emblem(const std::string& guild, std::int64_t num);
    void _hq(int peer, const std::string& guild, const std::string& arg);
    void _declare(int peer, const std::string& guild, const std::string& rank, const std::string& arg, std::int64_t num);
    void _accept_war(int peer, const std::string& guild, const std::string& rank, const std::string& arg,
                     std::int64_t num);
    void _refuse_war(const std::string& guild, const std::string& rank, const std::string& arg);

    // What the members window shows of the guild, less the receiver's own "rank".
    Json _guild_info(const std::string& name, const Json& guild) const;
    // Members in joining order, each {"name", "rank"}.
    static const Json& _members(const Json& guild);
    void _add_member(const std::string& guild, const std::string& name, const std::string& rank);
    void _remove_member(const std::string& guild, const std::string& name);
    // The guild goes with everything the server held for it, each sum back by mail.
    void _dissolve(const std::string& guild);
    void _end_war(const std::string& winner, const std::string& loser);
    void _refund_wager(int peer);
    // Takes the peer's pending wager: the amount, cleared on the books.
    std::int64_t _take_pending(int peer);
    // A parcel of gold to an account; false when it was not posted (and nothing left).
    bool _pay(const std::string& acc, std::int64_t gold, const std::string& from, const std::string& text);
    // The account of the guild's present leader, "" when the server does not know it.
    std::string _leader_account(const std::string& guild) const;
    void _notice(int peer, const std::string& text);
    void _announce(const std::string& text);
    std::vector<int> _connected_of(const std::string& guild) const;

    Net& _owner;
    // The guilds in play: the frame's table, or a scratch one for the self-test.
    RecordTable* _table = nullptr;
    std::unordered_map<std::string, std::string> _index;  // character name -> guild
    std::map<std::string, std::string> _invites;           // invited character -> guild
    std::map<int, Pending> _pending;
    bool _ticks_started = false;
};

}  // namespace quelmar
