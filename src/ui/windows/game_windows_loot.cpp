// The corpse loot window: the gold, one row per item with its auto-loot mark, and "Pegar tudo".
#include <algorithm>
#include <cstdio>

#include "data/items.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "game/game.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/windows/item_slot.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"

namespace quelmar {

namespace {

constexpr Color GOLD_LINE{1.0f, 0.85f, 0.35f};
constexpr int LOOT_CELL = 34;
constexpr float LOOT_WIDTH = 340;
// Past this the list scrolls instead of the window growing off the screen.
constexpr float LOOT_MAX_LIST = 420;

}  // namespace

// Builds the window the first time and reuses it afterwards, filling it from the corpse on the
// given tile.
void GameWindows::open_loot(TilePos tile) {
    if (loot.panel == nullptr) {
        loot = hud._window("Loot", LOOT_WIDTH);
        loot_list = loot.content->add<WindowList>();
        loot_list->set_h_size_flags(size_flags::EXPAND_FILL);
        loot.yielding = loot_list;
    }
    // The tile is what is remembered, not the corpse: each fill and each take looks the corpse up
    // again by it.
    loot_pos = tile;
    // Shown before the fill, because _fill_loot hides the window again when there is nothing to
    // take. Showing it afterwards would leave an empty window open.
    loot.panel->show();
    _fill_loot();
    // Centered after the fill, once the size fitted to the rows is known, and skipped if the fill
    // has closed the window.
    if (loot.panel->is_visible()) {
        hud._center(loot);
    }
}

void GameWindows::_fill_loot() {
    if (loot.panel == nullptr || loot_list == nullptr || hud.world == nullptr) {
        return;
    }
    const World::CorpseLoot* corpse = calls.corpse_loot ? calls.corpse_loot(loot_pos) : nullptr;
    // This also closes the window after the last thing is taken, since _take_loot fills again: no
    // corpse, or one with neither items nor gold, leaves nothing to show.
    if (corpse == nullptr || (corpse->items.empty() && corpse->gold <= 0)) {
        loot.panel->hide();
        return;
    }
    loot_list->clear();
    loot_list->add_line(UIStyle::label("Corpo de " + corpse->name, 14));
    char text[48];
    if (corpse->gold > 0) {
        HBoxContainer* row = loot_list->add_row();
        std::snprintf(text, sizeof text, "◉ %lld ouro", static_cast<long long>(corpse->gold));
        auto* line = static_cast<Label*>(row->add_child(UIStyle::label(text, 13, GOLD_LINE)));
        line->set_h_size_flags(size_flags::EXPAND_FILL);
        line->set_v_size_flags(size_flags::SHRINK_CENTER);
        auto* take = static_cast<Button*>(row->add_child(UIStyle::button("Pegar")));
        // The index tells take_loot what is meant: 0 and up is an item's place in the corpse, -1
        // the gold and -2 everything.
        take->keep(take->pressed.connect([this] { _take_loot(-1, nullptr); }));
    }
    const std::vector<std::string>* marks = hud.world != nullptr ? &hud.world->game().loot_marks : nullptr;
    for (std::size_t i = 0; i < corpse->items.size(); ++i) {
        const World::CorpseItem& item = corpse->items[i];
        HBoxContainer* row = loot_list->add_row();
        auto* cell = row->add<ItemSlot>(hud.world->things().sprite_cache(), LOOT_CELL);
        cell->set_item(item.key, static_cast<int>(item.count), item.extra);
        // An item whose name comes back empty is listed by its key, so the row still says
        // something.
        const std::string_view known = Items::get_item(item.key).name;
        auto* name = static_cast<Label*>(
            row->add_child(UIStyle::label(known.empty() ? item.key : std::string(known), 13, UIStyle::rarity_of(item.key))));
        name->set_h_size_flags(size_flags::EXPAND_FILL);
        name->set_v_size_flags(size_flags::SHRINK_CENTER);
        const bool marked = marks != nullptr && std::find(marks->begin(), marks->end(), item.key) != marks->end();
        auto* mark = static_cast<Button*>(row->add_child(UIStyle::button(marked ? "★" : "☆")));
        mark->set_tooltip_text("Auto-loot (modo \"ouro e marcados\") sempre pega este item");
        mark->set_v_size_flags(size_flags::SHRINK_CENTER);
        const std::string key = item.key;
        mark->keep(mark->pressed.connect([this, key] { _toggle_mark(key); }));
        auto* take = static_cast<Button*>(row->add_child(UIStyle::button("Pegar", true)));
        take->set_v_size_flags(size_flags::SHRINK_CENTER);
        const int index = static_cast<int>(i);
        // The handler keeps a copy of the item next to its index, because the corpse may have
        // changed by the time of the click.
        take->keep(take->pressed.connect([this, index, item] { _take_loot(index, &item); }));
    }
    auto* all = static_cast<Button*>(loot_list->add_line(UIStyle::button("Pegar tudo", true)));
    all->keep(all->pressed.connect([this] { _take_loot(-2, nullptr); }));
    // Comes last, as the height depends on the rows just added.
    _fit(loot, *loot_list, LOOT_MAX_LIST);
}

// Takes an item only if it still stands where the row showed it. If the row said shield at index 1
// and the sword at 0 has since gone, index 1 is out of range and nothing is taken. Gold and "Pegar
// tudo" pass no entry and skip that comparison.
void GameWindows::_take_loot(int index, const World::CorpseItem* entry) {
    const World::CorpseLoot* corpse = calls.corpse_loot ? calls.corpse_loot(loot_pos) : nullptr;
    // A new kill or an expiry since the fill may have moved the entries under the rows.
    const bool same = entry == nullptr || (corpse != nullptr && index >= 0 &&
                                           static_cast<std::size_t>(index) < corpse->items.size() &&
                                           corpse->items[static_cast<std::size_t>(index)] == *entry);
    if (corpse != nullptr && same && calls.take_loot) {
        calls.take_loot(loot_pos, index);
    }
    // Runs whether or not something was taken, so a click on an outdated row at least brings the
    // list up to date.
    _fill_loot();
}

// The mark belongs to the item key and not to the row, so two rows of the same item change their
// star together. The corpse itself is not touched.
void GameWindows::_toggle_mark(const std::string& key) {
    if (hud.world == nullptr) {
        return;
    }
    std::vector<std::string>& marks = hud.world->game().loot_marks;
    if (const auto it = std::find(marks.begin(), marks.end(), key); it != marks.end()) {
        marks.erase(it);
    } else {
        marks.push_back(key);
    }
    _fill_loot();
}

}  // namespace quelmar
