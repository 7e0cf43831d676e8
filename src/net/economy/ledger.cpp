/*
 * Adds up gold, items and market tax into one LedgerSums, from a live server or from a data
 * folder. Both routes fill a fresh Ledger through its add methods and return its sums, and
 * accounts, guilds and houses pass through the same methods either way, so one set of rules
 * decides what counts. The live route reads the market, stalls and bounties as typed objects,
 * while the folder route first parses them from JSON and skips what does not parse.
 */
#include "net/economy/ledger.hpp"

#include "data/items.hpp"
#include "net/core/net.hpp"
#include "net/core/store.hpp"
#include "net/economy/economy.hpp"
#include "net/guilds/guild_server.hpp"
#include "net/realm/realm.hpp"

namespace quelmar {

namespace {

using protocol::wire::whole;

// A missing key, a value that is not whole and a record that is not an object all give 0, since
// find on a non-object Json returns end().
std::int64_t whole_of(const Json& record, const char* key) {
    const auto it = record.find(key);
    const std::optional<std::int64_t> n = it == record.end() ? std::nullopt : whole(*it);
    return n.value_or(0);
}

}  // namespace

// Digits are peeled off from the right and put in front, as std::to_string has no __int128
// overload.
std::string Ledger::whole_text(__int128 n) {
    if (n == 0) {
        return "0";
    }
    const bool negative = n < 0;
    std::string digits;
    while (n != 0) {
        const int digit = static_cast<int>(n % 10);
        // For a negative n the remainder is negative too, so each digit is negated instead of n,
        // whose lowest value has no positive counterpart. For -10 the digits are 0 and then -1,
        // which gives "-10".
        digits.insert(digits.begin(), static_cast<char>('0' + (negative ? -digit : digit)));
        n /= 10;
    }
    return negative ? "-" + digits : digits;
}

std::string LedgerSums::text() const {
    std::string out = "LEDGER ouro=" + Ledger::whole_text(gold) + " impostos=" + Ledger::whole_text(taxes) + "\n";
    for (const auto& [key, count] : items) {
        out += "ITEM " + key + "=" + Ledger::whole_text(count) + "\n";
    }
    return out;
}

// Bag cells and gear as the game reads them back: known items of one piece or more.
void Ledger::add_hero(const Json& hero) {
    _sums.gold += whole_of(hero, "gold");
    for (const Json& cell : json_list(hero, "bag")) {
        const std::string key = json_text(cell, "key");
        const std::int64_t count = json_int(cell, "count", 0);
        // The same key may fill several cells, so counts are added up instead of stored.
        if (!Items::get_item(key).empty() && count >= 1) {
            _sums.items[key] += count;
        }
    }
    for (const auto& [slot, worn] : json_object(hero, "equip").items()) {
        if (!worn.is_string() || Items::get_item(worn.get<std::string>()).empty()) {
            continue;
        }
        // The ammo slot names only the kind, and the number of pieces is in the hero's "ammo"
        // field: 40 arrows worn count 40, while a worn sword counts 1. A negative number counts as
        // 0.
        _sums.items[worn.get<std::string>()] += slot == "ammo" ? std::max<std::int64_t>(0, json_int(hero, "ammo", 0)) : 1;
    }
}

void Ledger::add_goods(const Json& items) {
    for (const Json& entry : items) {
        if (entry.is_array() && entry.size() >= 2 && entry[0].is_string()) {
            // Unlike in add_hero, the key is not looked up in Items, so goods with an unknown key
            // still count. A count that is not whole adds 0.
            _sums.items[entry[0].get<std::string>()] += whole(entry[1]).value_or(0);
        }
    }
}

void Ledger::add_account(const Json& record) {
    add_hero(json_object(record, "char"));
    for (const Json& parcel : json_list(record, "mail")) {
        // An empty rule text means the parcel is accepted. The test has to come first, because []
        // on a const Json needs the "items" key to exist.
        if (protocol::Box::parcel_rule(parcel).empty()) {
            _sums.gold += whole_of(parcel, "gold");
            add_goods(parcel["items"]);
        }
    }
}

void Ledger::add_order(bool sell, const std::string& item, std::int64_t count, std::int64_t price) {
    if (sell) {
        _sums.items[item] += count;
    } else {
        // Widened before the multiplication, so that the product itself is computed in 128 bits.
        _sums.gold += static_cast<__int128>(count) * price;
    }
}

void Ledger::add_trade(std::int64_t price, std::int64_t count) {
    // Adding 99 before the division rounds up. A trade of 1 at 50 gives (100 + 99) / 100 = 1, and
    // one at 51 gives (102 + 99) / 100 = 2. Each trade is rounded by itself, so the tax of the
    // summed gold could come out lower.
    _sums.taxes += (static_cast<__int128>(price) * count * 2 + 99) / 100;
}

void Ledger::add_house(const Json& record) {
    // The check guards the loop below, which reads piece[2] as text without testing it.
    if (!EconomyServer::is_house_record(record)) {
        return;
    }
    add_goods(json_list(record, "chest"));
    for (const Json& piece : json_list(record, "furn")) {
        _sums.items[piece[2].get<std::string>()] += 1;
    }
}

// The bank, the guild's stake in each running war, and the wager of each offer made to it.
// A stall's lines and a bounty's sum, of records that read whole.
void Ledger::add_stall(const Json& record) {
    if (const std::optional<StallRecord> stall = StallRecord::read(record)) {
        for (const StallItem& item : stall->items) {
            _sums.items[item.key] += item.count;
        }
    }
}

void Ledger::add_bounty(const Json& record) {
    if (const std::optional<BountyRecord> bounty = BountyRecord::read(record)) {
        _sums.gold += bounty->gold;
    }
}

void Ledger::add_guild(const Json& record) {
    _sums.gold += whole_of(record, "bank");
    for (const auto& [other, war] : json_object(record, "wars").items()) {
        _sums.gold += whole_of(war, "wager");
    }
    for (const auto& [other, offer] : json_object(record, "war_offers").items()) {
        _sums.gold += GuildStore::offer_of(offer).wager;
    }
}

// Reads the state in place, so the sums are of one moment only if nothing changes that state
// during the call.
LedgerSums Ledger::of(Net& net) {
    Ledger ledger;
    for (const auto& [acc, record] : net.accounts) {
        ledger.add_account(record);
    }
    for (const auto& [name, record] : net.guilds) {
        ledger.add_guild(record);
    }
    // Wagers handed over and not yet used live only in memory.
    ledger._sums.gold += net.guild_server().pending_total();
    const EconomyServer& eco = net.eco().server();
    eco.market().for_each_order([&](const MarketOrder& o) { ledger.add_order(o.sell, o.item, o.count, o.price); });
    eco.market().for_each_trade([&](const std::string&, const MarketTrade& t) { ledger.add_trade(t.price, t.count); });
    for (const auto& [id, record] : eco.houses()) {
        ledger.add_house(record);
    }
    const RealmServer& realm = net.realm().server();
    for (const auto& [acc, stall] : realm.shops()) {
        for (const StallItem& item : stall.items) {
            ledger._sums.items[item.key] += item.count;
        }
    }
    for (const auto& [key, bounty] : realm.bounties()) {
        ledger._sums.gold += bounty.gold;
    }
    return ledger._sums;
}

std::optional<LedgerSums> Ledger::of_folder(const std::filesystem::path& dir, std::string* why) {
    Store store;
    std::string error = store.open(dir);
    if (!error.empty()) {
        if (why != nullptr) {
            *why = error;
        }
        return std::nullopt;
    }
    Ledger ledger;
    std::map<std::string, Json> files;
    // All six files are loaded before anything is added, so a file that fails ends the call
    // without a partial sum.
    for (const char* file : {"accounts.json", "guilds.json", "market.json", "houses.json", "shops.json", "bounties.json"}) {
        std::optional<Json> content = store.load(file, &error);
        if (!content) {
            if (why != nullptr) {
                *why = error;
            }
            return std::nullopt;
        }
        files[file] = std::move(*content);
    }
    for (const auto& [acc, record] : files["accounts.json"].items()) {
        ledger.add_account(record);
    }
    for (const auto& [name, record] : files["guilds.json"].items()) {
        ledger.add_guild(record);
    }
    const Json& market = files["market.json"];
    for (const Json& record : json_list(market, "orders")) {
        if (const std::optional<MarketOrder> o = MarketOrder::from_json(record)) {
            ledger.add_order(o->sell, o->item, o->count, o->price);
        }
    }
    for (const auto& [item, trades] : json_object(market, "history").items()) {
        if (!trades.is_array()) {
            continue;
        }
        for (const Json& trade : trades) {
            // A trade is [time, price, count]; the time plays no part in the tax.
            if (trade.is_array() && trade.size() == 3) {
                ledger.add_trade(whole(trade[1]).value_or(0), whole(trade[2]).value_or(0));
            }
        }
    }
    for (const auto& [id, record] : files["houses.json"].items()) {
        ledger.add_house(record);
    }
    for (const auto& [acc, record] : files["shops.json"].items()) {
        ledger.add_stall(record);
    }
    for (const auto& [name, record] : files["bounties.json"].items()) {
        ledger.add_bounty(record);
    }
    return ledger._sums;
}

}  // namespace quelmar
