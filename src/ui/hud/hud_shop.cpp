// The shop window: an NPC's or a faction's wares to buy, the bag's to sell. Gold and items
// change at once in the hero's state.
#include <cstdio>
#include <set>

#include "data/factions.hpp"
#include "data/items.hpp"
#include "data/npcs.hpp"
#include "game/game.hpp"
#include "ui/hud/hud.hpp"
#include "ui/windows/item_slot.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {
constexpr Color GOLD_LINE{1, 0.85f, 0.35f};
constexpr Color TRADED{1, 0.9f, 0.6f};
constexpr Color OTHER_CLASS{0.85f, 0.45f, 0.4f};

// The description's second line, or the type's name when it has one line only.
std::string short_line(std::string_view key) {
    // For "A\nBB\nC" the breaks are at 1 and 4, so two characters are taken from position 2: "BB".
    // With only two lines there is no second break and the rest of the text is taken.
    const std::string text = Items::describe(key);
    const std::size_t first = text.find('\n');
    if (first == std::string::npos) {
        return Items::type_name(Items::get_item(key).type);
    }
    const std::size_t second = text.find('\n', first + 1);
    return text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}
}  // namespace

// Only the fixed parts are made here; the rows, the gold and the colours of the two mode buttons
// come from _fill_shop.
void HUD::_build_shop() {
    _shop_window = _window("Loja", 500, 440);
    VBoxContainer& content = *_shop_window.content;
    auto* row = content.add<HBoxContainer>();
    row->set_separation(6);
    _shop_buy = static_cast<Button*>(row->add_child(UIStyle::button("Comprar")));
    _shop_buy->keep(_shop_buy->pressed.connect([this] { _set_shop_mode("buy"); }));
    _shop_sell = static_cast<Button*>(row->add_child(UIStyle::button("Vender")));
    _shop_sell->keep(_shop_sell->pressed.connect([this] { _set_shop_mode("sell"); }));
    row->add<Control>()->set_h_size_flags(size_flags::EXPAND_FILL);
    _shop_gold = static_cast<Label*>(row->add_child(UIStyle::label("", 14, GOLD_LINE)));
    _shop_list = content.add<WindowList>(4);
    _shop_list->set_custom_minimum_size({0, 360});
    _shop_list->set_v_size_flags(size_flags::EXPAND_FILL);
    // The list is what shrinks when the window is too tall for the screen; the mode buttons and
    // the gold stay in view.
    _shop_window.yielding = _shop_list;
}

// The NPC gives the title and, by default, the wares; a key found among the faction shops replaces
// the wares but not the title. Each opening starts in buy mode, whatever was chosen last.
void HUD::open_shop(const std::string& npc_id, const std::string& key) {
    if (_shop_window.panel == nullptr) {
        return;
    }
    shop_npc = npc_id;
    shop_key = key;
    shop_mode = "buy";
    if (_dialog_box != nullptr) {
        _dialog_box->hide();
    }
    const NpcDef* npc = Npcs::NPCS.find(npc_id);
    _shop_window.title->set_text(npc != nullptr ? std::string(npc->name) : "Loja");
    _shop_window.panel->show();
    // Filled before it is centred, so the placing measures the window with its rows.
    _fill_shop();
    _center(_shop_window);
}

void HUD::_set_shop_mode(const std::string& mode) {
    shop_mode = mode;
    _fill_shop();
}

