#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "data/furniture.hpp"
#include "data/houses.hpp"
#include "engine/json_util.hpp"
#include "engine/tile_pos.hpp"
#include "net/core/record_table.hpp"
#include "net/economy/economy_calls.hpp"
#include "net/economy/market_book.hpp"
#include "net/realm/realm.hpp"

namespace quelmar {

class Economy;
class Net;
struct PeerRecord;

// The economy's server half: its calls from clients, its state and its files. Mail, market,
// houses, furniture and the arena each have a file of their own; every good that leaves the
// server's hands is a parcel posted by `_mail` or a hand-over that stays on the books until the
// client's save acknowledges it.
class EconomyServer {
public:
    static constexpr double DAY = 86400.0;
    static constexpr double RENT_SECONDS = Houses::RENT_DAYS * DAY;
    static constexpr int HISTORY_DAYS = 30;
    static constexpr std::size_t VIEW_ORDERS = 12;
    // Orders of one account a view lists, in book order.
    static constexpr std::size_t MINE_MAX = 2000;
    // The mail window's fee, taken by the client: the server only tallies it.
    static constexpr std::int64_t MAIL_FEE = 10;
    // Guests of one house, and the length of a guest's name: with every house furnished to its
    // limit, the public table still fits one call (see the house table's test).
    static constexpr std::size_t GUESTS_MAX = 8;
    static constexpr std::size_t GUEST_NAME_MAX = 24;
    static constexpr int SEASON_WEEKS = 8;
    static constexpr double SEASON_SECONDS = SEASON_WEEKS * 7 * DAY;
    static constexpr int K = 32;
    static constexpr std::int64_t START_RATING = 1000;
    static constexpr std::size_t TOP_MAX = 10;
    struct League {
        std::int64_t minimum;
        const char* name;
    };
    static constexpr League LEAGUES[] = {
        {0, "Bronze"}, {1100, "Prata"}, {1250, "Ouro"}, {1400, "Platina"}, {1600, "Lenda"}};

    // What honest windows and the server took out of the game since the start: the mail fees
    // the windows took, accepted rents, and market tax that no guild took.
    struct Sinks {
        std::int64_t fees = 0;
        std::int64_t rents = 0;
        std::int64_t taxes = 0;
        std::int64_t gold() const { return fees + rents + taxes; }
    };
    using TaxQuery = std::function<MarketTax(const std::string& town)>;

    // A house record as houses.json holds it, of the right kinds throughout.
    static bool is_house_record(const Json& record);

    explicit EconomyServer(Economy& owner);
    EconomyServer(const EconomyServer&) = delete;
    EconomyServer& operator=(const EconomyServer&) = delete;

    void register_calls();

    // --- the frame's hooks
    // Reads market.json and houses.json: "" or why the start cannot go on.
    std::string server_start();
    void persist();
    void peer_left(int peer);
    void tick_houses();
    // The parcel count, then the house table, to a player who enters the world.
    void send_mail_count(int peer);
    const Sinks& sinks() const { return _sinks; }
    // The sinks as the last persistence point wrote them.
    const Sinks& persisted_sinks() const { return _persisted_sinks; }

    // --- mail
    // Posts one parcel with the time now and tells every logged-in peer of the account its new
    // count; false, and nothing posted, for an account that does not exist. More goods than one
    // parcel holds go in several, the gold with the first.
    bool _mail(const std::string& acc, const Json& items, std::int64_t gold, const std::string& from,
               const std::string& text);
    // Parcels a collect would hand out now: neither handed out and unacknowledged, nor damaged.
    std::size_t waiting(const std::string& acc) const;

    // --- market
    const MarketBook& market() const { return _market; }
    MarketBook& market() { return _market; }
    // Tests give the tax of their own towns; the realm answers otherwise.
    void set_tax_query(TaxQuery query) { _tax_query = std::move(query); }
    std::int64_t _avg(const std::string& item) const { return _market.average(item); }
    std::string _city_of(const TilePos& tile) const;
    Json _market_view(const std::string& acc, const std::string& item) const;

    // --- houses
    const RecordTable& houses() const { return _houses; }
    RecordTable& houses() { return _houses; }
    // The first house of the catalogue that the account rents with its rent paid ahead.
    std::string _owned_by(const std::string& acc) const;
    // The public table goes to every player in the world at the end of this frame, once.
    void _broadcast_houses();
    Json _houses_public() const;
    // The server's map under a house, as its own tiles hold it.
    BaseTiles _base(const HouseDef& house) const;

