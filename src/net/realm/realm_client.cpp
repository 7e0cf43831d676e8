/*
 * Turns the server's realm calls into client state: each handler stores or forwards the payload,
 * then emits a signal or moves the player. The handlers hold references to the Realm and its Net,
 * so the net must be set before register_calls runs and both must outlive the registrations.
 * ArenaGo and ArenaBack are a pair: the second undoes the level, foes and kind the first set.
 */
#include "net/realm/realm_client.hpp"

#include <algorithm>
#include <set>

#include "engine/format.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "net/realm/realm.hpp"

namespace quelmar {

namespace {

// The keys of the forts active in a siege record.
std::set<std::string> active_forts(const Json& siege) {
    std::set<std::string> out;
    for (const Json& fort : json_list(siege, "forts")) {
        if (json_bool(fort, "active")) {
            out.insert(json_text(fort, "key"));
        }
    }
    return out;
}

}  // namespace

void RealmClient::register_calls() {
    using namespace protocol;
    Realm& realm = _owner;
    Net& net = *realm.net();
    net.on<RealmInfoCall>([&realm](const RealmInfoCall& c) { realm.info.emit(c.info.value); });
    net.on<ShopsCall>([&realm](ShopsCall& c) {
        realm._shop_list = std::move(c.stalls.value);
        realm.shops_changed.emit(realm._shop_list);
    });
    net.on<SiegeCall>([&realm, &net](SiegeCall& c) {
        // Taken before the move below replaces the old state, since the banner is only for forts
        // that turned active. With bastiao active before and bastiao and atalaia active now, only
        // atalaia gets one.
        const std::set<std::string> before = active_forts(realm._siege_state);
        realm._siege_state = std::move(c.siege.value);
        realm.siege_changed.emit(realm._siege_state);
        if (net.world == nullptr) {
            return;
        }
        for (const Json& fort : json_list(realm._siege_state, "forts")) {
            if (json_bool(fort, "active") && !before.contains(json_text(fort, "key"))) {
                net.world->banner(fmt("Cerco %s %s!", json_text(fort, "ao", "à").c_str(), json_text(fort, "name").c_str()));
            }
        }
    });
    net.on<ArenaGo>([&realm, &net](const ArenaGo& c) {
        realm._arena_foes = c.foes.value;
        realm._arena_kind = c.kind.value;
        if (Game* game = net.game()) {
            game->arena_level = Game::ARENA_LEVEL;
            // The maxima are read after arena_level is set, and hp and mana are filled to them.
            game->hp = game->max_hp();
            game->mana = game->max_mana();
            game->stats_changed.emit();
        }
        net.notice.emit(fmt("Arena de %s: %s! Todos lutam como nível %d, bônus de raridade pela metade. Quem chegar a 1 "
                            "de vida sai.",
                            c.town.value.c_str(), c.kind.value == "3x3" ? "3 contra 3" : "Último de pé",
                            Game::ARENA_LEVEL));
        if (net.world != nullptr) {
            // front() on an empty list is undefined, so 0 stands for no foe.
            net.world->arena_teleport(c.tile.pos, c.foes.value.empty() ? 0 : c.foes.value.front());
        }
    });
    net.on<ArenaBack>([&realm, &net](const ArenaBack& c) {
        realm._arena_foes.clear();
        realm._arena_kind.clear();
        Game* game = net.game();
        if (game != nullptr) {
            game->arena_level = 0;
            // The inner max keeps the upper bound at 1 or more, as std::clamp needs low <= high.
            // With a maximum of 150, hp 0 becomes 1 and hp 500 becomes 150.
            game->hp = std::clamp<std::int64_t>(game->hp, 1, std::max<std::int64_t>(1, game->max_hp()));
            game->mana = std::min(game->mana, game->max_mana());
        }
        if (!c.text.value.empty()) {
            net.notice.emit("Arena: " + c.text.value);
        }
        if (net.world != nullptr) {
            net.world->clear_target();
            net.world->arena_teleport(c.tile.pos, 0);
        }
        if (game != nullptr) {
            game->hp = std::min(game->hp, game->max_hp());
            // Emitted after the level, the caps and the teleport, so listeners see the final
            // values.
            game->stats_changed.emit();
        }
    });
}

}  // namespace quelmar
