// The character and bag window: equipment, statistics, skills, gold and the bag. Every change
// goes through the character state, which checks it and names a refusal.
#include <algorithm>
#include <cstdio>

#include "audio/sfx.hpp"
#include "data/items.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/separator.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "ui/hud/hud.hpp"
#include "ui/windows/item_slot.hpp"
#include "ui/ui_style.hpp"
#include "world/house_deco.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {
// Sides of the square cells. ItemSlot takes an int, so both sizes are cast there; the spacers in
// the equipment grid use the float as it is.
constexpr float EQUIP_CELL = 46;
constexpr float BAG_CELL = 40;
constexpr int BAG_COLUMNS = 8;
// Measured from the right edge of the screen to the left edge of the window: on a screen 1280 wide
// the window starts at x = 720, whatever its own width.
constexpr float INVENTORY_FROM_RIGHT = 560;
constexpr float INVENTORY_TOP = 60;
// Rows of the equipment grid, left to right; "" is an empty space.
constexpr std::array<std::string_view, 12> EQUIP_GRID{"neck",   "head", "backpack", "weapon", "body", "shield",
                                                      "ring",   "legs", "ammo",     "",       "feet", ""};
constexpr Color EQUIPPED{0.8f, 1, 0.8f};
constexpr Color EXAMINED{0.85f, 0.9f, 1};
constexpr Color BAG_LINE{1, 0.85f, 0.35f};
constexpr Color SKILL_FILL{0.45f, 0.75f, 1.0f};
constexpr Color SKILL_BACK{0.25f, 0.26f, 0.32f};
constexpr std::string_view HINT =
    "Clique: equipar / usar  •  Arraste para mover, equipar ou pôr na barra  •  Clique no equipamento: remover";

// Replaces each occurrence of from, scanning left to right. The search resumes after the inserted
// text, so a replacement that contains from is not replaced again. With "a\nb" and the 7-byte "  •
// ", the match is at 1 and the search goes on at 8, on the "b". An empty from would match at each
// position and the loop would not end, so callers must pass a non-empty one.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}
}  // namespace

// A thin gold rule between two sections. The vertical content margins are zeroed so that the style
// adds no height of its own to the separation of 1.
std::unique_ptr<Control> HUD::_line() {
    auto line = std::make_unique<Separator>();
    auto style = std::make_shared<StyleBoxFlat>();
    style->bg_color = UIStyle::GOLD_DIM;
    style->set_content_margin(SIDE_TOP, 0);
    style->set_content_margin(SIDE_BOTTOM, 0);
    line->add_theme_stylebox_override("separator", style);
    line->add_theme_constant_override("separation", 1);
    return line;
}