// Clears the list and builds it again from the mode, the gold and the bag, so it can be called
// after each change without tracking what changed.
void HUD::_fill_shop() {
    Game& game = world->game();
    _shop_list->clear();
    const bool buying = shop_mode == "buy";
    _shop_buy->add_theme_color_override("font_color", buying ? UIStyle::GOLD : UIStyle::MUTED);
    _shop_sell->add_theme_color_override("font_color", buying ? UIStyle::MUTED : UIStyle::GOLD);
    // Large enough: the longest number takes 20 characters, and the sign, the spaces and the word
    // add under a dozen bytes.
    char text[96];
    std::snprintf(text, sizeof text, "◉ %lld ouro", static_cast<long long>(game.gold));
    _shop_gold->set_text(text);

    std::vector<ShopGood> goods;
    if (buying) {
        const Npcs::CanUse can_use = [&game](std::string_view k) { return game.can_use_class(k); };
        // An empty or unknown shop key falls through to the NPC's own wares, and an unknown NPC to
        // an empty list.
        if (!shop_key.empty() && Factions::SHOPS.contains(shop_key)) {
            goods = Npcs::buy_order(Factions::shop(shop_key), can_use);
        } else {
            const NpcDef* npc = Npcs::NPCS.find(shop_npc);
            goods = Npcs::buy_order(npc != nullptr ? npc->shop : std::string_view{}, can_use);
        }
    } else {
        // An item lying in several bag slots gets one row. The price is tested before the insert,
        // so items that fetch nothing are left out and do not enter the set.
        std::set<std::string, std::less<>> seen;
        for (const auto& entry : game.bag) {
            if (entry && Items::sell_price(entry->key) > 0 && seen.insert(entry->key).second) {
                goods.push_back({Items::get_item(entry->key).key, game.can_use_class(entry->key)});
            }
        }
        if (goods.empty()) {
            _shop_list->add_line(UIStyle::label("Nada para vender.", 13, UIStyle::MUTED));
            return;
        }
    }
    for (const ShopGood& good : goods) {
        const ItemDef& item = Items::get_item(good.key);
        // A key without an item behind it gets no row.
        if (item.empty()) {
            continue;
        }
        // An own copy, since the button's handler keeps the key after this loop is over.
        const std::string key(good.key);
        HBoxContainer* row = _shop_list->add_row(WindowList::RowStyle::shop);
        auto* cell = row->add<ItemSlot>(world->things().sprite_cache(), 40);
        // Adds up all slots with this key: stacks of 3 and 5 show 8 in the sell list. When buying,
        // the cell shows 1 instead.
        std::int64_t held = 0;
        for (const auto& entry : game.bag) {
            held += entry && entry->key == key ? entry->count : 0;
        }
        cell->set_item(key, buying ? 1 : static_cast<int>(held));
        auto* column = row->add<VBoxContainer>();
        column->set_separation(2);
        column->set_h_size_flags(size_flags::EXPAND_FILL);
        column->add_child(UIStyle::label(std::string(item.name), 13, UIStyle::lightened(UIStyle::rarity_of(key), 0.2f)));
        // Wares of another class are marked but can still be bought; only the gold blocks the
        // button.
        const bool usable = game.can_use_class(key);
        column->add_child(UIStyle::label(short_line(key) + (usable ? "" : "  (outra classe)"), 11,
                                         usable ? UIStyle::MUTED : OTHER_CLASS));
        const int price = buying ? item.price : Items::sell_price(key);
        auto* price_label = static_cast<Label*>(row->add_child(UIStyle::label(std::to_string(price) + " ◉", 13, GOLD_LINE)));
        price_label->set_v_size_flags(size_flags::SHRINK_CENTER);
        auto* action = static_cast<Button*>(row->add_child(UIStyle::button(buying ? "Comprar" : "Vender", true)));
        action->set_v_size_flags(size_flags::SHRINK_CENTER);
        // Gold equal to the price is enough.
        if (buying && game.gold < price) {
            action->set_disabled(true);
            action->set_modulate(Color{1, 1, 1, Button::DISABLED_ALPHA});
        }
        // The price is fixed when the row is built, so the hero pays or gets exactly what the row
        // shows.
        action->keep(action->pressed.connect([this, key, price] { _shop_action(key, price); }));
    }
}

// Decides by the current mode, which matches the rows because _set_shop_mode rebuilds them at
// once.
void HUD::_shop_action(const std::string& key, int price) {
    Game& game = world->game();
    const std::string name(Items::get_item(key).name);
    if (shop_mode == "buy") {
        // Checked again at the press, as gold may have been spent since the row was drawn.
        if (game.gold < price) {
            return;
        }
        // The item goes in first and the gold is taken only if it fitted, so a full bag costs
        // nothing.
        if (!game.add_item(key)) {
            add_message("Mochila cheia.", REFUSAL);
        } else {
            game.gold -= price;
            add_message("Comprou " + name + " por " + std::to_string(price) + " ouro.", TRADED);
        }
    } else if (game.remove_item(key)) {
        // Paid only once remove_item has succeeded, so a press on an item no longer in the bag
        // earns nothing.
        game.gold += price;
        add_message("Vendeu " + name + " por " + std::to_string(price) + " ouro.", TRADED);
    }
    // The new gold may enable or disable other rows, and an item sold out loses its own. The
    // inventory is told afterwards, even when the bag was full.
    _fill_shop();
    _on_inventory();
}

}  // namespace quelmar
