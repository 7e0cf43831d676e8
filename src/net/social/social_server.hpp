#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/social/social_calls.hpp"

namespace quelmar {

class Net;
struct PeerRecord;

// The social calls' server half: chat, marks and deaths, trades, duels, parties, friends, rift records.
class SocialServer {
public:
    explicit SocialServer(Net& owner) : _owner(owner) {}
    SocialServer(const SocialServer&) = delete;
    SocialServer& operator=(const SocialServer&) = delete;

    void register_calls();
    // The marks on the 30-s tick, the parties on the 2-s one; once, when the server starts.
    void start_ticks();

    // --- chat, marks, fights and duels
    static constexpr std::size_t CHAT_CHARS = 200;
    static constexpr int LOCAL_X = 10;  // a "local" line's reach, on the speaker's floor
    static constexpr int LOCAL_Y = 8;
    static constexpr int HIT_RANGE = 8;
    static constexpr double SELF_DEFENCE = 60.0;  // a hit this recent justifies hitting back
    static constexpr double WHITE_TIME = 60.0;
    static constexpr double DAY = 86400.0;
    static constexpr double WEEK = 604800.0;
    static constexpr double RED_TIME = WEEK;
    static constexpr double BLACK_TIME = 2592000.0;
    // Whether a character name would pass for the game masters' label ("[GM", any case).
    static bool fakes_gm_label(std::string_view name);
    // The account's mark: its stored red (2) or black (3) while it lasts, else 0.
    int _skull_of(const std::string& acc) const;
    bool _at_war(const PeerRecord& a, const PeerRecord& b) const;
    // Why a may not hit b, "" when it may.
    std::string _can_attack(int a, int b) const;
    bool _justified(int a, int b) const;
    void _tick_skulls();
    // A departing peer's duel ends, its challenges go and its hits are forgotten.
    void duel_left(int peer);
    void forget_hits(int peer);

    // A hit the server relayed, kept so that a death can name only a killer who struck.
    struct Hit {
        double at = 0.0;
        std::uint64_t id = 0;
    };
    // What became of every hit recorded: each is in the table, consumed by one death, replaced by
    // a newer hit of the same pair, or dropped (stale, or a side left).
    struct HitBooks {
        std::uint64_t recorded = 0;
        std::uint64_t consumed = 0;
        std::uint64_t replaced = 0;
        std::uint64_t dropped = 0;
    };
    bool hit_books_balance() const;

    std::map<int, int> duels;         // peer -> its opponent, written for both
    std::map<int, int> duel_invites;  // challenged peer -> challenger
    std::map<std::pair<int, int>, Hit> hits;  // (attacker, victim) -> the latest hit relayed
    HitBooks hit_books;

    // --- parties and trades (the party and trade half fills these)
    int _party_of(int peer) const;
    // The members of a party in joining order; none for a party that is gone.
    std::vector<int> _party_members(int id) const;
    void _party_leave(int peer);
    int _trade_of(int peer) const;
    void _trade_cancel(int id, const std::string& why);

private:
    // How a hit between two players may land, when it may.
    enum class Fight { REFUSED, OPEN, DUEL, ARENA, SIEGE, WAR };
    struct Verdict {
        Fight fight = Fight::REFUSED;
        std::string why;
    };

    // --- chat, marks, fights and duels
    void _register_chat();
    void _register_fights();
    void _register_duels();
    void c_chat(const protocol::Chat& call);
    void c_attack(const protocol::Attack& call);
    void c_hurt(const protocol::Hurt& call);
    void c_died(const protocol::Died& call);
    void c_duel(const protocol::DuelAction& call);
    Verdict _verdict(int a, int b) const;
    // The shown mark: the record's red or black, else white while it lasts.
    int _shown_mark(const PeerRecord& r) const;
    void _record_hit(int attacker, int victim);
    // Takes the hit from killer on victim of the last 60 s; false when there is none.
    bool _take_hit(int killer, int victim);
    void _drop_stale_hits();
    void _count_unjust_kill(int killer);
    void _notice(int peer, const std::string& text);

    Net& _owner;
    bool _ticks_started = false;
};

}  // namespace quelmar
