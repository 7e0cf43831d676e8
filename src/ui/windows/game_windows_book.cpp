// The spell book: the learned spells and the quick-use items in the bag, each with a choice of
// hotbar slot and "Pôr".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "data/classes.hpp"
#include "data/items.hpp"
#include "data/monster_db.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/texture_rect.hpp"
#include "game/game.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/windows/item_slot.hpp"
#include "ui/hud/skill_icons.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Fills one list with two kinds of hotbar entry, spells as "spell:" plus key and items as "item:"
// plus key, and writes the chosen entry into the Game's hotbar. _fill_book builds the rows through
// a shared lambda, whose button hands the entry and the selected slot to _book_put; that changes
// the hotbar and fills the list again, so the preselected slots follow the new layout. The hotbar
// itself is the shared state, and the window keeps no copy of it.
constexpr float ICON = 32;

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> KIND_NAMES{{
    {"target", "ataque em alvo"},
    {"aoe_target", "ataque em área"},
    {"aoe_self", "área em volta"},
    {"heal", "cura"},
    {"buff", "suporte"},
    {"rune", "cria runas"},
}};

std::string kind_name(std::string_view kind) {
    // A linear search is enough for six pairs; a kind missing from the table is shown by its raw
    // key.
    for (const auto& [key, shown] : KIND_NAMES) {
        if (key == kind) {
            return std::string(shown);
        }
    }
    return std::string(kind);
}

bool quick_use(std::string_view type) { return type == "potion" || type == "food" || type == "rune"; }

}  // namespace

HBoxContainer* GameWindows::_icon_row(WindowList& list, std::shared_ptr<Texture> icon, const std::string& name,
                                      const std::string& line) {
    HBoxContainer* row = list.add_row();
    auto* picture = row->add<TextureRect>(std::move(icon));
    picture->set_expand(true);
    picture->set_stretch(TextureRect::Stretch::keep_aspect_centered);
    picture->set_custom_minimum_size({ICON, ICON});
    picture->set_v_size_flags(size_flags::SHRINK_CENTER);
    auto* column = row->add<VBoxContainer>();
    column->set_h_size_flags(size_flags::EXPAND_FILL);
    column->set_v_size_flags(size_flags::SHRINK_CENTER);
    column->set_separation(2);
    column->add_child(UIStyle::label(name, 13));
    column->add_child(UIStyle::label(line, 11, UIStyle::MUTED));
    return row;
}

std::string GameWindows::_slot_name(int slot) {
    char text[40];
    // Slots count from 0 while keys run 1 to 9 and then 0, hence the modulo. Slot 0 gives key 1
    // and slot 9 gives 10 % 10 = 0; on the second bar slot 10 gives Shift+1 and slot 19 gives
    // Shift+0.
    if (slot < 10) {
        std::snprintf(text, sizeof text, "Barra 1 — tecla %d", (slot + 1) % 10);
    } else {
        std::snprintf(text, sizeof text, "Barra 2 — Shift+%d", (slot - 9) % 10);
    }
    return text;
}

void GameWindows::_build_book() {
    book_list = _list_window(
        book, "Livro de Magias e Atalhos", {560, 440},
        "Escolha o atalho e clique em Pôr. Barra 1: teclas 1-0. Barra 2: Shift + 1-0. Botão direito no atalho limpa.", 320);
}

void GameWindows::toggle_book() { hud._toggle_window(book, [this] { _fill_book(); }, true); }

