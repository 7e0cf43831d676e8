#include "net/economy/economy_client.hpp"

#include "engine/format.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/economy/goods_intake.hpp"

namespace quelmar {

namespace {

// Goods the bag refused go back to the mailbox in one request, saved with the hand-over.
void send_back(Net& net, const Json& refused) {
    if (!refused.empty()) {
        net.request(protocol::MailAction{"return", "", refused, 0});
    }
}

}  // namespace

void EconomyClient::register_calls() {
    using namespace protocol;
    Economy& eco = _owner;
    Net& net = *eco.net();
    net.on<EconomyNotice>([&net](const EconomyNotice& c) { net.notice.emit(c.text.value); });
    net.on<MailCount>([&eco, &net](const MailCount& c) {
        eco.set_my_mail(c.n.value);
        if (c.n.value > 0) {
            net.notice.emit(fmt("Você tem %d encomenda(s) na caixa de correio (tecla N, aba Correio).", c.n.value));
        }
    });
    net.on<MailList>([&eco](const MailList& c) { eco.mail_data.emit(Json{{"box", c.box.value}}); });
    net.on<MailCollect>([&eco, &net](const MailCollect& c) {
        Game* game = net.game();
        if (game == nullptr) {
            return;
        }
        const TakenGoods taken = GoodsIntake::take_parcels(*game, c.box.value);
        send_back(net, taken.refused);
        game->inventory_changed.emit();
        game->stats_changed.emit();
        const int refused = static_cast<int>(taken.refused.size());
        net.notice.emit(fmt("Correio: +%lld ouro, %d item(ns)%s.", static_cast<long long>(taken.gold), taken.received,
                            refused > 0 ? fmt(", %d não couberam e ficaram na caixa", refused).c_str() : ""));
        eco.set_my_mail(refused);
        eco.mail_data.emit(Json{{"box", Json::array()}});
    });
    net.on<MarketView>([&eco](const MarketView& c) { eco.market_data.emit(c.view.value); });
    net.on<HouseTableCall>([&eco](const HouseTableCall& c) { eco.houses_received(c.table.value); });
    net.on<Chest>([&eco](const Chest& c) { eco.houses_data.emit(Json{{"chest", c.chest.value}, {"id", c.id.value}}); });
    net.on<ChestTake>([&net](const ChestTake& c) {
        Game* game = net.game();
        if (game == nullptr) {
            return;
        }
        send_back(net, GoodsIntake::take_items(*game, c.items.value).refused);
        game->inventory_changed.emit();
    });
    net.on<ArenaInfoCall>([&eco](const ArenaInfoCall& c) { eco.arena_data.emit(c.info.value); });
    net.on<ArenaStart>([&net](const ArenaStart& c) {
        net.duel_with = c.other.value;
        net.notice.emit(fmt("Arena ranqueada: você contra %s! Quem chegar a 1 de vida perde.", c.name.value.c_str()));
    });
    net.on<ArenaEnd>([&net](const ArenaEnd& c) {
        if (net.world != nullptr && net.duel_with != 0 && net.world->target_peer() == net.duel_with) {
            net.world->clear_target();
        }
        net.duel_with = 0;
        net.notice.emit("Arena: " + c.text.value);
    });
}

}  // namespace quelmar