// Builds the widgets once and keeps plain pointers to those that change later; the widget tree
// holds the widgets themselves. Cells, labels and bars start without values: _on_inventory fills
// them, and toggle_inventory calls it before the window is shown.
void HUD::_build_inventory() {
    _inv_window = _window("Personagem e Mochila", 330);
    // On a short screen the equipment and the bag scroll under the title.
    auto* body = _inv_window.content->add<ScrollContainer>();
    body->set_fit_content(true);
    // The part that gives way when the window is too tall. toggle_inventory hands it to _place
    // together with the panel.
    _inv_window.yielding = body;
    VBoxContainer& content = *body->add<VBoxContainer>();
    content.set_separation(8);

    auto* top = content.add<HBoxContainer>();
    top->set_separation(14);
    auto* grid = top->add<GridContainer>(3);
    grid->add_theme_constant_override("h_separation", 4);
    grid->add_theme_constant_override("v_separation", 4);
    // The grid fills row by row, three to a row, so the order of EQUIP_GRID is the layout on
    // screen.
    for (const std::string_view slot : EQUIP_GRID) {
        if (slot.empty()) {
            // An empty space still needs a control of full size. Without it the cells after it
            // would move up one place, and "feet" would land under "ring" instead of under "legs".
            grid->add<Control>()->set_custom_minimum_size({EQUIP_CELL, EQUIP_CELL});
            continue;
        }
        auto* cell = grid->add<ItemSlot>(world->things().sprite_cache(), static_cast<int>(EQUIP_CELL));
        cell->set_placeholder(std::string(Items::SLOT_NAMES.get(slot).label));
        // The cell's address in a drag: the kind of place and the slot name. _on_item_dropped
        // reads the same fields whether the cell is the source or the target.
        cell->drag_src = Json{{"kind", "equip"}, {"s", slot}};
        cell->settings = &world->settings();
        const std::string name(slot);
        // The name is captured by value because the handler runs long after this loop has ended.
        // The button is ignored, so whichever one raises the signal takes the item off.
        cell->keep(cell->clicked.connect([this, name](ItemSlot*, MouseButton) { _on_equip_clicked(name); }));
        cell->keep(cell->dropped.connect([this](const Json& src, ItemSlot* dst) { _on_item_dropped(src, *dst); }));
        cell->keep(cell->examined.connect([this](ItemSlot* s) { _on_slot_examined(*s); }));
        // Keyed by the same slot names as Game::equip, which lets _on_inventory look up the worn
        // item directly.
        _inv_equip[name] = cell;
    }

    auto* column = top->add<VBoxContainer>();
    column->set_separation(3);
    column->set_h_size_flags(size_flags::EXPAND_FILL);
    _inv_stats = column->add<RichTextLabel>();
    _inv_stats->set_fit_content(true);
    _inv_stats->add_theme_font_size_override("normal_font_size", 12);
    _inv_stats->set_custom_minimum_size({150, 0});
    column->add_child(UIStyle::label("Habilidades", 12, UIStyle::GOLD));
    // SKILLS, SKILL_NAMES, _inv_skill_values and _inv_skill_bars share one index. A change to the
    // order of one must be made in the others.
    for (std::size_t i = 0; i < Game::SKILLS.size(); ++i) {
        auto* row = column->add<HBoxContainer>();
        auto* name = static_cast<Label*>(row->add_child(UIStyle::label(std::string(Game::SKILL_NAMES[i]), 10, UIStyle::MUTED)));
        name->set_h_size_flags(size_flags::EXPAND_FILL);
        _inv_skill_values[i] = static_cast<Label*>(row->add_child(UIStyle::label("", 11, Color{1, 1, 1})));
        auto* bar = static_cast<ProgressBar*>(column->add_child(UIStyle::bar(SKILL_FILL, SKILL_FILL, 4)));
        auto back = std::make_shared<StyleBoxFlat>();
        back->bg_color = SKILL_BACK;
        bar->add_theme_stylebox_override("background", back);
        // The bar runs from empty to full over 0 to 1, the scale on which skill_progress is shown,
        // in steps of a thousandth.
        bar->set_max(1);
        bar->set_step(0.001);
        _inv_skill_bars[i] = bar;
    }

    content.add_child(_line());
    auto* bag_head = content.add<HBoxContainer>();
    auto* bag_title = static_cast<Label*>(bag_head->add_child(UIStyle::label("Mochila", 13, UIStyle::MUTED)));
    bag_title->set_h_size_flags(size_flags::EXPAND_FILL);
    _inv_bag_line = static_cast<Label*>(bag_head->add_child(UIStyle::label("", 13, BAG_LINE)));

    auto* bag = content.add<GridContainer>(BAG_COLUMNS);
    bag->add_theme_constant_override("h_separation", 4);
    bag->add_theme_constant_override("v_separation", 4);
    // Cells are found by position, so the list must start empty: entry i has to be the cell of bag
    // place i.
    inv_bag.clear();
    // Cells are made for the largest bag at once. A smaller backpack hides the surplus in
    // _on_inventory, so changing backpacks creates and destroys no widgets.
    for (int i = 0; i < Game::BAG_SIZE; ++i) {
        auto* cell = bag->add<ItemSlot>(world->things().sprite_cache(), static_cast<int>(BAG_CELL));
        // The bag's form of the address carries an index where an equipment cell carries a slot
        // name.
        cell->drag_src = Json{{"kind", "bag"}, {"i", i}};
        cell->settings = &world->settings();
        cell->keep(cell->clicked.connect([this, i](ItemSlot*, MouseButton) { _on_bag_clicked(i); }));
        cell->keep(cell->dropped.connect([this](const Json& src, ItemSlot* dst) { _on_item_dropped(src, *dst); }));
        cell->keep(cell->examined.connect([this](ItemSlot* s) { _on_slot_examined(*s); }));
        inv_bag.push_back(cell);
    }
    auto* hint = static_cast<Label*>(content.add_child(UIStyle::label(std::string(HINT), 10, UIStyle::MUTED)));
    hint->set_autowrap(true);
    hint->set_custom_minimum_size({330, 0});

    Game& game = world->game();
    // Both signals lead to the same full refresh, since worn items, bag, skills and statistics
    // share one window. The connections are kept in _links, as they belong to the game's signals
    // and not to a cell.
    _links.push_back(game.inventory_changed.connect([this] { _on_inventory(); }));
    _links.push_back(game.stats_changed.connect([this] { _on_inventory(); }));
}

