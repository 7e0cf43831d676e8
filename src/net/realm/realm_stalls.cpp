// Player stalls: up to twelve lines of goods on a town tile, open while the owner is away.
#include <algorithm>

#include "data/items.hpp"
#include "data/rarity.hpp"
#include "engine/format.hpp"
#include "engine/text.hpp"
#include "net/core/net.hpp"
#include "net/realm/realm.hpp"
#include "net/realm/realm_server.hpp"

namespace quelmar {

namespace {

// Falls back on the key itself when the item has no name, so the mail text is not left blank.
std::string item_name(const std::string& key) {
    const ItemDef& item = Items::get_item(key);
    return item.name.empty() ? key : std::string(item.name);
}

// Checks the names of the bonuses under "b", not their amounts.
bool known_bonuses(const Json& extra) {
    for (const auto& [bonus, value] : json_object(extra, "b").items()) {
        if (!Rarity::BONUSES.contains(bonus) && !Rarity::UNIQUES.contains(bonus)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Keeps the encoded list between calls and rebuilds it only after a change or on first use. The
// reference points at the kept copy, so its content changes with the next rebuild.
const protocol::ShopsCall& RealmServer::_shops_call() {
    if (!_shops_wire || _shops_dirty) {
        Json list = Json::array();
        // A client takes a list of so many stalls at most.
        for (const auto& [acc, stall] : _shops) {
            if (list.size() >= protocol::StallList::MAX) {
                break;
            }
            list.push_back(stall.to_public());
        }
        _shops_wire = protocol::ShopsCall{std::move(list)};
        ++_shop_encodings;
        _shops_dirty = false;
    }
    return *_shops_wire;
}

// Several changes between two flushes go out as one send. With nobody in the world the list is
// still rebuilt, which clears the dirty mark.
void RealmServer::_flush_shops() {
    if (!_shops_dirty) {
        return;
    }
    const std::vector<int> peers = _world_peers();
    const protocol::ShopsCall& call = _shops_call();
    if (!peers.empty()) {
        _net().send_many(peers, call);
    }
}

// The goods arrive with the call, so the refusals for place, neighbour or a damaged record mail
// them back to the owner.
void RealmServer::_shop_open(int peer, const PeerRecord& me, const protocol::RealmAction& call) {
    Net& net = _net();
    const Json& lines = call.items.value;
    // Only a rolled item's known bonuses are stored and handed to others.
    for (const Json& line : lines) {
        // Only a line of four parts carries a record of bonuses, in its last place.
        if (line.size() == 4 && !known_bonuses(line[3])) {
            net.refuse_call("items com bônus desconhecido");
            return;
        }
    }
    Json goods = Json::array();
    for (const Json& line : lines) {
        goods.push_back(StallItem::from_line(line).goods());
    }
    if (net.map == nullptr || !net.map->is_protection_zone(me.pos)) {
        _mail(me.acc, goods, 0, "Banca", "Bancas só dentro das cidades: itens devolvidos.");
        _notice(peer, "Monte a banca dentro de uma cidade (zona de proteção).");
        return;
    }
    // Only someone else's stall blocks the tile; owners may open again on their own spot.
    for (const auto& [acc, stall] : _shops) {
        if (acc != me.acc && stall.pos == me.pos) {
            _mail(me.acc, goods, 0, "Banca", "Já existe uma banca aí: itens devolvidos.");
            _notice(peer, "Já tem uma banca nesse lugar.");
            return;
        }
    }
    // Has to come before the lookup below, which would create a second record for an account whose
    // damaged one is set aside.
    if (_shops_aside.contains(me.acc)) {
        _mail(me.acc, goods, 0, "Banca", "Sua banca está danificada no servidor: itens devolvidos.");
        _notice(peer, "Sua banca está danificada no servidor; fale com a administração.");
        return;
    }
    // Creates the stall or takes up the existing one. Opening again keeps the unsold goods, moves
    // the stall to the player's tile and renames it.
    StallRecord& stall = _shops[me.acc];
    stall.owner_name = me.name;
    // Outside text: no control characters, no blanks at the ends, cut on a character.
    const std::string title = utf8_cut(protocol::Name::clean(call.arg.value), RealmRules::TITLE_MAX);
    stall.title = title.empty() ? "Banca de " + me.name : title;
    stall.pos = me.pos;
    for (const Json& line : lines) {
        StallItem item = StallItem::from_line(line);
        // Counts what already lay on the stall. With a limit of twelve, ten items there and five
        // lines sent, two go up and three are mailed back, one letter each.
        if (stall.items.size() >= RealmRules::SHOP_MAX_ITEMS) {
            _mail(me.acc, Json::array({item.goods()}), 0, "Banca", "A banca está cheia: item devolvido.");
            continue;
        }
        const ItemDef& def = Items::get_item(item.key);
        if (def.empty() || def.type == "quest") {
            continue;
        }
        // A price of 0 becomes 1. The buyer must later pay this stored figure, not the one the
        // seller sent.
        item.price = std::clamp<std::int64_t>(item.price, 1, RealmRules::SHOP_PRICE_MAX);
        stall.items.push_back(std::move(item));
    }
    _notice(peer, fmt("Sua banca \"%s\" está aberta aqui, mesmo quando você sair do jogo.", stall.title.c_str()));
    _shops_changed();
}

// Unsold goods are mailed while the record still exists, and the record is erased afterwards. An
// empty stall sends no letter.
void RealmServer::_shop_close(int peer, const PeerRecord& me) {
    const auto found = _shops.find(me.acc);
    if (found == _shops.end()) {
        return;
    }
    Json goods = Json::array();
    for (const StallItem& item : found->second.items) {
        goods.push_back(item.goods());
    }
    if (!goods.empty()) {
        _mail(me.acc, goods, 0, "Banca", "Itens da banca que você fechou.");
    }
    _shops.erase(found);
    _notice(peer, "Banca fechada. O que sobrou foi para o correio.");
    _shops_changed();
}

// The buyer sends the gold along with the slot number. The sale goes through only if that slot
// still costs exactly this much, which catches a list that has shifted or been repriced since the
// buyer saw it.
void RealmServer::_shop_buy(int peer, const PeerRecord& me, const protocol::RealmAction& call) {
    const std::string& wanted = call.arg.value;
    const Json& items = call.items.value;
    // Without an item line nothing was paid, which can't match a price set by _shop_open, as those
    // start at 1.
    const std::int64_t paid = items.empty() ? 0 : *protocol::wire::whole(items[0]);
    // Names are unique only as spelt: the exact one first, then any case.
    auto stall = std::find_if(_shops.begin(), _shops.end(), [&](const auto& s) { return s.second.owner_name == wanted; });
    if (stall == _shops.end()) {
        const std::string lower = to_lower(wanted);
        stall = std::find_if(_shops.begin(), _shops.end(),
                             [&](const auto& s) { return to_lower(s.second.owner_name) == lower; });
    }
    // A negative number turns into a huge index here, and the size test below turns it down.
    const auto index = static_cast<std::size_t>(call.num.value);
    // The order matters: the end of the map is ruled out before the stall is read, and the index
    // before the item is.
    if (stall == _shops.end() || index >= stall->second.items.size() || stall->second.items[index].price != paid ||
        stall->first == me.acc) {
        if (paid > 0) {
            _mail(me.acc, Json::array(), paid, "Banca",
                  "Compra não concluída (o item mudou ou já foi vendido): ouro devolvido.");
        }
        _notice(peer, "Esse item já foi vendido ou mudou de preço.");
        _shops_changed();
        return;
    }
    StallRecord& record = stall->second;
    // A copy, because the erase on the next line destroys the original and moves the later items
    // down one slot.
    const StallItem item = record.items[index];
    record.items.erase(record.items.begin() + static_cast<std::ptrdiff_t>(index));
    const std::string name = item_name(item.key);
    _mail(me.acc, Json::array({item.goods()}), 0, "Banca de " + record.owner_name, "Compra: " + name + ".");
    // The seller gets 98 percent, rounded down: 1000 paid gives 980 and a tax of 20, while 1 paid
    // gives 0 and a tax of 1. The wider type keeps the product from overflowing.
    const auto earned = static_cast<std::int64_t>(static_cast<__int128>(paid) * 98 / 100);
    if (_mail(stall->first, Json::array(), earned, "Banca", me.name + " comprou " + name + ".")) {
        _books.taxes += paid - earned;
    } else {
        // When the seller's letter can't be sent, the whole payment is booked as tax, so the gold
        // still shows in the books.
        _books.taxes += paid;
    }
    _notice(peer, "Comprado! O item chega pelo correio (tecla N).");
    _shops_changed();
}

}  // namespace quelmar
