/*
 * Turns the player's economy actions into requests and applies the server's answers to the hero,
 * the world and the interface. Requests leave through `Net::request`; answers reach the handlers
 * installed by `register_calls`, which update the state kept here or pass the data on through the
 * owner's signals. Goods the hero cannot hold go back through the same `mail` request the player
 * uses. The last house table is kept between calls, so that `house_allows` can judge a step
 * without asking the server.
 */
#include "net/economy/economy_client.hpp"

#include "data/houses.hpp"
#include "engine/format.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/economy/economy_calls.hpp"
#include "net/economy/goods_intake.hpp"

namespace quelmar {

namespace {

// Anything but an array counts as an empty list, and entries that are not strings are skipped, so
// a malformed guest list matches nobody.
bool listed(const Json& names, const std::string& name) {
    if (!names.is_array()) {
        return false;
    }
    for (const Json& entry : names) {
        if (entry.is_string() && entry.get_ref<const std::string&>() == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Like the three requests below, returns false when there is no `Net`, and otherwise what
// `request` reports.
bool EconomyClient::mail(const std::string& action, const std::string& to, const Json& items, std::int64_t gold) {
    Net* net = _owner.net();
    return net != nullptr && net->request(protocol::MailAction{action, to, items, gold});
}

bool EconomyClient::market_order(const std::string& action, const std::string& item, std::int64_t count,
                                 std::int64_t price, std::int64_t id) {
    Net* net = _owner.net();
    return net != nullptr && net->request(protocol::MarketAction{action, item, count, price, id});
}

bool EconomyClient::house(const std::string& action, const std::string& id, const std::string& arg,
                          const Json& items) {
    Net* net = _owner.net();
    return net != nullptr && net->request(protocol::HouseAction{action, id, arg, items});
}

bool EconomyClient::arena(const std::string& action) {
    Net* net = _owner.net();
    return net != nullptr && net->request(protocol::ArenaAction{action});
}

// Open unless a known tenant closes it: offline, without a table, off any house or in a house
// missing from the table, the step is allowed. After that the hero needs the house's guild, its
// ownership or a place on the guest list.
bool EconomyClient::house_allows(const TilePos& tile) const {
    const Net* net = _owner.net();
    if (net == nullptr || !net->online() || _house_owners.empty()) {
        return true;
    }
    const HouseDef& house = Houses::at(tile);
    // The key must be known to exist before the lookup below, since `[]` on a const object does
    // not add a missing one.
    if (house.empty() || !_house_owners.contains(house.id)) {
        return true;
    }
    const Json& entry = _house_owners[house.id];
    const std::string guild = json_text(entry, "guild");
    // The test for an empty name matters: without it a hero with no guild would match every house
    // that has none.
    if (!guild.empty() && guild == net->my_guild) {
        return true;
    }
    const Game* game = net->game();
    if (game == nullptr) {
        return false;
    }
    // Names are compared exactly as written: the server stores them so.
    return json_text(entry, "owner_name") == game->char_name || listed(json_list(entry, "guests"), game->char_name);
}

// Replaces the whole table, so houses absent from the new one are forgotten. A value that is not
// an object becomes an empty table, which `house_allows` reads as no restriction.
void EconomyClient::houses_received(const Json& table) {
    _house_owners = table.is_object() ? table : Json::object();
    _owner.houses_data.emit(Json{{"owners", _house_owners}});
}

void EconomyClient::_take_parcels(const Json& box) {
    Net& net = *_owner.net();
    Game* game = net.game();
    if (game == nullptr) {
        return;
    }
    const TakenGoods taken = GoodsIntake::take_parcels(*game, box);
    // Whatever did not fit goes back in one parcel, on the save that acknowledges the collect.
    if (!taken.refused.empty() || taken.gold_back > 0) {
        mail("return", "", taken.refused, taken.gold_back);
    }
    // Emitted once after all parcels are in, so listeners see the final inventory and gold.
    game->inventory_changed.emit();
    game->stats_changed.emit();
    const int refused = static_cast<int>(taken.refused.size());
    const std::string rest = refused > 0 ? fmt(", %d não couberam e ficaram na caixa", refused) : "";
    net.notice.emit(fmt("Correio: +%lld ouro, %d item(ns)%s.", static_cast<long long>(taken.gold), taken.received,
                        rest.c_str()));
    _my_mail = refused;
    _owner.mail_data.emit(Json{{"box", Json::array()}});
}

void EconomyClient::_take_items(const Json& items) {
    Net& net = *_owner.net();
    Game* game = net.game();
    if (game == nullptr) {
        return;
    }
    // Each misfit travels in a return of its own, unlike collected parcels, whose leftovers share
    // one. The loop keeps the temporary result alive through its `refused` member.
    for (const Json& misfit : GoodsIntake::take_items(*game, items).refused) {
        mail("return", "", Json::array({misfit}), 0);
    }
    game->inventory_changed.emit();
}

void EconomyClient::_arena_start(int opponent, const TilePos& tile, const std::string& name) {
    Net& net = *_owner.net();
    // Set before the notice and the teleport, so whatever they trigger already sees the opponent.
    net.duel_with = opponent;
    net.notice.emit(fmt("Arena ranqueada: você contra %s! Quem chegar a 1 de vida perde.", name.c_str()));
    if (net.world != nullptr) {
        net.world->arena_teleport(tile, opponent);
    }
}

void EconomyClient::_arena_end(const TilePos& tile, const std::string& text) {
    Net& net = *_owner.net();
    // Must run before `duel_with` is reset, as it compares the target with it. The test against 0
    // is needed because `target_peer` also gives 0 for no target; a target other than the opponent
    // is kept.
    if (net.world != nullptr && net.duel_with != 0 && net.world->target_peer() == net.duel_with) {
        net.world->clear_target();
    }
    net.duel_with = 0;
    net.notice.emit("Arena: " + text);
    if (net.world != nullptr) {
        net.world->arena_teleport(tile, 0);
    }
}

// The owner's `Net` must exist by now: it is dereferenced here, and handlers keep references to
// it, to the owner and to this object, which must outlive them.
void EconomyClient::register_calls() {
    using namespace protocol;
    Economy& eco = _owner;
    Net& net = *eco.net();
    net.on<EconomyNotice>([&net](const EconomyNotice& c) { net.notice.emit(c.text.value); });
    net.on<MailCount>([this, &net](const MailCount& c) {
        // The count is stored even at 0, which clears an earlier one; only a positive count brings
        // a notice.
        _my_mail = c.n.value;
        if (c.n.value > 0) {
            net.notice.emit(fmt("Você tem %d encomenda(s) na caixa de correio (tecla N, aba Correio).",
                                static_cast<int>(c.n.value)));
        }
    });
    net.on<MailList>([&eco](const MailList& c) { eco.mail_data.emit(Json{{"box", c.box.value}}); });
    net.on<MailCollect>([this](const MailCollect& c) { _take_parcels(c.box.value); });
    net.on<MarketView>([&eco](const MarketView& c) { eco.market_data.emit(c.view.value); });
    net.on<HouseTableCall>([this](const HouseTableCall& c) { houses_received(c.table.value); });
    net.on<Chest>([&eco](const Chest& c) { eco.houses_data.emit(Json{{"chest", c.chest.value}, {"id", c.id.value}}); });
    net.on<ChestTake>([this](const ChestTake& c) { _take_items(c.items.value); });
    net.on<ArenaInfoCall>([&eco](const ArenaInfoCall& c) { eco.arena_data.emit(c.info.value); });
    net.on<ArenaStart>([this](const ArenaStart& c) {
        _arena_start(static_cast<int>(c.other.value), c.tile.pos, c.name.value);
    });
    net.on<ArenaEnd>([this](const ArenaEnd& c) { _arena_end(c.tile.pos, c.text.value); });
}

}  // namespace quelmar