void GameWindows::_fill_book() {
    if (book_list == nullptr || hud.world == nullptr) {
        return;
    }
    const Game& game = hud.world->game();
    book_list->clear();
    // Captures by reference, which is fine because it runs only during this fill. The handler
    // connected inside outlives the call, so that one captures by value.
    const auto add_row = [&](std::shared_ptr<Texture> icon, const std::string& name, const std::string& line,
                             const std::string& entry) {
        HBoxContainer* row = _icon_row(*book_list, std::move(icon), name, line);
        auto* choice = row->add<OptionButton>();
        choice->set_v_size_flags(size_flags::SHRINK_CENTER);
        // Choices are added in slot order from 0, so the index, the id and the hotbar position are
        // the same number. The preselection and _book_put both depend on that.
        for (int slot = 0; slot < Game::HOTBAR_SIZE; ++slot) {
            choice->add_item(_slot_name(slot), slot);
        }
        // The slot holding the entry (the first, should a drop have put it on several), else
        // the first empty one, else bar 1 key 1.
        const auto& bar = game.hotbar;
        auto preset = std::find(bar.begin(), bar.end(), entry);
        if (preset == bar.end()) {
            preset = std::find(bar.begin(), bar.end(), std::string());
        }
        choice->select(preset != bar.end() ? static_cast<int>(preset - bar.begin()) : 0);
        auto* put = static_cast<Button*>(row->add_child(UIStyle::button("Pôr", true)));
        put->set_v_size_flags(size_flags::SHRINK_CENTER);
        // The entry is copied into the handler, since the caller's string is a temporary. The
        // choice is read at the press, not now, so the slot picked last is the one used; it sits
        // in the same row as the button.
        put->keep(put->pressed.connect([this, entry, choice] { _book_put(entry, choice->selected()); }));
    };

    book_list->add_line(UIStyle::label("Magias aprendidas", 14, UIStyle::GOLD));
    char text[160];
    for (const SpellDef& spell : game.class_data().spells) {
        if (!game.knows(spell.key)) {
            continue;
        }
        // Three cases: a spell without an element gets no suffix, one with a known element gets
        // its display name, and one with an unknown element gets the raw key.
        const NamePair* element = spell.element.empty() ? nullptr : MonsterDB::ELEM_NAMES.find(spell.element);
        const std::string element_part =
            spell.element.empty() ? "" : " • " + std::string(element != nullptr ? element->value : spell.element);
        // The cooldown is rounded to whole seconds, so 1.2 is shown as "1s".
        std::snprintf(text, sizeof text, "%s • mana %d • recarga %.0fs%s", kind_name(spell.kind).c_str(), spell.mana,
                      spell.cd, element_part.c_str());
        add_row(SkillIcons::icon(spell, hud.world->things()), std::string(spell.name), text, "spell:" + std::string(spell.key));
    }

    book_list->add_line(UIStyle::label("Itens de uso rápido", 14, UIStyle::GOLD));
    std::set<std::string, std::less<>> listed;
    for (const auto& cell : game.bag) {
        // Empty cells are skipped, and a key held in several cells gets a single row.
        if (!cell || listed.contains(cell->key)) {
            continue;
        }
        const ItemDef& item = Items::get_item(cell->key);
        if (!quick_use(item.type)) {
            continue;
        }
        listed.insert(cell->key);
        // The figure comes from the Game's count for the key and not from this one cell, because
        // later cells with the same key add no row.
        std::snprintf(text, sizeof text, "na mochila: %lld", static_cast<long long>(game.count_item(cell->key)));
        add_row(ItemSlot::icon_of(cell->key, hud.world->things().sprite_cache()), std::string(item.name), text, "item:" + cell->key);
    }

    auto closing = UIStyle::label(
        "Aprenda novas magias com os treinadores: Ancião Thalos (Aurora), Rainha Lyria (Lunaria), Nalu (Porto Brisa), "
        "Amira (Oásis), Durgan (Khazmor) e Comandante Helga (Fortaleza).",
        11, UIStyle::MUTED);
    closing->set_autowrap(true);
    book_list->add_line(std::move(closing));
}

void GameWindows::_book_put(const std::string& entry, int slot) {
    // The slot is used as an array index below, so a negative or too large selection is dropped
    // here.
    if (hud.world == nullptr || slot < 0 || slot >= Game::HOTBAR_SIZE) {
        return;
    }
    auto& bar = hud.world->game().hotbar;
    // Clearing the old place first makes this a move: an entry going from slot 2 to slot 5 leaves
    // 2 empty and replaces whatever 5 held. Choosing the same slot again clears it and then writes
    // it back. Only the first occurrence is cleared.
    if (const auto held = std::find(bar.begin(), bar.end(), entry); held != bar.end()) {
        held->clear();
    }
    bar[static_cast<std::size_t>(slot)] = entry;
    // Must stay last: the refill replaces the pressed button's row, and entry refers to the string
    // kept in that button's handler.
    _fill_book();
}

}  // namespace quelmar
