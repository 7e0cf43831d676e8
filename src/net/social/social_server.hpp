#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json_util.hpp"
#include "engine/tile_pos.hpp"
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

    // --- parties, friends, trades and rift records
    static constexpr std::size_t FRIENDS_ASKED = 100;
    static constexpr std::int64_t PARTY_XP_MAX = 5'000'000;
    static constexpr std::size_t TRADE_ITEMS = 12;
    static constexpr std::int64_t TRADE_COUNT_MAX = 9999;
    static constexpr int TRADE_REACH = 2;
    static constexpr int RIFT_FLOOR_MAX = 500;
    static constexpr std::size_t RIFT_BOARD = 10;

    // A party lives only in memory: its leader, its members in joining order (the founder
    // first), "dano" or "rodizio", and the round-robin counter.
    struct PartyRecord {
        int leader = 0;
        std::vector<int> members;
        std::string loot = "dano";
        std::int64_t turn = 0;
    };
    struct TradeOffer {
        Json items = Json::array();
        std::int64_t gold = 0;
    };
    // Side 0 asked ("a"), side 1 accepted ("b"). The revision rises with every offer, so a
    // confirmation names the offers its sender saw.
    struct TradeRecord {
        std::array<int, 2> peers{};
        std::array<TradeOffer, 2> offer{};
        std::array<bool, 2> ok{};
        int rev = 0;
    };

    std::map<int, PartyRecord> parties;
    std::map<int, int> party_invites;  // invited peer -> party id
    std::map<int, TradeRecord> trades;
    int _trade_seq = 0;

    // Called by the frame as well: the departure leaves the party and cancels the trades.
    int _party_of(int peer) const;
    // The members of a party in joining order; none for a party that is gone.
    std::vector<int> _party_members(int id) const;
    void _party_send(int id);
    void _party_leave(int peer);
    void _tick_parties();
    int party_loot_owner(int top, const TilePos& tile);
    int _trade_of(int peer) const;
    void _trade_send(int id);
    void _trade_cancel(int id, const std::string& why);
    Json rift_top() const;
    Json rift_guild_top() const;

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

    // --- parties, friends, trades and rift records
    void _register_parties();
    void _register_trades();
    void _register_rift();

    void c_party(const protocol::PartyAction& call);
    void c_party_xp(const protocol::PartyXpShare& call);
    void c_friends(const protocol::FriendsQuery& call);
    void c_trade(const protocol::TradeAction& call);
    void c_rift(const protocol::RiftRecord& call);

    void _party_invite(int sender, const PeerRecord& me, int other);
    void _party_accept(int sender, const PeerRecord& me);
    void _party_loot(int sender);
    void _party_kick(int sender, int other);
    // The members of a party that still have a record and a standing connection.
    std::vector<int> _party_listeners(const PartyRecord& party) const;
    void _party_line(const PartyRecord& party, const std::string& text);
    Json _party_info(const PartyRecord& party) const;

    void _trade_request(int sender, const PeerRecord& me, int other);
    void _trade_accept(int sender, int other);
    void _trade_offer(int sender, const PeerRecord& me, const protocol::TradeAction& call);
    void _trade_confirm(int sender, int rev);
    Json _trade_state(const TradeRecord& trade, int side) const;

    void _notice(int peer, const std::string& text);

    Net& _owner;
    bool _ticks_started = false;
    int _party_seq = 0;
};

}  // namespace quelmar
