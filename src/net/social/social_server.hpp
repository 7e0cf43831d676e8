#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/json_util.hpp"
#include "engine/tile_pos.hpp"

namespace quelmar {

class Net;
struct PeerRecord;

namespace protocol {
struct PartyAction;
struct PartyXpShare;
struct FriendsQuery;
struct TradeAction;
struct RiftRecord;
}  // namespace protocol

// The social calls' server half: chat, marks and deaths, trades, duels, parties, friends, rift records.
class SocialServer {
public:
    explicit SocialServer(Net& owner) : _owner(owner) {}
    SocialServer(const SocialServer&) = delete;
    SocialServer& operator=(const SocialServer&) = delete;

    void register_calls();
    // The parties on the 2-s tick; once, when the server starts.
    void start_ticks();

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
