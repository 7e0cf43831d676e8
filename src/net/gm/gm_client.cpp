#include "net/gm/gm_client.hpp"

#include <algorithm>

#include "data/items.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "net/gm/gm.hpp"
#include "net/gm/gm_calls.hpp"

namespace quelmar {

void GmClient::register_calls() {
    Net& net = *_owner.net();
    net.on<protocol::GmEffect>([&net](const protocol::GmEffect& c) {
        if (net.world != nullptr && net.game() != nullptr) {
            apply(c.order, *net.game(), *net.world);
        }
    });
}

void GmClient::apply(const protocol::GmOrder& order, Game& hero, NetWorldPort& world) {
    if (order.what == "tp") {
        world.gm_teleport(order.tile);
    } else if (order.what == "gold") {
        hero.gold = std::clamp<std::int64_t>(hero.gold + order.amount, 0, protocol::GOLD_MAX);
        world.show_message("Você recebeu " + std::to_string(order.amount) + " de ouro.", Color{1.0f, 0.85f, 0.3f, 1.0f});
        hero.stats_changed.emit();
    } else if (order.what == "item") {
        // What fits goes in; the rest is said to be left out, never claimed as given.
        std::int64_t placed = 0;
        while (placed < order.amount && hero.add_item(order.key, 1, false)) {
            ++placed;
        }
        if (placed > 0) {
            hero.inventory_changed.emit();
        }
        if (placed < order.amount) {
            world.show_message("Bolsa cheia.", Color{1.0f, 1.0f, 1.0f, 1.0f});
        }
    } else if (order.what == "level") {
        hero.level = static_cast<int>(order.amount);
        hero.xp = Game::xp_for(order.amount);
        hero.hp = hero.max_hp();
        hero.mana = hero.max_mana();
        world.show_message("Agora você está no nível " + std::to_string(order.amount) + ".", Color{1.0f, 0.9f, 0.3f, 1.0f});
        world.banner("Nível " + std::to_string(order.amount));
        hero.stats_changed.emit();
    } else if (order.what == "heal") {
        hero.hp = hero.max_hp();
        hero.mana = hero.max_mana();
        world.show_message("Vida e mana cheias.", Color{0.5f, 1.0f, 0.6f, 1.0f});
        hero.stats_changed.emit();
    }
}

}  // namespace quelmar