void HUD::toggle_inventory() {
    if (_inv_window.panel == nullptr) {
        return;
    }
    if (_inv_window.panel->is_visible()) {
        _inv_window.panel->hide();
        return;
    }
    // Filled before it is shown and placed: the contents decide the height that _place has to work
    // with.
    _on_inventory();
    _inv_window.panel->show();
    // Near the right edge, not centred.
    _place(*_inv_window.panel, _inv_window.yielding,
           [](Vec2 screen, Vec2) { return Vec2{screen.x - INVENTORY_FROM_RIGHT, INVENTORY_TOP}; });
}

// Redraws the whole window from the character state and keeps no copy of it, so it can be called
// after any change, even a refused one. It also runs while the window is hidden; only the refit at
// the end depends on visibility.
void HUD::_on_inventory() {
    if (_inv_window.panel == nullptr || world == nullptr) {
        return;
    }
    const Game& game = world->game();
    // Goes through the cells and not through the worn items, so that a slot with nothing in it is
    // cleared as well.
    for (const auto& [slot, cell] : _inv_equip) {
        const auto worn = game.equip.find(slot);
        const auto extra = game.equip_extra.find(slot);
        // Ammunition is the one slot with a quantity, and it is stored apart from the equip map.
        // The other slots pass 0.
        const int count = slot == "ammo" ? static_cast<int>(game.ammo_count) : 0;
        cell->set_item(worn != game.equip.end() ? worn->second : "", count,
                       extra != game.equip_extra.end() ? extra->second : ItemExtra{});
    }
    const int capacity = game.bag_capacity();
    for (int i = 0; i < Game::BAG_SIZE && i < static_cast<int>(inv_bag.size()); ++i) {
        ItemSlot* cell = inv_bag[static_cast<std::size_t>(i)];
        const auto& entry = game.bag[static_cast<std::size_t>(i)];
        if (entry) {
            // The extra data goes along only for a rolled item; a plain one gets a default
            // ItemExtra.
            cell->set_item(entry->key, static_cast<int>(entry->count), entry->rolled() ? entry->extra : ItemExtra{});
        } else {
            cell->set_item("");
        }
        // Items left beyond a smaller backpack stay in sight.
        cell->set_visible(i < capacity || entry.has_value());
    }
    char text[96];
    // The first number is places in use, worked out from the free ones: a capacity of 16 with 5
    // free reads "11/16". The cast gives gold the exact type that %lld expects.
    std::snprintf(text, sizeof text, "%d/%d  •  ◉ %lld ouro", capacity - game.free_slots(), capacity,
                  static_cast<long long>(game.gold));
    _inv_bag_line->set_text(text);
    for (std::size_t i = 0; i < Game::SKILLS.size(); ++i) {
        const auto skill = game.skills.find(Game::SKILLS[i]);
        // A skill with no entry in the map counts as 0.
        _inv_skill_values[i]->set_text(std::to_string(skill != game.skills.end() ? skill->second : 0));
        _inv_skill_bars[i]->set_value(game.skill_progress(Game::SKILLS[i]));
    }
    // The player types the name and, online, the server sets it: it goes in escaped.
    std::string stats = "[b][color=#dcb062]" + RichTextLabel::escape(game.char_name) + "[/color][/b]\n";
    stats += "[color=#a8a8b8]" + RichTextLabel::escape(game.class_data().name) + ", nível " +
             std::to_string(game.level) + "[/color]\n\n";
    // One array type for all the values lets a single loop print them. The casts are needed
    // because a braced list refuses narrowing conversions.
    const std::pair<const char*, long long> rows[] = {
        {"Ataque: ", static_cast<long long>(game.attack())},   {"Armadura: ", static_cast<long long>(game.armor())},
        {"Alcance: ", game.attack_range()},                     {"Vida: ", static_cast<long long>(game.max_hp())},
        {"Mana: ", static_cast<long long>(game.max_mana())},   {"Velocidade: ", static_cast<long long>(game.speed())},
    };
    for (const auto& [label, value] : rows) {
        stats += std::string(label) + "[b]" + std::to_string(value) + "[/b]\n";
    }
    // Drops the newline after the last row, which would otherwise leave an empty line in a label
    // that sizes itself to its text.
    stats.pop_back();
    _inv_stats->set_text(stats);
    // A backpack changes the bag's rows: the window stands again at its new height.
    if (_inv_window.panel->is_visible() && _inv_window.panel->combined_minimum_size() != _inv_window.panel->size()) {
        // Left out while the window is hidden, because toggle_inventory places it on opening. The
        // size comparison spares a new layout when a refresh changed only the values.
        _refit(*_inv_window.panel);
    }
}

// Does what a click on the cell does, for callers that have only an index. The check matters:
// _on_bag_clicked indexes the bag without one.
void HUD::press_bag_cell(int bag_index) {
    if (_bag_cell(bag_index) != nullptr) {
        _on_bag_clicked(bag_index);
    }
}

