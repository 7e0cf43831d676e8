// The tailor's window: outfits and titles bought with gold or Veil insignias, then worn.
#include <algorithm>
#include <cstdio>

#include "audio/sfx.hpp"
#include "data/cosmetics.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "game/game.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Lists the cosmetics with a preview, a price and one button whose meaning depends on the hero:
// buy, wear or already worn. The button sends the item's key to _cosmetic_action, which pays if
// needed, then wears the item, announces the change, saves and refills the list. Ownership is a
// list of keys in the Game, while what is worn is just one look and one title, so wearing
// something new replaces the former one of its kind and leaves the other alone.
constexpr float COSMETIC_PICTURE = 40;

bool owns(const Game& game, std::string_view key) {
    return std::find(game.owned_cosmetics.begin(), game.owned_cosmetics.end(), key) != game.owned_cosmetics.end();
}

bool in_use(const Game& game, const CosmeticDef& item) {
    // Worn state is compared by value, the look number or the title's text, and not by key,
    // because the Game does not store which item it came from.
    return item.is_look() ? item.look == game.cosmetic_look : item.is_title() && item.text == game.title;
}

}  // namespace

void GameWindows::_build_cosmetics() {
    cosmetics = hud._window("Alfaiate — Roupas e Títulos", 500, 480);
    auto* note = static_cast<Label*>(cosmetics.content->add_child(
        UIStyle::label("Só visual: roupas trocam a aparência, títulos aparecem no seu nome.", 11, UIStyle::MUTED)));
    note->set_autowrap(true);
    cosmetics_list = _add_list(cosmetics, 400);
}

void GameWindows::toggle_cosmetics() { hud._toggle_window(cosmetics, [this] { _fill_cosmetics(); }, true); }

void GameWindows::_fill_cosmetics() {
    if (cosmetics_list == nullptr || hud.world == nullptr) {
        return;
    }
    World& world = *hud.world;
    const Game& game = world.game();
    cosmetics_list->clear();
    char text[96];
    std::snprintf(text, sizeof text, "Ouro: %lld  •  Insígnias do Véu: %lld", static_cast<long long>(game.gold),
                  static_cast<long long>(game.count_item(Cosmetics::TOKEN_ITEM)));
    cosmetics_list->add_line(UIStyle::label(text, 13, UIStyle::GOLD));
    // The previews wear the hero's present colours, so a row shows the outfit as it would look on
    // him; the vector is built once for all rows.
    const Appearance look = game.appearance();
    const std::vector<Color> colours(look.colors.begin(), look.colors.end());
    for (const CosmeticDef& item : Cosmetics::ITEMS) {
        HBoxContainer* row = cosmetics_list->add_row();
        // A title has an empty picture.
        _outfit_picture(*row, COSMETIC_PICTURE,
                        item.is_look() ? world.things().build_outfit(item.look, colours, 0) : nullptr);
        auto* column = row->add<VBoxContainer>();
        column->set_h_size_flags(size_flags::EXPAND_FILL);
        column->set_v_size_flags(size_flags::SHRINK_CENTER);
        column->add_child(UIStyle::label(std::string(item.name), 13));
        // An item has one price: gold when that is above zero, otherwise insignias.
        // _cosmetic_action makes the same choice, and the two must agree or the row would show a
        // price that is not charged.
        if (item.gold > 0) {
            std::snprintf(text, sizeof text, "%lld ouro  •  nível %d", static_cast<long long>(item.gold), item.lvl);
        } else {
            std::snprintf(text, sizeof text, "%lld insígnias  •  nível %d", static_cast<long long>(item.tokens), item.lvl);
        }
        column->add_child(UIStyle::label(text, 11, UIStyle::MUTED));
        const bool owned = owns(game, item.key);
        const bool used = in_use(game, item);
        // The label tests worn before owned, since a worn item would otherwise offer to be worn
        // again.
        auto* action = static_cast<Button*>(
            row->add_child(UIStyle::button(used ? "Usando" : owned ? "Usar" : "Comprar", !owned)));
        action->set_v_size_flags(size_flags::SHRINK_CENTER);
        action->set_disabled(used);
        // The handler gets its own string and looks the item up again when pressed, so it does not
        // depend on anything local to this loop.
        const std::string key(item.key);
        action->keep(action->pressed.connect([this, key] { _cosmetic_action(key); }));
    }
    auto* plain = static_cast<Button*>(
        cosmetics_list->add_line(UIStyle::button("Tirar roupa e título (voltar ao normal)")));
    // Drops the look and the title but leaves owned_cosmetics as it is, so both can be worn again
    // without paying.
    plain->keep(plain->pressed.connect([this] {
        Game& hero = hud.world->game();
        hero.cosmetic_look = 0;
        hero.title.clear();
        // Saved with the world's next save.
        hero.inventory_changed.emit();
        _fill_cosmetics();
    }));
}

void GameWindows::_cosmetic_action(const std::string& key) {
    if (hud.world == nullptr) {
        return;
    }
    World& world = *hud.world;
    Game& hero = world.game();
    const CosmeticDef& item = Cosmetics::get(key);
    // A key that matches no item comes back as a definition with an empty key, which ends the
    // action before anything is charged.
    if (item.key.empty()) {
        return;
    }
    if (!owns(hero, key)) {
        char text[64];
        // The level only bars a purchase: what is owned can be worn at any level.
        if (hero.level < item.lvl) {
            std::snprintf(text, sizeof text, "Exige nível %d.", item.lvl);
            hud.add_message(text, WindowList::REFUSAL);
            return;
        }
        if (item.gold > 0) {
            // Holding exactly the price is enough: 300 gold buys an item of 300 and leaves 0.
            if (hero.gold < item.gold) {
                hud.add_message("Ouro insuficiente.", WindowList::REFUSAL);
                return;
            }
            hero.gold -= item.gold;
        } else if (!hero.remove_item(Cosmetics::TOKEN_ITEM, item.tokens)) {
            hud.add_message("Insígnias do Véu insuficientes (ganhe nas invasões).", WindowList::REFUSAL);
            return;
        }
        // Reached only once the price has been paid. Control then falls through to the wearing
        // step, so a new purchase is put on at once and an owned item arrives there directly.
        hero.owned_cosmetics.push_back(key);
        world.sfx().play("coin", 0);
        hud.add_message("Comprado: " + std::string(item.name) + ".", WindowList::CONFIRM);
    }
    if (item.is_look()) {
        hero.cosmetic_look = item.look;
    } else {
        hero.title = std::string(item.text);
    }
    // The signals go out after the look or title is set, so listeners read the new values, and the
    // save that follows includes both the payment and the change.
    hero.inventory_changed.emit();
    hero.stats_changed.emit();
    _save_state();
    // Kept last because key belongs to the handler of a button that this refill replaces.
    _fill_cosmetics();
}

}  // namespace quelmar
