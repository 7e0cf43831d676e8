// The market: orders placed, matched against the other side at the resting price, settled by
// mail with the town's tax, cancelled and viewed.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/items.hpp"
#include "engine/format.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/economy/economy_server.hpp"

namespace quelmar {

namespace {

// The %lld format needs long long, while std::int64_t is plain long on some platforms.
long long ll(std::int64_t n) { return static_cast<long long>(n); }

// The tax of a sale: the gross times the rate in whole percent, rounded up, in integers.
std::int64_t tax_of(std::int64_t gross, int percent) {
    // The 128-bit product cannot overflow, and adding 99 before dividing rounds up. A gross of 101
    // at 5% gives 505, then 604 / 100 = 6; a gross of 100 gives exactly 5.
    const __int128 product = static_cast<__int128>(gross) * percent;
    return static_cast<std::int64_t>((product + 99) / 100);
}

int percent_of(double rate) {
    // A rate that is infinite or not a number charges no tax, since it cannot be rounded to a
    // whole percent.
    if (!std::isfinite(rate)) {
        return 0;
    }
    // Held within 0 to 100, so the tax never exceeds the gross: 0.054 becomes 5, and 1.3 becomes
    // 100.
    return static_cast<int>(std::clamp(std::lround(rate * 100.0), 0L, 100L));
}

}  // namespace

std::string EconomyServer::_city_of(const TilePos& tile) const {
    const Net& net = _net();
    return net.map ? net.map->nearest_town(tile) : "";
}

MarketTax EconomyServer::_tax(const std::string& town) const {
    // A query that has been set takes the place of the realm's own rate.
    return _tax_query ? _tax_query(town) : _net().realm().market_tax(town);
}

void EconomyServer::c_market(const protocol::MarketAction& call) {
    const int peer = _net()._sender();
    const PeerRecord* sender = _in_world(peer);
    if (sender == nullptr) {
        return;
    }
    const std::string& action = call.action.value;
    if (action == "sell" || action == "buy") {
        _place(peer, *sender, call);
    } else if (action == "cancel") {
        _cancel(*sender, call.id.value);
        // Sent even when the cancel was ignored, so the peer sees the book as it stands.
        _send_market(peer, call.item.value);
    } else if (action == "view") {
        _send_market(peer, call.item.value);
    }
}

void EconomyServer::_place(int peer, const PeerRecord& sender, const protocol::MarketAction& call) {
    Net& net = _net();
    const std::string& key = call.item.value;
    const std::int64_t count = call.count.value;
    const std::int64_t price = call.price.value;
    const ItemDef& item = Items::get_item(key);
    // Checking the price here also keeps the division below from dividing by zero.
    if (item.empty() || count <= 0 || price <= 0 || item.type == "quest") {
        net.refuse_call("ordem inválida");
        return;
    }
    // Every sum an order moves stays a sum the ledger can hold.
    if (count > protocol::GOLD_MAX / price) {
        // Dividing the limit avoids forming a product that could overflow. With a limit of 100 and
        // a price of 30, 100 / 30 is 3: three pieces pass and four are refused.
        net.refuse_call("quantidade x preço acima do limite");
        return;
    }
    const bool sell = call.action.value == "sell";
    MarketOrder order;
    order.id = _market.next_id();
    order.sell = sell;
    order.item = key;
    order.count = count;
    order.price = price;
    order.acc = sender.acc;
    order.name = sender.name;
    order.t = net._now();
    // Fixed when the order is placed. For a seller, this town decides the tax later, wherever the
    // character has gone since.
    order.city = _city_of(sender.pos);
    const std::int64_t id = order.id;
    _market.add(std::move(order));
    // The order enters the book before it is matched, because _fill looks it up by id. The view
    // sent afterwards shows what is left of it.
    _fill(id);
    _notice(peer, fmt("Ordem de %s registrada: %lld x %s a %lld.", sell ? "venda" : "compra", ll(count),
                      _name_of(key).c_str(), ll(price)));
    _send_market(peer, key);
}

// Matches a new order against the opposite side until it is used up or the prices no longer meet.
// A buy of 5 at 10 meeting a sale at 8 trades at 8: the gross is 40, a 5% tax takes 2, the seller
// gets 38, and the buyer gets the goods and 10 in change.
void EconomyServer::_fill(std::int64_t id) {
    Net& net = _net();
    const MarketOrder* placed = _market.find(id);
    if (placed == nullptr) {
        return;
    }
    // Copied because the book changes while trades settle. Its count stays the original one;
    // `open` holds what remains.
    const MarketOrder fresh = *placed;
    const std::string name = _name_of(fresh.item);
    const double now = net._now();
    std::int64_t open = fresh.count;
    std::vector<std::int64_t> filled;
    _market.walk(fresh.item, !fresh.sell, [&](std::int64_t price, std::int64_t other_id) {
        const MarketOrder* other = _market.find(other_id);
        if (other == nullptr || other->acc == fresh.acc) {
            return true;  // an account's orders never meet
        }
        // Stopping here relies on the walk giving the best price first: once one price fails, the
        // later ones fail too.
        if (fresh.sell ? price < fresh.price : price > fresh.price) {
            return false;
        }
        // A copy, so that settling the trade reads the count from before set_count lowers it.
        const MarketOrder resting = *other;
        const std::int64_t n = std::min(open, resting.count);
        const MarketOrder& seller = fresh.sell ? fresh : resting;
        const MarketOrder& buyer = fresh.sell ? resting : fresh;
        const std::int64_t gross = price * n;
        const MarketTax tax = _tax(seller.city);
        const int percent = percent_of(tax.rate);
        const std::int64_t tax_gold = tax_of(gross, percent);
        std::string to_guild;
        // The guild gets the tax only if it exists and its bank accepts the credit. In any other
        // case the gold goes to the sinks, so it is booked exactly once.
        if (!tax.guild.empty() && net.guilds.contains(tax.guild) && net.guild_bank_credit(tax.guild, tax_gold)) {
            net._guild_log(tax.guild, fmt("taxa do mercado de %s: %lld", seller.city.empty() ? "?" : seller.city.c_str(),
                                          ll(tax_gold)));
            to_guild = " para a guilda " + tax.guild;
        } else {
            _sinks.taxes += tax_gold;
        }
        _mail(seller.acc, Json::array(), gross - tax_gold, "Mercado",
              fmt("Venda: %lld x %s a %lld (taxa %d%%%s)", ll(n), name.c_str(), ll(price), percent, to_guild.c_str()));
        _mail(buyer.acc, Json::array({Json::array({fresh.item, n})}), 0, "Mercado",
              fmt("Compra: %lld x %s a %lld", ll(n), name.c_str(), ll(price)));
        // The difference between the buyer's limit and the trade price goes back for the pieces
        // traded here.
        if (buyer.price > price) {
            _mail(buyer.acc, Json::array(), (buyer.price - price) * n, "Mercado", "Troco da compra");
        }
        _market.record_trade(fresh.item, MarketTrade{now, price, n}, now - HISTORY_DAYS * DAY);
        _market.set_count(other_id, resting.count - n);
        if (resting.count - n <= 0) {
            // Used-up orders are noted now and removed after the walk, so the book loses no entry
            // while it is being walked.
            filled.push_back(other_id);
        }
        open -= n;
        return open > 0;
    });
    for (const std::int64_t done : filled) {
        _market.remove(done);
    }
    if (open <= 0) {
        _market.remove(id);
    } else {
        _market.set_count(id, open);
    }
}

void EconomyServer::_cancel(const PeerRecord& sender, std::int64_t id) {
    const MarketOrder* found = _market.find(id);
    // An unknown id and another account's order are both ignored, so nobody can cancel for someone
    // else.
    if (found == nullptr || found->acc != sender.acc) {
        return;
    }
    const MarketOrder order = *found;
    _market.remove(id);
    if (order.sell) {
        _mail(order.acc, Json::array({Json::array({order.item, order.count})}), 0, "Mercado", "Ordem cancelada");
    } else {
        // Only the unfilled part is refunded, at the order's own price. A buy of 10 at 7 with 4
        // already filled returns 6 x 7 = 42, as change from the trades was mailed earlier.
        _mail(order.acc, Json::array(), order.count * order.price, "Mercado", "Ordem cancelada");
    }
}

Json EconomyServer::_market_view(const std::string& acc, const std::string& item) const {
    const auto side = [&](bool sells) {
        Json list = Json::array();
        for (const std::int64_t id : _market.best(item, sells, VIEW_ORDERS)) {
            // Dereferenced without a test: the ids that best() gives must still be in the book.
            // The same holds for of_account() below.
            const MarketOrder& o = *_market.find(id);
            list.push_back(Json{{"count", o.count}, {"price", o.price}, {"name", o.name}});
        }
        return list;
    };
    Json mine = Json::array();
    for (const std::int64_t id : _market.of_account(acc, MINE_MAX)) {
        const MarketOrder& o = *_market.find(id);
        mine.push_back(Json{{"id", o.id}, {"type", o.sell ? "sell" : "buy"}, {"item", o.item}, {"count", o.count},
                            {"price", o.price}});
    }
    return Json{{"item", item},      {"sells", side(true)},           {"buys", side(false)},
                {"mine", std::move(mine)}, {"avg", _avg(item)}, {"listed", _market.listed()}};
}

void EconomyServer::_send_market(int peer, const std::string& item) {
    // The view includes the account's own orders, so a peer without a record gets nothing.
    const PeerRecord* record = _net()._p(peer);
    if (record != nullptr) {
        _net().send(peer, protocol::MarketView{_market_view(record->acc, item)});
    }
}

}  // namespace quelmar
