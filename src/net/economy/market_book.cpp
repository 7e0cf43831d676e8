/*
 * Keeps the market's open orders and price history in memory, reads them from JSON and writes them
 * back as text. Orders are stored by id in shared chunks, and separate indexes by item, side,
 * price and account hold only ids, so add and remove must update the chunks and the indexes
 * together. A snapshot shares the chunks and trade lists instead of copying them, and each change
 * to one goes through owned, which first makes a private copy if a snapshot still holds it.
 * Running totals next to each item's trades give the average without a pass over the list.
 */
#include "net/economy/market_book.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "net/core/kinds.hpp"

namespace quelmar {

namespace {

using protocol::wire::whole;

// Both bounds are inclusive. A missing key, a value that is not whole and one out of range all
// give nothing.
std::optional<std::int64_t> whole_in(const Json& record, const char* key, std::int64_t lo, std::int64_t hi) {
    const auto it = record.find(key);
    if (it == record.end()) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> n = whole(*it);
    return n && *n >= lo && *n <= hi ? n : std::nullopt;
}

// The pointer leads into the record itself and is valid only while that record lives unchanged.
const std::string* text_of(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// Going through the JSON writer escapes quotes and control characters in names and keys.
std::string quoted(const std::string& text) { return to_compact_json(Json(text)); }

std::string number_text(double value) { return to_compact_json(Json(value)); }

// A chunk that a snapshot still holds is copied before it changes; once the writer lets go of
// it, what the writer read happens before what we write.
template <typename T>
T& owned(std::shared_ptr<T>& shared) {
    // A count of 1 cannot rise behind our back, since new holders come from snapshot() on the main
    // loop. If a writer lets go just after the test, the only cost is a copy that was not needed.
    if (shared.use_count() > 1) {
        shared = std::make_shared<T>(*shared);
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    return *shared;
}

}  // namespace

// All fields are read first and judged in one condition, so an order is either built whole or not
// at all. Numbers outside their range are refused, not clamped.
std::optional<MarketOrder> MarketOrder::from_json(const Json& record) {
    if (!record.is_object()) {
        return std::nullopt;
    }
    MarketOrder order;
    const auto id = whole_in(record, "id", 1, protocol::GOLD_MAX);
    const std::string* type = text_of(record, "type");
    const std::string* item = text_of(record, "item");
    const auto count = whole_in(record, "count", 1, protocol::COUNT_MAX);
    const auto price = whole_in(record, "price", 1, protocol::GOLD_MAX);
    const std::string* acc = text_of(record, "acc");
    const std::string* name = text_of(record, "name");
    const std::string* city = text_of(record, "city");
    const auto t = record.find("t");
    // The time must be finite because JSON has no way to write infinity or NaN.
    if (!id || type == nullptr || (*type != "sell" && *type != "buy") || item == nullptr || item->empty() ||
        item->size() > 256 || !count || !price || acc == nullptr || name == nullptr || city == nullptr ||
        t == record.end() || !t->is_number() || !std::isfinite(t->get<double>())) {
        return std::nullopt;
    }
    // What an order holds in escrow is a sum the ledger can take.
    if (*count > protocol::GOLD_MAX / *price) {
        // Dividing avoids a product that could overflow, and the price is at least 1 by now. If
        // the limit were 100, a price of 30 would give 100 / 30 = 3, so a count of 3 passes and 4,
        // worth 120, is refused.
        return std::nullopt;
    }
    order.id = *id;
    order.sell = *type == "sell";
    order.item = *item;
    order.count = *count;
    order.price = *price;
    order.acc = *acc;
    order.name = *name;
    order.t = t->get<double>();
    order.city = *city;
    return order;
}

Json MarketOrder::to_json() const {
    return Json{{"id", id},       {"type", sell ? "sell" : "buy"}, {"item", item}, {"count", count}, {"price", price},
                {"acc", acc},     {"name", name},                  {"t", t},       {"city", city}};
}

// Written by hand so that a snapshot need not build a Json object per order. A field added here
// must keep its alphabetical place and be added to to_json and from_json as well.
std::string MarketOrder::text() const {
    std::string out = "{\"acc\":" + quoted(acc);
    out += ",\"city\":" + quoted(city);
    out += ",\"count\":" + std::to_string(count);
    out += ",\"id\":" + std::to_string(id);
    out += ",\"item\":" + quoted(item);
    out += ",\"name\":" + quoted(name);
    out += ",\"price\":" + std::to_string(price);
    out += ",\"t\":" + number_text(t);
    out += sell ? ",\"type\":\"sell\"}" : ",\"type\":\"buy\"}";
    return out;
}

MarketBook::MarketBook() = default;

void MarketBook::clear() {
    _seq = 0;
    _size = 0;
    _chunks.clear();
    _items.clear();
    _by_acc.clear();
    _listed.clear();
    _history.clear();
    // A new empty list replaces the old one, which a snapshot may still be reading.
    _aside = std::make_shared<const std::vector<std::string>>();
}

// The old book is dropped before the new content is checked, so a returned reason means the book
// is empty or holds only part of the history. Damage in the sequence or history fails the whole
// load, while a damaged order only goes aside.
std::string MarketBook::load(const Json& market, std::vector<std::string>* aside_lines) {
    clear();
    if (!market.is_object()) {
        return "não é um objeto";
    }
    std::int64_t seq = 0;
    if (const auto it = market.find("seq"); it != market.end()) {
        const std::optional<std::int64_t> n = whole(*it);
        if (!n || *n < 0) {
            return "\"seq\" não é um número inteiro";
        }
        seq = *n;
    }
    const auto history = market.find("history");
    if (history != market.end() && !history->is_object()) {
        return "\"history\" não é um objeto";
    }
    if (history != market.end()) {
        for (const auto& [item, trades] : history->items()) {
            if (!trades.is_array()) {
                return "o histórico de \"" + item + "\" não é uma lista";
            }
            History& kept = _history[item];
            for (const Json& trade : trades) {
                const std::optional<std::int64_t> price = trade.is_array() && trade.size() == 3 ? whole(trade[1]) : std::nullopt;
                const std::optional<std::int64_t> count = price ? whole(trade[2]) : std::nullopt;
                if (!count || !trade[0].is_number() || !std::isfinite(trade[0].get<double>()) || *price < 0 ||
                    *price > protocol::GOLD_MAX || *count < 1 || *count > protocol::COUNT_MAX) {
                    return "uma venda do histórico de \"" + item + "\" não é [hora, preço, quantidade]";
                }
                kept.trades->push_back(MarketTrade{trade[0].get<double>(), *price, *count});
                // These totals must match the trade list at all times: record_trade adjusts them
                // by difference and average relies on them.
                kept.gold += static_cast<__int128>(*price) * *count;
                kept.count += *count;
            }
            if (kept.trades->empty()) {
                // An item without trades has no entry, the same rule record_trade keeps.
                _history.erase(item);
            }
        }
    }
    const auto orders = market.find("orders");
    if (orders != market.end() && !orders->is_array()) {
        return "\"orders\" não é uma lista";
    }
    auto aside = std::make_shared<std::vector<std::string>>();
    if (orders != market.end()) {
        for (std::size_t i = 0; i < orders->size(); ++i) {
            const Json& record = (*orders)[i];
            std::optional<MarketOrder> order = MarketOrder::from_json(record);
            // The first order with an id stays in play, and later ones with that id go aside as
            // damaged ones do.
            if (order && find(order->id) != nullptr) {
                order.reset();  // a second order of one id
            }
            if (!order) {
                aside->push_back(to_compact_json(record));
                if (aside_lines != nullptr) {
                    // The position is counted from 1, so index 0 is reported as "ordem 1".
                    aside_lines->push_back("ordem " + std::to_string(i + 1));
                }
                continue;
            }
            // Keeps the sequence at or above each id in play: with a stored 5 and an order 9 it
            // becomes 9, and next_id then gives 10.
            seq = std::max(seq, order->id);
            add(std::move(*order));
        }
    }
    _aside = std::move(aside);
    _seq = seq;
    return "";
}

// The id picks the chunk by division and a binary search finds it inside: 300 / 256 = 1, the chunk
// for ids 256 to 511. The pointer must not be kept across a change to the book, since an insert or
// erase moves orders and a copied chunk leaves it on the snapshot's old data.
const MarketOrder* MarketBook::find(std::int64_t id) const {
    const auto chunk = _chunks.find(id / CHUNK);
    if (chunk == _chunks.end()) {
        return nullptr;
    }
    const Chunk& orders = *chunk->second;
    const auto it = std::lower_bound(orders.begin(), orders.end(), id,
                                     [](const MarketOrder& o, std::int64_t wanted) { return o.id < wanted; });
    return it != orders.end() && it->id == id ? &*it : nullptr;
}

// Like find, but the chunk is made private first, so writing through the pointer cannot reach a
// snapshot. Only fields that no index uses may be changed through it; price, item, side, account
// and id are index keys.
MarketOrder* MarketBook::_mut(std::int64_t id) {
    const auto chunk = _chunks.find(id / CHUNK);
    if (chunk == _chunks.end()) {
        return nullptr;
    }
    Chunk& orders = owned(chunk->second);
    const auto it = std::lower_bound(orders.begin(), orders.end(), id,
                                     [](const MarketOrder& o, std::int64_t wanted) { return o.id < wanted; });
    return it != orders.end() && it->id == id ? &*it : nullptr;
}

void MarketBook::_index(const MarketOrder& order) {
    ItemBook& book = _items[order.item];
    if (order.sell) {
        book.sells.emplace(order.price, order.id);
    } else {
        // The negated price makes the ascending set start with the dearest buy: 10 and 12 are
        // stored as -10 and -12, and -12 comes first. At equal prices the lower id leads.
        book.buys.emplace(-order.price, order.id);
    }
    // _listed holds one entry per item, under its lowest id. A loaded file may bring ids in any
    // order, so a later order can take over as the first and the old entry has to go.
    if (book.ids.empty() || order.id < *book.ids.begin()) {
        if (!book.ids.empty()) {
            _listed.erase({*book.ids.begin(), order.item});
        }
        _listed.emplace(order.id, order.item);
    }
    book.ids.insert(order.id);
    _by_acc[order.acc].insert(order.id);
}

// Undoes _index and needs the order with the same price, side, item and account it was indexed
// under, or entries would stay behind.
void MarketBook::_unindex(const MarketOrder& order) {
    const auto item = _items.find(order.item);
    if (item != _items.end()) {
        ItemBook& book = item->second;
        if (order.sell) {
            book.sells.erase({order.price, order.id});
        } else {
            book.buys.erase({-order.price, order.id});
        }
        // Must be worked out before the id is erased, as it compares with the lowest id still in
        // the set.
        const bool first = !book.ids.empty() && *book.ids.begin() == order.id;
        book.ids.erase(order.id);
        if (first) {
            _listed.erase({order.id, order.item});
            if (!book.ids.empty()) {
                // With ids 3 and 7, removing 3 replaces the entry (3, item) by (7, item).
                _listed.emplace(*book.ids.begin(), order.item);
            }
        }
        if (book.ids.empty()) {
            _items.erase(item);
        }
    }
    if (const auto acc = _by_acc.find(order.acc); acc != _by_acc.end()) {
        acc->second.erase(order.id);
        if (acc->second.empty()) {
            _by_acc.erase(acc);
        }
    }
}

void MarketBook::add(MarketOrder order) {
    // An id below 1 or one already in the book is dropped without a sign to the caller, and
    // neither the indexes nor the size change.
    if (order.id < 1 || find(order.id) != nullptr) {
        return;
    }
    // Indexing comes before the move below, which would leave the order's strings unspecified.
    _index(order);
    std::shared_ptr<Chunk>& slot = _chunks[order.id / CHUNK];
    if (!slot) {
        slot = std::make_shared<Chunk>();
    }
    Chunk& orders = owned(slot);
    const auto at = std::lower_bound(orders.begin(), orders.end(), order.id,
                                     [](const MarketOrder& o, std::int64_t wanted) { return o.id < wanted; });
    orders.insert(at, std::move(order));
    ++_size;
}

// A count of 0 does not take the order out, so a filled order stays in walks until remove is
// called. An unknown id is ignored.
void MarketBook::set_count(std::int64_t id, std::int64_t count) {
    if (MarketOrder* order = _mut(id)) {
        order->count = count;
    }
}

void MarketBook::remove(std::int64_t id) {
    const auto chunk = _chunks.find(id / CHUNK);
    if (chunk == _chunks.end()) {
        return;
    }
    Chunk& orders = owned(chunk->second);
    const auto it = std::lower_bound(orders.begin(), orders.end(), id,
                                     [](const MarketOrder& o, std::int64_t wanted) { return o.id < wanted; });
    if (it == orders.end() || it->id != id) {
        return;
    }
    // The indexes are cleared while the order still exists, since _unindex reads its fields by
    // reference.
    _unindex(*it);
    orders.erase(it);
    --_size;
    if (orders.empty()) {
        // Only the book's hold on the chunk ends here; a snapshot that shares it keeps it alive.
        _chunks.erase(chunk);
    }
}

// Runs over the live index, so f must not add or remove orders of this item. set_count is fine,
// because it touches only the chunk.
void MarketBook::walk(const std::string& item, bool sells,
                      const std::function<bool(std::int64_t, std::int64_t)>& f) const {
    const auto book = _items.find(item);
    if (book == _items.end()) {
        return;
    }
    for (const auto& [key, id] : sells ? book->second.sells : book->second.buys) {
        if (!f(sells ? key : -key, id)) {
            return;
        }
    }
}

std::vector<std::int64_t> MarketBook::best(const std::string& item, bool sells, std::size_t n) const {
    std::vector<std::int64_t> ids;
    // The callback adds an id before it tests the limit, so n = 0 would otherwise return one.
    if (n == 0) {
        return ids;
    }
    walk(item, sells, [&](std::int64_t, std::int64_t id) {
        ids.push_back(id);
        return ids.size() < n;
    });
    return ids;
}

std::vector<std::int64_t> MarketBook::of_account(const std::string& acc, std::size_t n) const {
    std::vector<std::int64_t> ids;
    if (const auto it = _by_acc.find(acc); it != _by_acc.end()) {
        for (const std::int64_t id : it->second) {
            if (ids.size() >= n) {
                break;
            }
            ids.push_back(id);
        }
    }
    return ids;
}

// The set is sorted by first id, so its order is already the one wanted.
std::vector<std::string> MarketBook::listed() const {
    std::vector<std::string> items;
    items.reserve(_listed.size());
    for (const auto& [first, item] : _listed) {
        items.push_back(item);
    }
    return items;
}

void MarketBook::record_trade(const std::string& item, const MarketTrade& trade, double since) {
    History& history = _history[item];
    std::vector<MarketTrade>& trades = owned(history.trades);
    trades.push_back(trade);
    history.gold += static_cast<__int128>(trade.price) * trade.count;
    history.count += trade.count;
    // Everything before the first trade later than `since` is cut, which relies on trades arriving
    // in time order. With times 10, 20 and 30 and `since` at 20, only 30 stays. If none is later,
    // the new trade goes too.
    const auto keep = std::find_if(trades.begin(), trades.end(), [since](const MarketTrade& t) { return t.t > since; });
    for (auto it = trades.begin(); it != keep; ++it) {
        // The dropped trades leave the totals before the erase below destroys them.
        history.gold -= static_cast<__int128>(it->price) * it->count;
        history.count -= it->count;
    }
    trades.erase(trades.begin(), keep);
    if (trades.empty()) {
        // This also destroys what `history` and `trades` refer to, so neither may be used
        // afterwards.
        _history.erase(item);
    }
}

// Weighted by units, not by trades: 2 units at 10 and 1 at 15 give 35 / 3 = 11. The result cannot
// exceed the highest price, so it fits the narrower type.
std::int64_t MarketBook::average(const std::string& item) const {
    const auto it = _history.find(item);
    if (it == _history.end() || it->second.count <= 0) {
        return 0;
    }
    return static_cast<std::int64_t>(it->second.gold / it->second.count);
}

// Counts trades, not the units they moved.
std::size_t MarketBook::trades(const std::string& item) const {
    const auto it = _history.find(item);
    return it == _history.end() ? 0 : it->second.trades->size();
}

// Chunks go by ascending number and are sorted inside, so orders come in ascending id. f must not
// add or remove orders.
void MarketBook::for_each_order(const std::function<void(const MarketOrder&)>& f) const {
    for (const auto& [k, chunk] : _chunks) {
        for (const MarketOrder& order : *chunk) {
            f(order);
        }
    }
}

void MarketBook::for_each_trade(const std::function<void(const std::string&, const MarketTrade&)>& f) const {
    for (const auto& [item, history] : _history) {
        for (const MarketTrade& trade : *history.trades) {
            f(item, trade);
        }
    }
}

// Must run on the main loop, while the function it returns may run elsewhere: it captures shared
// pointers and plain values, not the book, so later changes do not show in its text.
std::function<std::string()> MarketBook::snapshot() const {
    std::vector<std::shared_ptr<const Chunk>> chunks;
    chunks.reserve(_chunks.size());
    for (const auto& [k, chunk] : _chunks) {
        chunks.push_back(chunk);
    }
    std::vector<std::pair<std::string, std::shared_ptr<const std::vector<MarketTrade>>>> history;
    history.reserve(_history.size());
    for (const auto& [item, kept] : _history) {
        history.emplace_back(item, kept.trades);
    }
    return [chunks = std::move(chunks), history = std::move(history), aside = _aside, seq = _seq, size = _size] {
        std::string out;
        // Only a starting capacity; longer text still fits, at the cost of a reallocation.
        out.reserve(64 + size * 160);
        out += "{\"history\":{";
        bool first_item = true;
        for (const auto& [item, trades] : history) {
            out += first_item ? "" : ",";
            first_item = false;
            out += quoted(item) + ":[";
            for (std::size_t i = 0; i < trades->size(); ++i) {
                const MarketTrade& trade = (*trades)[i];
                out += i == 0 ? "[" : ",[";
                out += number_text(trade.t) + "," + std::to_string(trade.price) + "," + std::to_string(trade.count) + "]";
            }
            out += "]";
        }
        out += "},\"orders\":[";
        bool first_order = true;
        // Orders set aside were stored as JSON text and go out unchanged, ahead of those in play.
        // Both loops share first_order, so a comma also separates the last of these from the first
        // open order.
        for (const std::string& kept : *aside) {
            out += first_order ? "" : ",";
            first_order = false;
            out += kept;
        }
        for (const auto& chunk : chunks) {
            for (const MarketOrder& order : *chunk) {
                out += first_order ? "" : ",";
                first_order = false;
                out += order.text();
            }
        }
        out += "],\"seq\":" + std::to_string(seq) + "}";
        return out;
    };
}

}  // namespace quelmar