// The cell of a bag place, or nullptr for an index out of range. Before the window is built the
// list is empty, so each index gives nullptr.
ItemSlot* HUD::_bag_cell(int bag_index) const {
    return bag_index >= 0 && bag_index < static_cast<int>(inv_bag.size()) ? inv_bag[static_cast<std::size_t>(bag_index)]
                                                                           : nullptr;
}

Json HUD::bag_drag_data(int bag_index) {
    // The payload alone: a drag begun by the pointer would also show its preview.
    const ItemSlot* cell = _bag_cell(bag_index);
    // A null Json means there is nothing to drag: no such cell, a cell that may not be dragged, or
    // an empty one.
    return cell != nullptr && cell->draggable() && !cell->key.empty() ? ItemSlot::drag_data(cell->drag_src, cell->key)
                                                                      : Json();
}

// Asks the cell itself, so the answer follows the same rule as a drop by pointer. The point is a
// dummy, as only an index is known here.
bool HUD::bag_can_drop(int bag_index, const Json& payload) {
    const ItemSlot* cell = _bag_cell(bag_index);
    return cell != nullptr && cell->can_drop_data(Vec2{}, payload);
}

void HUD::bag_drop(int bag_index, const Json& payload) {
    if (ItemSlot* cell = _bag_cell(bag_index)) {
        cell->drop_data(Vec2{}, payload);
    }
}

// Chooses the action by item type: gear is equipped, consumables and runes are used, furniture
// starts its placing if the world has a deco. An empty cell returns early.
void HUD::_on_bag_clicked(int index) {
    Game& game = world->game();
    // A reference to the live cell, not a copy. Equipping or using can change what it holds, so
    // the branches below take the name or the key first.
    const auto& entry = game.bag[static_cast<std::size_t>(index)];
    if (!entry) {
        return;
    }
    const ItemDef& item = Items::get_item(entry->key);
    if (Items::is_slot(item.type)) {
        const std::string name(item.name);
        // An empty string means success; otherwise it is the reason, ready to show to the player.
        // The other equipment and bag moves in this window answer the same way.
        const std::string refusal = game.equip_from_bag(index);
        if (refusal.empty()) {
            add_message("Equipado: " + name, EQUIPPED);
        } else {
            add_message(refusal, REFUSAL);
        }
    } else if (item.type == "potion" || item.type == "food" || item.type == "rune") {
        // A copy: using the last one empties the cell the key lives in.
        const std::string key = entry->key;
        if (item.type == "rune") {
            world->use_rune(key);
        } else {
            world->use_item(key);
        }
    } else if (item.type == "furniture" && world->deco != nullptr) {
        world->deco->start_place(entry->key);
    }
    // Loot, quest items and tokens do nothing.
    _on_inventory();
}

// Takes the item off without naming a bag place. A drag onto a bag cell goes through unequip_to
// instead, which names one.
void HUD::_on_equip_clicked(const std::string& slot) {
    if (const std::string refusal = world->game().unequip(slot); !refusal.empty()) {
        add_message(refusal, REFUSAL);
    }
    _on_inventory();
}

// The pair of kinds, source and target, selects the move. Bag place 3 dropped on the weapon cell
// gives "bag" and "equip", and so equip_to(3, "weapon"). A pair not listed, such as equipment onto
// equipment, moves nothing and leaves refusal empty.
void HUD::_on_item_dropped(const Json& src, ItemSlot& dst) {
    Game& game = world->game();
    // The source comes from a drag payload and may not be an object; it then gets an empty kind
    // and matches no move. The target's address was set when its cell was built.
    const std::string from = src.is_object() ? src.value("kind", std::string()) : std::string();
    const std::string to = dst.drag_src.value("kind", std::string());
    std::string refusal;
    if (from == "bag" && to == "bag") {
        refusal = game.move_bag(static_cast<int>(as_int(src["i"], -1)), static_cast<int>(as_int(dst.drag_src["i"], -1)));
    } else if (from == "bag" && to == "equip") {
        refusal = game.equip_to(static_cast<int>(as_int(src["i"], -1)), dst.drag_src.value("s", std::string()));
    } else if (from == "equip" && to == "bag") {
        refusal = game.unequip_to(src.value("s", std::string()), static_cast<int>(as_int(dst.drag_src["i"], -1)));
    }
    if (!refusal.empty()) {
        add_message(refusal, REFUSAL);
    }
    // The click answers the drop itself, so it sounds after a refusal too.
    world->sfx().play("click");
    _on_inventory();
}

// Shows the tooltip as a message. Its lines are joined with bullets, so the whole description fits
// in one message line.
void HUD::_on_slot_examined(ItemSlot& slot) { add_message(replaced(slot.tooltip_text(), "\n", "  •  "), EXAMINED); }

}  // namespace quelmar
