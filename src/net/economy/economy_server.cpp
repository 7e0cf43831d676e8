// The economy's frame: its calls, its files, the ticks it runs on and what all subjects share.
#include "net/economy/economy_server.hpp"

#include <iostream>

#include "data/items.hpp"
#include "data/rarity.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"

namespace quelmar {

namespace {

using protocol::wire::whole;

bool whole_pair_in_map(const Json& row, std::size_t size) {
    if (!row.is_array() || row.size() != size) {
        return false;
    }
    const auto x = whole(row[0]);
    const auto y = whole(row[1]);
    return x && y && in_map_range(*x, *y, 0);
}

}  // namespace

bool EconomyServer::is_house_record(const Json& record) {
    if (!record.is_object()) {
        return false;
    }
    const auto owner = record.find("owner");
    const auto owner_name = record.find("owner_name");
    const auto paid = record.find("paid_until");
    const auto guests = record.find("guests");
    const auto chest = record.find("chest");
    if (owner == record.end() || !owner->is_string() || owner->get_ref<const std::string&>().empty() ||
        owner_name == record.end() || !owner_name->is_string() || paid == record.end() || !paid->is_number() ||
        !std::isfinite(paid->get<double>()) || guests == record.end() || !guests->is_array() ||
        chest == record.end() || !chest->is_array()) {
        return false;
    }
    for (const Json& guest : *guests) {
        if (!guest.is_string()) {
            return false;
        }
    }
    for (const Json& entry : *chest) {
        if (!protocol::Goods::entry_rule(entry).empty()) {
            return false;
        }
    }
    if (const auto furn = record.find("furn"); furn != record.end()) {
        if (!furn->is_array()) {
            return false;
        }
        for (const Json& piece : *furn) {
            if (!whole_pair_in_map(piece, 4) || !piece[2].is_string() || !whole(piece[3])) {
                return false;
            }
        }
    }
    if (const auto hidden = record.find("hidden"); hidden != record.end()) {
        if (!hidden->is_array()) {
            return false;
        }
        for (const Json& entry : *hidden) {
            if (!whole_pair_in_map(entry, 3) || !whole(entry[2])) {
                return false;
            }
        }
    }
    return true;
}

namespace {

void set_aside_line(const char* file, const std::string& what) {
    std::cerr << "SERVIDOR " << file << ": " << what << " danificado ignorado (mantido no arquivo; corrija-o)\n";
}

}  // namespace

EconomyServer::EconomyServer(Economy& owner) : _owner(owner) {}

Net& EconomyServer::_net() const { return *_owner.net(); }

void EconomyServer::register_calls() {
    using namespace protocol;
    Net& net = _net();
    net.on_paying<MailAction>([this](const MailAction& c) { c_mail(c); });
    net.on_paying<MarketAction>([this](const MarketAction& c) { c_market(c); });
    net.on_paying<HouseAction>([this](const HouseAction& c) { c_house(c); });
    net.on<ArenaAction>([this](const ArenaAction& c) { c_arena(c); });
}

std::string EconomyServer::server_start() {
    Net& net = _net();
    _sinks = {};
    _persisted_sinks = {};
    _marks.clear();
    _queue.clear();
    _matches.clear();
    _ranked.clear();
    _rank_of.clear();
    _ranked_season = -1;
    _houses_changed = false;

    std::string why;
    const std::optional<Json> market = net._load_json("market.json", &why);
    if (!market) {
        return why;
    }
    std::vector<std::string> aside;
    if (const std::string damaged = _market.load(*market, &aside); !damaged.empty()) {
        const std::string reason = "market.json: " + damaged;
        std::cerr << "SERVIDOR " << reason << " (o arquivo foi mantido; corrija-o ou remova-o)\n";
        return reason;
    }
    for (const std::string& order : aside) {
        set_aside_line("market.json", order);
    }

    const std::optional<Json> houses = net._load_json("houses.json", &why);
    if (!houses) {
        return why;
    }
    std::vector<std::pair<std::string, std::string>> kept_aside;
    Json live = Json::object();
    for (const auto& [id, record] : houses->items()) {
        if (is_house_record(record)) {
            live[id] = record;
        } else {
            kept_aside.emplace_back(id, to_compact_json(record));
        }
    }
    _houses.assign(std::move(live));
    for (auto& [id, text] : kept_aside) {
        set_aside_line("houses.json", "registro \"" + id + "\"");
        _houses.set_aside(id, std::move(text));
    }

    // Damaged parcels stay in their mailbox, never handed out, and are named once here.
    for (const auto& [acc, record] : net.accounts) {
        const Json& box = json_list(record, "mail");
        for (std::size_t i = 0; i < box.size(); ++i) {
            if (!protocol::Box::parcel_rule(box[i]).empty()) {
                set_aside_line("accounts.json", "encomenda " + std::to_string(i + 1) + " de \"" + acc + "\"");
            }
        }
    }

    if (!_ticks_started) {
        _ticks_started = true;
        net.ticks().on(Ticks::Slot::FRAME, [this](double) { _flush_houses(); });
    }
    return "";
}

void EconomyServer::persist() {
    Store& store = _net().store();
    store.stage("market.json", _market.snapshot());
    store.stage("houses.json", _houses.snapshot());
    _persisted_sinks = _sinks;
}

void EconomyServer::peer_left(int peer) {
    _queue.erase(std::remove(_queue.begin(), _queue.end(), peer), _queue.end());
    if (const auto match = _matches.find(peer); match != _matches.end()) {
        _settle(peer, match->second.other, peer);
    }
}

const PeerRecord* EconomyServer::_in_world(int peer) const {
    const PeerRecord* record = _net()._p(peer);
    return record != nullptr && record->in_world ? record : nullptr;
}

void EconomyServer::_notice(int peer, const std::string& text) { _net().send(peer, protocol::EconomyNotice{text}); }

std::string EconomyServer::_name_of(const std::string& key) {
    const ItemDef& item = Items::get_item(key);
    return item.name.empty() ? key : std::string(item.name);
}

std::string EconomyServer::_goods_refusal(const Json& items, bool chest) {
    for (const Json& entry : items) {
        const std::string& key = entry[0].get_ref<const std::string&>();
        const ItemDef& item = Items::get_item(key);
        if (item.empty()) {
            return "item desconhecido";
        }
        if (chest && item.type == "quest") {
            return "item de missão";
        }
        if (entry.size() == 3) {
            for (const auto& [bonus, value] : json_object(entry[2], "b").items()) {
                if (!Rarity::BONUSES.contains(bonus) && !Rarity::UNIQUES.contains(bonus)) {
                    return "bônus desconhecido";
                }
            }
        }
    }
    return "";
}

}  // namespace quelmar
