#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/json_util.hpp"

namespace quelmar {

// One open order of the market.
struct MarketOrder {
    std::int64_t id = 0;
    bool sell = true;
    std::string item;
    std::int64_t count = 0;  // units still open
    std::int64_t price = 0;  // gold per unit
    std::string acc;
    std::string name;
    double t = 0.0;
    std::string city;

    // The order as "market.json" holds it; nothing when the record is not a whole order.
    static std::optional<MarketOrder> from_json(const Json& record);
    Json to_json() const;
    // Its compact JSON text, keys sorted, as the file holds it.
    std::string text() const;
};

// One trade of an item's price history.
struct MarketTrade {
    double t = 0.0;
    std::int64_t price = 0;
    std::int64_t count = 0;
};

// The market's order books and price history, with what "market.json" needs. Orders are indexed
// by item, side and price, by account and by id, so that matching, a view, an account's orders
// and a cancel cost what they touch, not the book's size. The orders live in chunks shared with
// the snapshots of persistence points: a snapshot copies a few hundred pointers, and a chunk
// still being written is copied before it changes. Main loop only.
class MarketBook {
public:
    MarketBook();

    // Replaces the book with the content of "market.json". "" or why the file is damaged; a
    // damaged order is set aside (named in *aside), kept out of play and written back as read.
    std::string load(const Json& market, std::vector<std::string>* aside = nullptr);
    void clear();

    std::int64_t seq() const { return _seq; }
    std::int64_t next_id() { return ++_seq; }

    std::size_t size() const { return _size; }
    const MarketOrder* find(std::int64_t id) const;
    void add(MarketOrder order);
    // The open count changes; the order stays indexed until `remove`.
    void set_count(std::int64_t id, std::int64_t count);
    void remove(std::int64_t id);

    // The item's orders of one side, best price first (cheapest sells, dearest buys; the older
    // first at one price), as (price, id) until `f` returns false. `f` may change counts.
    void walk(const std::string& item, bool sells, const std::function<bool(std::int64_t, std::int64_t)>& f) const;
    // The first `n` ids of that walk.
    std::vector<std::int64_t> best(const std::string& item, bool sells, std::size_t n) const;
    // An account's order ids in book order, at most `n`.
    std::vector<std::int64_t> of_account(const std::string& acc, std::size_t n) const;
    // Items with an order, in the order of each one's first order in the book.
    std::vector<std::string> listed() const;

    // A trade joins the item's history, which then keeps only trades later than `since`.
    void record_trade(const std::string& item, const MarketTrade& trade, double since);
    // The item's average trade price over its stored trades, cut to a whole number; 0 without.
    std::int64_t average(const std::string& item) const;
    std::size_t trades(const std::string& item) const;

    // Every order in book order, then every stored trade with its item.
    void for_each_order(const std::function<void(const MarketOrder&)>& f) const;
    void for_each_trade(const std::function<void(const std::string&, const MarketTrade&)>& f) const;

    // The file's text as the book stands now, made later on another thread.
    std::function<std::string()> snapshot() const;

private:
    static constexpr std::int64_t CHUNK = 256;
    using Chunk = std::vector<MarketOrder>;  // sorted by id
    struct ItemBook {
        std::set<std::pair<std::int64_t, std::int64_t>> sells;  // (price, id)
        std::set<std::pair<std::int64_t, std::int64_t>> buys;   // (-price, id)
        std::set<std::int64_t> ids;
    };
    struct History {
        std::shared_ptr<std::vector<MarketTrade>> trades = std::make_shared<std::vector<MarketTrade>>();
        __int128 gold = 0;   // sum of price x count
        __int128 count = 0;  // sum of counts
    };

    MarketOrder* _mut(std::int64_t id);
    void _index(const MarketOrder& order);
    void _unindex(const MarketOrder& order);

    std::int64_t _seq = 0;
    std::size_t _size = 0;
    std::map<std::int64_t, std::shared_ptr<Chunk>> _chunks;  // id / CHUNK -> its orders
    std::unordered_map<std::string, ItemBook> _items;
    std::unordered_map<std::string, std::set<std::int64_t>> _by_acc;
    std::set<std::pair<std::int64_t, std::string>> _listed;  // (first id, item)
    std::map<std::string, History> _history;
    std::shared_ptr<const std::vector<std::string>> _aside = std::make_shared<const std::vector<std::string>>();
};

}  // namespace quelmar
