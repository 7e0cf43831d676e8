// Houses: rent, leaving, guests, the chest, expiry and the public table every player holds.
#include <algorithm>
#include <cmath>
#include <map>

#include "data/items.hpp"
#include "engine/clock.hpp"
#include "engine/format.hpp"
#include "engine/text.hpp"
#include "net/core/guild_store.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/economy/economy_server.hpp"

namespace quelmar {

namespace {

// Bytes that _send_chest counts for the call itself, before its id and entries are added.
constexpr std::size_t CALL_OVERHEAD = 64;

// "YYYY-MM-DD HH:MM:SS" in universal time.
std::string utc_text(double unix_seconds) {
    // Floored, so a fraction of a second never moves the shown time forward: 59.9 reads as
    // 00:00:59.
    const DateTime d = utc_date(static_cast<std::int64_t>(std::floor(unix_seconds)));
    return fmt("%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
}

// A record without the field reads as 0.0 and so counts as long expired.
double paid_until(const Json& record) { return json_real(record, "paid_until", 0.0); }

}  // namespace

// Ownership goes by account alone and ignores paid_until. A tenant whose rent has run out can
// still empty the chest or leave until tick_houses removes the record, while _owned_by no longer
// counts that house.
bool EconomyServer::_mine(const std::string& id, const std::string& acc) const {
    const Json* record = _houses.find(id);
    return record != nullptr && json_text(*record, "owner") == acc;
}

// Walks the houses in the order of Houses::all() and stops at the first one whose rent is still
// running. An empty string means the account rents nothing at present, even if an expired record
// still waits to be removed.
std::string EconomyServer::_owned_by(const std::string& acc) const {
    const double now = _net()._now();
    for (const HouseDef& house : Houses::all()) {
        const Json* record = _houses.find(house.id);
        if (record != nullptr && json_text(*record, "owner") == acc && paid_until(*record) > now) {
            return house.id;
        }
    }
    return "";
}

// The character's present name wins, so a renamed tenant shows correctly. The name stored when the
// house was rented serves only when the account yields none.
std::string EconomyServer::_tenant_name(const Json& record) const {
    const std::string acc = json_text(record, "owner");
    const std::string current = json_text(json_object(_net().accounts.get(acc), "char"), "name");
    return current.empty() ? json_text(record, "owner_name") : current;
}

// Builds the table from scratch out of the live records, leaving out houses whose rent has ended
// even if they are not yet removed. The guilds are indexed by headquarters first, so each house
// looks up its candidates instead of scanning every guild.
Json EconomyServer::_houses_public() const {
    const Net& net = _net();
    const double now = net._now();
    std::map<std::string, std::vector<std::string>> hq_of;  // house id -> guilds naming it
    for (const auto& [name, guild] : net.guilds) {
        if (const std::string hq = json_text(guild, "hq"); !hq.empty()) {
            hq_of[hq].push_back(name);
        }
    }
    Json table = Json::object();
    for (const auto& [id, record] : _houses) {
        if (paid_until(record) <= now) {
            continue;
        }
        const std::string tenant = _tenant_name(record);
        std::string guild;
        if (const auto naming = hq_of.find(id); naming != hq_of.end()) {
            for (const std::string& name : naming->second) {
                // Naming a house as headquarters is not enough: the tenant must belong to that
                // guild. If several guilds name the house, the first one with the tenant as a
                // member is shown.
                if (GuildStore::has_member(net.guilds.get(name), tenant)) {
                    guild = name;
                    break;
                }
            }
        }
        // The chest is left out of the table on purpose of privacy by design of the call: its
        // contents travel only through _send_chest, to the one peer that acted on it.
        table[id] = Json{{"owner_name", tenant},
                         {"guests", json_list(record, "guests")},
                         {"paid_until", paid_until(record)},
                         {"guild", guild},
                         {"furn", json_list(record, "furn")},
                         {"hidden", json_list(record, "hidden")}};
    }
    return table;
}

// Only raises a flag. Several changes before the next _flush_houses therefore cost one table,
// built from the state at that moment.
void EconomyServer::_broadcast_houses() { _houses_changed = true; }

void EconomyServer::_flush_houses() {
    if (!_houses_changed) {
        return;
    }
    _houses_changed = false;
    std::vector<int> peers;
    for (const auto& [peer, record] : _net().players) {
        // Peers not yet in the world are skipped here; send_mail_count gives a single peer the
        // whole table.
        if (record.in_world) {
            peers.push_back(peer);
        }
    }
    _net().send_many(peers, protocol::HouseTableCall{_houses_public()});
}

// Gathers what must go back to the tenant when a house ends, as mailable goods. A chest of [["a",
// 3]] and one piece whose third element is "b" give [["a", 3], ["b", 1]].
Json EconomyServer::_contents(const Json& record) {
    Json goods = json_list(record, "chest");
    for (const Json& piece : json_list(record, "furn")) {
        goods.push_back(Json::array({piece[2], 1}));
    }
    return goods;
}

void EconomyServer::tick_houses() {
    const double now = _net()._now();
    // The ids are collected first because erasing a record inside the loop over _houses would
    // disturb the iteration.
    std::vector<std::string> ended;
    for (const auto& [id, record] : _houses) {
        if (paid_until(record) <= now) {
            ended.push_back(id);
        }
    }
    bool removed = false;
    for (const std::string& id : ended) {
        const Json record = _houses.get(id);
        const Json goods = _contents(record);
        const std::string owner = json_text(record, "owner");
        // An empty house needs no parcel and goes at once. Otherwise the record is erased only
        // after _mail accepts the goods; a refusal leaves it in place, and the next tick tries
        // again.
        if (!goods.empty() &&
            !_mail(owner, goods, 0, "Prefeitura", fmt("O aluguel da casa %s venceu. Seus itens do baú e os móveis.", id.c_str()))) {
            // Goods are never dropped: the house waits for an account that can take them.
            continue;
        }
        _houses.erase(id);
        removed = true;
    }
    if (removed) {
        _broadcast_houses();
    }
}

void EconomyServer::c_house(const protocol::HouseAction& call) {
    const int peer = _net()._sender();
    const PeerRecord* sender = _in_world(peer);
    if (sender == nullptr) {
        return;
    }
    const HouseDef& house = Houses::by_id(call.id.value);
    if (house.empty()) {
        return;
    }
    const std::string& id = house.id;
    const std::string& action = call.action.value;
    const std::string acc = sender->acc;
    if (action == "rent") {
        _rent(peer, *sender, house);
    } else if (action == "deposit") {
        _deposit(peer, *sender, house, call.items.value);
    } else if (action == "place" || action == "pick" || action == "rotate" || action == "hide" || action == "restore") {
        _furnish(peer, *sender, house, call);
    } else if (!_mine(id, acc)) {
        // From here on only the tenant may act, and others are ignored silently. Renting and
        // depositing are dispatched earlier because they answer a non-owner themselves, by mailing
        // back the gold or the goods.
        return;
    } else if (action == "leave") {
        const Json goods = _contents(_houses.get(id));
        // Goods are posted before the record is erased, so a refused parcel leaves the house and
        // its contents as they were. The parcel carries no gold: unused rent is not refunded.
        if (!goods.empty() && !_mail(acc, goods, 0, "Prefeitura", fmt("Itens do baú e móveis da casa %s.", id.c_str()))) {
            return;
        }
        _houses.erase(id);
        _broadcast_houses();
    } else if (action == "guest_add") {
        const std::string name = protocol::Name::clean(call.arg.value);
        const Json& guests = json_list(_houses.get(id), "guests");
        // The length limit applies to the cleaned name and counts characters, not bytes. A
        // repeated name is refused, so the list holds each guest once.
        if (name.empty() || utf8_length(name) > GUEST_NAME_MAX || guests.size() >= GUESTS_MAX ||
            std::find(guests.begin(), guests.end(), Json(name)) != guests.end()) {
            return;
        }
        _houses.mut(id)["guests"].push_back(name);
        _broadcast_houses();
    } else if (action == "guest_del") {
        const Json& guests = json_list(_houses.get(id), "guests");
        // The argument is compared exactly as received, without cleaning, so it must match the
        // stored name letter for letter. An unknown name causes no new broadcast.
        if (std::find(guests.begin(), guests.end(), Json(call.arg.value)) == guests.end()) {
            return;
        }
        Json& kept = _houses.mut(id)["guests"];
        kept.erase(std::remove(kept.begin(), kept.end(), Json(call.arg.value)), kept.end());
        _broadcast_houses();
    } else if (action == "withdraw") {
        _withdraw(peer, *sender, house, call.arg.value);
    } else if (action == "chest") {
        _send_chest(peer, id);
    }
}

// Handles both a first rental and a renewal. No gold is taken here: each refusal mails the rent
// back, and success only adds it to the sinks.
void EconomyServer::_rent(int peer, const PeerRecord& sender, const HouseDef& house) {
    Net& net = _net();
    const std::string& id = house.id;
    const std::string acc = sender.acc;
    const Json* record = _houses.find(id);
    if (record != nullptr && json_text(*record, "owner") != acc) {
        _mail(acc, Json::array(), house.rent, "Prefeitura", "Casa já alugada. Ouro devolvido.");
        _notice(peer, "Essa casa já tem dono.");
        return;
    }
    // One running rental per account. Getting the same id back means a renewal and passes.
    if (const std::string other = _owned_by(acc); !other.empty() && other != id) {
        _mail(acc, Json::array(), house.rent, "Prefeitura", fmt("Você já tem a casa %s. Ouro devolvido.", other.c_str()));
        _notice(peer, fmt("Você já aluga a casa %s.", other.c_str()));
        return;
    }
    const double now = net._now();
    Json& rented = _houses.mut(id);
    // The pointer still tells whether a record existed before mut() made room for one. Only its
    // null test is used from here on, not what it points to.
    if (record == nullptr) {
        rented = Json{{"owner", acc}, {"owner_name", sender.name}, {"paid_until", now}, {"guests", Json::array()},
                      {"chest", Json::array()}};
    }
    // Time is added to whichever is later, the current end or now. With a term of 600, a house
    // paid until 1000 and renewed at 400 runs to 1600; one that ended at 300 runs to 1000, so the
    // gap is not charged.
    const double until = std::max(paid_until(rented), now) + RENT_SECONDS;
    rented["paid_until"] = until;
    _sinks.rents += house.rent;
    _notice(peer, fmt("Casa %s alugada até %s.", id.c_str(), utc_text(until).c_str()));
    _broadcast_houses();
}

void EconomyServer::_deposit(int peer, const PeerRecord& sender, const HouseDef& house, const Json& items) {
    if (const std::string why = _goods_refusal(items, true); !why.empty()) {
        _net().refuse_call(why);
        return;
    }
    const std::string acc = sender.acc;
    if (!_mine(house.id, acc)) {
        // The goods go back by mail, since the chest of another tenant must not take them.
        _mail(acc, items, 0, "Prefeitura", "Baú de casa que não é sua.");
        return;
    }
    Json& chest = _houses.mut(house.id)["chest"];
    for (const Json& entry : items) {
        const std::string& key = entry[0].get_ref<const std::string&>();
        const std::int64_t count = entry[1].get<std::int64_t>();
        // Only plain pieces of a stacking item join an entry; a rolled piece keeps its own.
        const bool plain = entry.size() == 2;
        auto same = chest.end();
        if (plain && Items::get_item(key).stack) {
            // The limit is tested by subtraction, so the sum cannot overflow. With a COUNT_MAX of
            // 100, a deposit of 50 joins an entry of 50 but not one of 60, and then starts an
            // entry of its own.
            same = std::find_if(chest.begin(), chest.end(), [&](const Json& kept) {
                return kept.size() == 2 && kept[0] == key && kept[1].get<std::int64_t>() <= protocol::COUNT_MAX - count;
            });
        }
        if (same != chest.end()) {
            (*same)[1] = (*same)[1].get<std::int64_t>() + count;
        } else {
            chest.push_back(entry);
        }
    }
    _send_chest(peer, house.id);
}

void EconomyServer::_withdraw(int peer, const PeerRecord& sender, const HouseDef& house, const std::string& arg) {
    const std::optional<std::int64_t> index = parse_number<std::int64_t>(arg);
    const Json& chest = json_list(_houses.get(house.id), "chest");
    // The argument is a position in the chest, not an item key. Text that is no number, or a
    // position out of range, takes nothing, and the caller just gets the present chest again.
    if (index && *index >= 0 && *index < static_cast<std::int64_t>(chest.size())) {
        Json& kept = _houses.mut(house.id)["chest"];
        Json entry = kept[static_cast<std::size_t>(*index)];
        // Once out of the chest, the entry lives in the mailbox as a marked parcel that
        // _hand_over_goods posts, so it is still recorded while the peer has not confirmed it.
        kept.erase(kept.begin() + *index);
        _hand_over_goods(peer, sender.acc, Json::array({std::move(entry)}));
    }
    _send_chest(peer, house.id);
}

void EconomyServer::_send_chest(int peer, const std::string& id) {
    const Json& chest = json_list(_houses.get(id), "chest");
    Json shown = Json::array();
    std::size_t bytes = CALL_OVERHEAD + id.size();
    for (const Json& entry : chest) {
        const std::size_t size = Json::to_msgpack(entry).size();
        if (shown.size() >= protocol::CHEST_SHOW_MAX || bytes + size > protocol::ECONOMY_SEND_MAX) {
            // Stops instead of skipping to a smaller entry. What is shown is thus an unbroken
            // start of the chest, and a shown position is the same one that _withdraw uses.
            break;
        }
        bytes += size;
        shown.push_back(entry);
    }
    _net().send(peer, protocol::Chest{id, std::move(shown)});
}

}  // namespace quelmar
