// The crafting window: a tab per station, a row per recipe with its materials held against
// needed, "Criar" dimmed where the recipe cannot be made, saying why when pressed.
#include <cstdio>

#include "audio/sfx.hpp"
#include "data/crafting.hpp"
#include "data/items.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "game/game.hpp"
#include "map/effect_ids.hpp"
#include "map/fx.hpp"
#include "map/map_data.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/windows/item_slot.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Shows the recipes of the station in craft_tab and crafts one on request. The tabs are built once
// and only recoloured, while the rows are rebuilt by _fill_crafting, which runs on opening, on a
// tab press, on an inventory change and after an attempt to craft. _station_ok decides whether a
// station can be used where the hero stands; it is asked when the rows are drawn and again in
// _craft. The flag _crafting_now keeps inventory changes made by the craft itself from rebuilding
// the rows midway.
constexpr Color TAB_DIM{0.6f, 0.6f, 0.65f};
constexpr Color CITY_WARNING{1.0f, 0.7f, 0.5f};
constexpr Color ENOUGH{0.6f, 1.0f, 0.6f};
constexpr Color SHORT{1.0f, 0.55f, 0.5f};

std::string lower(std::string_view text) {
    // Station names begin with a plain capital; the rest is already lower case.
    std::string out(text);
    // Works on a single byte, so a name that began with an accented letter in UTF-8 would pass
    // through unchanged.
    if (!out.empty() && out[0] >= 'A' && out[0] <= 'Z') {
        out[0] = static_cast<char>(out[0] - 'A' + 'a');
    }
    return out;
}

std::string city_warning(std::string_view station) {
    // The sentence carries the feminine article "a", so it reads properly only with station names
    // of that gender.
    return "Vá até uma cidade para usar a " + lower(Crafting::station_name(station)) + ".";
}

}  // namespace

void GameWindows::_build_crafting() {
    crafting = hud._window("Criação de Itens", 520, 460);
    auto* tabs = crafting.content->add<HBoxContainer>();
    tabs->set_separation(6);
    for (const StationDef& station : Crafting::STATIONS) {
        auto* tab = static_cast<Button*>(tabs->add_child(UIStyle::button(std::string(station.name))));
        const std::string key(station.key);
        // The key is copied because the handler outlives the loop. Refilling from here does not
        // touch the pressed tab, which sits in its own box outside craft_list.
        tab->keep(tab->pressed.connect([this, key] {
            craft_tab = key;
            _fill_crafting();
        }));
        // Kept by station key so that _fill_crafting can find which tab to draw bright.
        craft_tabs[key] = tab;
    }
    crafting.content->add_child(UIStyle::label(
        "Ferraria e Alquimia só nas cidades. Ervas e minério: clique em flores, cogumelos e rochas.", 11, UIStyle::MUTED));
    craft_list = _add_list(crafting, 320);
}

bool GameWindows::_station_ok(std::string_view station) const {
    // The kitchen works anywhere, even with no world loaded; the other stations need the hero on a
    // protection-zone tile, which is how a city is recognised here.
    if (station == "cozinha") {
        return true;
    }
    const World* world = hud.world;
    if (world == nullptr || world->map == nullptr) {
        return false;
    }
    // Uses the live player's tile when there is one and the position held in the Game otherwise.
    const TilePos tile = world->player != nullptr ? world->player->tile : world->game().pos;
    return world->map->is_protection_zone(tile);
}

void GameWindows::_on_inventory() {
    // Skips the work while the window is hidden, as opening it fills the list anyway, and while
    // _craft is running, as that ends with a refill of its own.
    if (!_crafting_now && crafting.panel != nullptr && crafting.panel->is_visible()) {
        _fill_crafting();
    }
}

void GameWindows::toggle_crafting() { hud._toggle_window(crafting, [this] { _fill_crafting(); }, true); }

