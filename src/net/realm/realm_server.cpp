// The realm's frame: its calls, its files, its options and what every subject shares.
#include "net/realm/realm_server.hpp"

#include <algorithm>
#include <iostream>

#include "engine/text.hpp"
#include "net/core/core_calls.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/realm/realm.hpp"

namespace quelmar {

namespace {

void set_aside_line(const char* file, const std::string& key) {
    std::cerr << "SERVIDOR " << file << ": registro \"" << key
              << "\" danificado ignorado (mantido no arquivo; corrija-o)\n";
}

// One JSON object of records already written, in key order.
std::string object_text(const std::map<std::string, std::string>& pieces) {
    // Values are pasted in unchanged, so each must already be valid JSON text; only the key is
    // quoted and escaped here. The pieces a -> 1 and b -> {} give {"a":1,"b":{}}, and no pieces
    // give {}.
    std::string out = "{";
    for (const auto& [key, text] : pieces) {
        if (out.size() > 1) {
            out += ',';
        }
        out += Json(key).dump();
        out += ':';
        out += text;
    }
    out += '}';
    return out;
}

// Reads each record of a keyed file; a record of the wrong kind is kept aside as its text.
template <typename Record>
void read_records(const char* file, const Json& table, std::map<std::string, Record>& live,
                  std::map<std::string, std::string>& aside) {
    // Both maps are emptied first, so a second start does not mix old records with those of the
    // file.
    live.clear();
    aside.clear();
    for (const auto& [key, record] : table.items()) {
        if (std::optional<Record> read = Record::read(record)) {
            live.emplace(key, std::move(*read));
        } else {
            set_aside_line(file, key);
            // Keeping the text lets records_text write the damaged record back at the next save
            // instead of losing it.
            aside.emplace(key, to_compact_json(record));
        }
    }
}

// Starts from the records set aside and lays the live ones over them, so a live record replaces a
// damaged one with the same key.
template <typename Record>
std::string records_text(const std::map<std::string, Record>& live, const std::map<std::string, std::string>& aside) {
    std::map<std::string, std::string> pieces = aside;
    for (const auto& [key, record] : live) {
        pieces[key] = to_compact_json(record.to_json());
    }
    return object_text(pieces);
}

}  // namespace

Net& RealmServer::_net() const { return *_owner.net(); }

void RealmServer::register_calls() {
    _read_options();
    _net().on_paying<protocol::RealmAction>([this](const protocol::RealmAction& c) { c_realm(c); });
}

// An option that does not parse leaves its default, 3 or 4. A team size of 0 becomes 1; an ffa
// minimum of 1 becomes 2 and one of 20 becomes 8, the most FFA_MAX allows.
void RealmServer::_read_options() {
    const UserArgs& args = _net().args();
    _test_server = args.has("--testserver");
    if (const auto n = parse_number<int>(args.value("--team-size="))) {
        _team_size = std::max(1, *n);
    }
    if (const auto n = parse_number<int>(args.value("--ffa-min="))) {
        _ffa_min = std::clamp(*n, 2, static_cast<int>(RealmRules::FFA_MAX));
    }
}

// Clears the run's state, loads the files, then fixes the forts' sites and rooms. The first file
// that fails ends the start with its reason, before the frame hook is registered.
std::string RealmServer::server_start() {
    Net& net = _net();
    _q3.clear();
    _qffa.clear();
    _ffa_cd.clear();
    _matches.clear();
    _in_match.clear();
    _sites.clear();
    _rooms.clear();
    _score_cd = RealmRules::SIEGE_TICK;
    _books = {};
    _shops_dirty = false;
    // The held call was built for an earlier run's stalls, so it is dropped before the new list
    // loads.
    _shops_wire.reset();

    std::string why;
    const std::optional<Json> bounties = net._load_json("bounties.json", &why);
    if (!bounties) {
        return why;
    }
    read_records("bounties.json", *bounties, _bounties, _bounties_aside);
    const std::optional<Json> siege = net._load_json("siege.json", &why);
    if (!siege) {
        return why;
    }
    if (std::string e = _load_forts(*siege); !e.empty()) {
        return e;
    }
    const std::optional<Json> shops = net._load_json("shops.json", &why);
    if (!shops) {
        return why;
    }
    read_records("shops.json", *shops, _shops, _shops_aside);
    // The flags and rooms in table order: the first fort takes the nearest cave.
    for (const FortDef& def : FORTS) {
        (void)site_of(def.key);
        (void)room_of(def.key);
    }

    // The flag outlives a restart of the server: a second registration would run frame() twice per
    // tick and double the speed of its countdowns.
    if (!_ticks_started) {
        _ticks_started = true;
        net.ticks().on(Ticks::Slot::FRAME, [this](double dt) { frame(dt); });
    }
    return "";
}

// Stages three files; siege.json is read at the start but not written here.
void RealmServer::persist() {
    Store& store = _net().store();
    std::map<std::string, std::string> forts = _forts_aside;
    // Row i of FORTS and entry i of _forts are the same fort. The second bound covers a list that
    // is not filled yet.
    for (std::size_t i = 0; i < FORTS.size() && i < _forts.size(); ++i) {
        const std::string key(FORTS[i].key);
        // Here the text set aside wins, the reverse of records_text: each fort has a live state by
        // its position, and writing that would replace the damaged record the operator was told to
        // repair.
        if (!_forts_aside.contains(key)) {
            forts[key] = _forts[i].to_json().dump();
        }
    }
    store.stage("forts.json", object_text(forts));
    store.stage("bounties.json", records_text(_bounties, _bounties_aside));
    store.stage("shops.json", records_text(_shops, _shops_aside));
}

// Stall changes only set _shops_dirty, so several between two frames share one flag, and the flush
// comes last to include those of this frame.
void RealmServer::frame(double dt) {
    _tick_siege(dt);
    _tick_arenas(dt);
    _flush_shops();
}

// Null stands for both an unknown peer and one that has a record but has not entered the world.
const PeerRecord* RealmServer::_in_world(int peer) const {
    const PeerRecord* record = _net()._p(peer);
    return record != nullptr && record->in_world ? record : nullptr;
}

void RealmServer::_notice(int peer, const std::string& text) { _net().send(peer, protocol::Notice{text}); }

void RealmServer::_world_chat(const std::string& text) { _net()._broadcast_chat("mundo", "", text, true); }

// Returns a copy of the ids, so a caller can walk it while the players table changes.
std::vector<int> RealmServer::_world_peers() const {
    std::vector<int> peers;
    for (const auto& [peer, record] : _net().players) {
        if (record.in_world) {
            peers.push_back(peer);
        }
    }
    return peers;
}

// A false result means the parcel was not posted. The log line is the only trace left here, so the
// caller must decide what happens to the goods and gold.
bool RealmServer::_mail(const std::string& acc, const Json& items, std::int64_t gold, const std::string& from,
                        const std::string& text) {
    if (_net().eco()._mail(acc, items, gold, from, text)) {
        return true;
    }
    std::cerr << "REINO correio para " << acc << " não entregue (" << from << ": " << text << ")\n";
    return false;
}

void RealmServer::send_login_state(int peer) {
    _net().send(peer, _shops_call());
    _net().send(peer, protocol::SiegeCall{siege_public()});
}

// Tests the sender, then the shape of items, then picks the handler. The handlers can thus rely on
// the outer shape, but must still check the contents. An action with an unknown name and no items
// does nothing.
void RealmServer::c_realm(const protocol::RealmAction& call) {
    const int peer = _net()._sender();
    const PeerRecord* me = _in_world(peer);
    if (me == nullptr) {
        return;
    }
    const std::string& action = call.action.value;
    const Json& items = call.items.value;
    // Each action's items are of one shape: lines to open a stall, one price to buy.
    const bool lines = std::all_of(items.begin(), items.end(), [](const Json& e) { return e.is_array(); });
    // The empty test guards items[0]. An empty list passes both shape tests, so the two shop
    // actions can still arrive without items.
    const bool price = items.size() <= 1 && (items.empty() || !items[0].is_array());
    // For shop_buy, [120] passes and [["x", 1, 5]] is refused; for info, any item at all is
    // refused.
    if ((action == "shop_open" && !lines) || (action == "shop_buy" && !price) ||
        (action != "shop_open" && action != "shop_buy" && !items.empty())) {
        _net().refuse_call("items fora da forma da ação");
        return;
    }
    if (action == "info") {
        _net().send(peer, protocol::RealmInfoCall{_info(peer).to_json()});
    } else if (action == "arena_3x3" || action == "arena_ffa") {
        _join(peer, call.arg.value, action == "arena_3x3");
    } else if (action == "arena_leave") {
        // The notice follows even when the peer was in no queue.
        _leave_queues(peer);
        _notice(peer, "Você saiu da fila da arena.");
    } else if (action == "arena_out") {
        _out(peer, "Você foi derrotado na arena.");
    } else if (action == "bounty") {
        _post_bounty(peer, *me, call);
    } else if (action == "shop_open") {
        _shop_open(peer, *me, call);
    } else if (action == "shop_close") {
        _shop_close(peer, *me);
    } else if (action == "shop_buy") {
        _shop_buy(peer, *me, call);
    }
}

// Not const, because operator[] on the queue maps adds an empty queue for a city that has none
// yet. Only queued and in_match depend on the peer.
RealmInfo RealmServer::_info(int peer) {
    RealmInfo info;
    const Net& net = _net();
    const auto waiting = [&](const std::vector<int>& queue) {
        return static_cast<int>(std::count_if(queue.begin(), queue.end(), [&](int p) {
            // Queues may still hold peers who cannot play, so they are filtered while counting.
            // With 4, 7 and 9 queued, 7 disconnected and 9 in a match, the answer is 1.
            return net.connected(p) && net._p(p) != nullptr && !_in_match.contains(p);
        }));
    };
    for (const std::string_view city : RealmRules::ARENA_CITIES) {
        const std::string name(city);
        info.queues[name] = Json{{"3x3", waiting(_q3[name])}, {"ffa", waiting(_qffa[name])}};
    }
    info.queued = _queued(peer);
    info.in_match = _in_match.contains(peer);
    info.team_size = _team_size;
    info.ffa_min = _ffa_min;
    info.bounties = _bounty_list();
    info.siege = siege_public();
    return info;
}

}  // namespace quelmar