    // --- arena
    std::int64_t season() const;
    static std::string league(std::int64_t rating);
    TilePos arena_pos(int side) const;
    // The account's rating of this season, made anew (and stored) when it is of another.
    Json _rating(const std::string& acc);
    // The winner's gain over the loser: 32 x (1 - E), rounded half away from zero.
    static std::int64_t elo_delta(std::int64_t winner, std::int64_t loser);
    // Settles a ranked match that the loser lost to the winner; false when it was none.
    bool duel_finished(int loser, int winner);
    const std::vector<int>& arena_queue() const { return _queue; }
    bool in_match(int peer) const { return _matches.contains(peer); }

private:
    struct Match {
        int other = 0;
        TilePos back;
    };
    // What a chest or furniture hand-over or a collect holds: the parcels marked with it.
    using Mark = std::uint64_t;
    static constexpr Mark FREE = 0;
    static constexpr Mark DAMAGED = ~Mark{0};

    Net& _net() const;
    // The sender when it has a record and is in the world.
    const PeerRecord* _in_world(int peer) const;
    void _notice(int peer, const std::string& text);
    // "" when every good is a known item of known bonuses (and, for a chest, no quest item).
    static std::string _goods_refusal(const Json& items, bool chest);
    static std::string _name_of(const std::string& key);

    // mail
    void c_mail(const protocol::MailAction& call);
    std::vector<Mark>& _marks_of(const std::string& acc);
    void _post(const std::string& acc, Json parcel, Mark mark);
    void _send_count(const std::string& acc);
    void _collect(int peer, const std::string& acc);
    void _list(int peer, const std::string& acc);
    // Goods handed to a peer by s_chest_take, held as a parcel of its own until acknowledged;
    // a peer that leaves first finds them in its mailbox.
    void _hand_over_goods(int peer, const std::string& acc, Json items);
    void _acknowledged(const std::string& acc, Mark mark);
    void _unmark(const std::string& acc, Mark mark);
    std::string _recipient(const std::string& to) const;

    // market
    void c_market(const protocol::MarketAction& call);
    void _place(int peer, const PeerRecord& sender, const protocol::MarketAction& call);
    void _fill(std::int64_t id);
    void _cancel(const PeerRecord& sender, std::int64_t id);
    void _send_market(int peer, const std::string& item);
    MarketTax _tax(const std::string& town) const;

    // houses
    void c_house(const protocol::HouseAction& call);
    bool _mine(const std::string& id, const std::string& acc) const;
    void _rent(int peer, const PeerRecord& sender, const HouseDef& house);
    void _deposit(int peer, const PeerRecord& sender, const HouseDef& house, const Json& items);
    void _withdraw(int peer, const PeerRecord& sender, const HouseDef& house, const std::string& arg);
    void _send_chest(int peer, const std::string& id);
    // Chest entries and one [key, 1] per placed piece, as the goods of a parcel.
    static Json _contents(const Json& record);
    void _flush_houses();
    std::string _tenant_name(const Json& record) const;

    // furniture
    void _furnish(int peer, const PeerRecord& sender, const HouseDef& house, const protocol::HouseAction& call);
    void _place_piece(int peer, const PeerRecord& sender, const HouseDef& house, const std::string& arg);
    void _give_piece(int peer, const std::string& acc, const std::string& key);
    const SpriteFlags& _flags() const;

    // arena
    void c_arena(const protocol::ArenaAction& call);
    void _try_match();
    Json _arena_info(const std::string& acc, int peer);
    void _rank(const std::string& acc, const Json& rating);
    std::string _display_name(const std::string& acc) const;
    // `gone` is a peer leaving now: it is settled but told nothing.
    void _settle(int loser, int winner, int gone = 0);
    // The duel table of the social service, and its rift rankings.
    bool _in_duel(int peer) const;
    void _pair_duel(int a, int b);
    Json _rift_top() const;
    Json _rift_guild_top() const;

    Economy& _owner;
    bool _ticks_started = false;
    Sinks _sinks;
    Sinks _persisted_sinks;

    std::unordered_map<std::string, std::vector<Mark>> _marks;
    Mark _next_mark = 1;

    MarketBook _market;
    TaxQuery _tax_query;

    RecordTable _houses;
    bool _houses_changed = false;

    std::vector<int> _queue;
    std::map<int, Match> _matches;
    // This season's players with a game, highest rating first, ties by name.
    std::set<std::tuple<std::int64_t, std::string, std::string>> _ranked;  // (-elo, name, acc)
    std::unordered_map<std::string, std::tuple<std::int64_t, std::string, std::string>> _rank_of;
    std::int64_t _ranked_season = -1;
};

}  // namespace quelmar