void GameWindows::_fill_crafting() {
    if (craft_list == nullptr || hud.world == nullptr) {
        return;
    }
    const Game& game = hud.world->game();
    for (const auto& [key, tab] : craft_tabs) {
        tab->set_modulate(key == craft_tab ? Color{1, 1, 1} : TAB_DIM);
    }
    craft_list->clear();
    // Asked once for the whole list, since the rows shown share the station of the selected tab.
    const bool usable = _station_ok(craft_tab);
    if (!usable) {
        craft_list->add_line(UIStyle::label(city_warning(craft_tab), 12, CITY_WARNING));
    }
    char text[48];
    for (const RecipeDef& recipe : Crafting::RECIPES) {
        // Recipes of other stations are passed over, so the rows keep the order of
        // Crafting::RECIPES within a tab.
        if (recipe.station != craft_tab) {
            continue;
        }
        HBoxContainer* row = craft_list->add_row();
        auto* cell = row->add<ItemSlot>(hud.world->things().sprite_cache(), 40);
        cell->set_item(std::string(recipe.out.key), static_cast<int>(recipe.out.count));
        auto* column = row->add<VBoxContainer>();
        column->set_h_size_flags(size_flags::EXPAND_FILL);
        column->set_separation(3);
        std::string name(Items::get_item(recipe.out.key).name);
        // A single product needs no count; a recipe that yields 5 gets " x5" after its name.
        if (recipe.out.count > 1) {
            std::snprintf(text, sizeof text, " x%lld", static_cast<long long>(recipe.out.count));
            name += text;
        }
        column->add_child(UIStyle::label(name, 13, UIStyle::rarity_of(recipe.out.key)));
        auto* needs = column->add<HBoxContainer>();
        needs->set_separation(4);
        for (const ItemCount& need : recipe.need_list()) {
            auto* part = needs->add<ItemSlot>(hud.world->things().sprite_cache(), 28);
            // Held against needed stands beside it; a count on the cell would say it twice.
            part->show_count = false;
            part->set_item(std::string(need.key), 1);
            part->set_tooltip_text(std::string(Items::get_item(need.key).name));
            // With 3 held of 5 needed the text is "3/5" in the short colour; "5/5" and "8/5" count
            // as enough. The surplus is shown and not capped.
            const std::int64_t held = game.count_item(need.key);
            std::snprintf(text, sizeof text, "%lld/%lld", static_cast<long long>(held), static_cast<long long>(need.count));
            needs->add_child(UIStyle::label(text, 11, held >= need.count ? ENOUGH : SHORT));
        }
        // Level 1 is met by any hero, so no line is spent on it.
        if (recipe.lvl > 1) {
            std::snprintf(text, sizeof text, "Nível %d", recipe.lvl);
            column->add_child(UIStyle::label(text, 11, game.level >= recipe.lvl ? UIStyle::MUTED : SHORT));
        }
        auto* make = static_cast<Button*>(row->add_child(UIStyle::button("Criar", true)));
        make->set_v_size_flags(size_flags::SHRINK_CENTER);
        // Drawn disabled, yet a press still says why it cannot be made.
        if (!usable || !game.can_craft(recipe.id).empty()) {
            make->set_modulate(Color{1, 1, 1, Button::DISABLED_ALPHA});
        }
        const std::string id(recipe.id);
        make->keep(make->pressed.connect([this, id] { _craft(id); }));
    }
}

void GameWindows::_craft(const std::string& recipe_id) {
    World* world = hud.world;
    const RecipeDef& recipe = Crafting::recipe(recipe_id);
    // An unknown id yields a recipe with an empty id, and nothing is crafted.
    if (world == nullptr || recipe.id.empty()) {
        return;
    }
    // The player may have walked out of town since the list was filled.
    if (!_station_ok(recipe.station)) {
        hud.add_message(city_warning(recipe.station), WindowList::REFUSAL);
        _fill_crafting();
        return;
    }
    // Each bag change inside craft would refill the list and free the row of the pressed
    // button; the one refill comes at the end.
    _crafting_now = true;
    const std::string refusal = world->game().craft(recipe_id);
    // Must be cleared before any later step: left set, it would stop _on_inventory from refreshing
    // the window from then on.
    _crafting_now = false;
    if (!refusal.empty()) {
        hud.add_message(refusal, WindowList::REFUSAL);
    } else {
        world->sfx().play("coin", 0);
        hud.add_message("Você criou: " + std::string(Items::get_item(recipe.out.key).name) + ".", WindowList::CONFIRM);
        // The effect plays on the hero's tile, found in the same way as in _station_ok.
        const TilePos tile = world->player != nullptr ? world->player->tile : world->game().pos;
        FX::effect(*world, world->things(), tile, EffectIds::HOLY);
    }
    // Runs after success and refusal alike, so the held counts and dimmed buttons match the bag.
    // It comes last because recipe_id belongs to the pressed button's handler.
    _fill_crafting();
}

}  // namespace quelmar
