// The two windows the smiths and the trainers open from their dialogue: enchanting spends
// spectral essences to re-roll a bonus of a worn item; the trainer sells the class's spells.
#include <algorithm>
#include <cstdio>

#include "data/classes.hpp"
#include "data/items.hpp"
#include "data/rarity.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "game/game.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/windows/item_slot.hpp"
#include "ui/hud/skill_icons.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Drives two windows on the same pattern: a fill lists what the Game offers with a button per row,
// the button passes a slot or spell key to an action, and the action spends, reports through the
// HUD, saves on success and fills the list again. For enchanting, the Game itself checks and
// charges and answers with a refusal text. For spells, _learn does the checks and takes the gold
// here, then tells the Game to learn the spell. Both fills do nothing without their list or a
// world.
constexpr Color ENCHANTED{0.8f, 0.6f, 1.0f};
constexpr std::string_view ESSENCE = "essencia";
// Past this the enchanting list scrolls instead of the window growing off the screen.
constexpr float ENCHANT_MAX_LIST = 440;

std::string one_line(std::string text) {
    std::string out;
    // Rarity::describe may break its text over lines; two spaces take the place of a break, so
    // "a\nb" becomes "a  b" and the label alone decides where to wrap.
    for (const char c : text) {
        if (c == '\n') {
            out += "  ";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// ---- enchanting

void GameWindows::_build_enchant() {
    // The height is left at 0 because _fill_enchant sizes the window to its rows through _fit.
    enchant_list = _list_window(enchanting, "Encantamento", {460, 0},
                                "Gaste Essências Espectrais para trocar um bônus sorteado de um item equipado.", 0);
}

void GameWindows::toggle_enchant() { hud._toggle_window(enchanting, [this] { _fill_enchant(); }, true); }

void GameWindows::_fill_enchant() {
    if (enchant_list == nullptr || hud.world == nullptr) {
        return;
    }
    const Game& game = hud.world->game();
    enchant_list->clear();
    char text[64];
    std::snprintf(text, sizeof text, "Essências: %lld", static_cast<long long>(game.count_item(ESSENCE)));
    enchant_list->add_line(UIStyle::label(text, 14, UIStyle::GOLD));
    bool any = false;
    // Walking the fixed slot list, and not the equip map, keeps the rows in the same order
    // whatever is worn.
    for (const std::string_view slot : Items::SLOTS) {
        const auto worn = game.equip.find(slot);
        const auto rolled = game.equip_extra.find(slot);
        // A row needs both a worn item and a rolled bonus: a plain item has nothing to re-roll,
        // and a bonus without an item has nothing to show. The end checks come first, since the
        // iterators may be read only after them.
        if (worn == game.equip.end() || worn->second.empty() || rolled == game.equip_extra.end() ||
            rolled->second.empty()) {
            continue;
        }
        any = true;
        const ItemExtra& extra = rolled->second;
        HBoxContainer* row = enchant_list->add_row();
        row->add<ItemSlot>(hud.world->things().sprite_cache(), 40)->set_item(worn->second, 1, extra);
        auto* line = static_cast<Label*>(row->add_child(UIStyle::label(
            std::string(Items::get_item(worn->second).name) + " " + one_line(Rarity::describe(extra)), 12,
            Rarity::color(extra))));
        line->set_autowrap(true);
        line->set_h_size_flags(size_flags::EXPAND_FILL);
        line->set_v_size_flags(size_flags::SHRINK_CENTER);
        // The cost is asked for each slot, so it can differ between rows and is read anew on a
        // refill.
        std::snprintf(text, sizeof text, "Encantar (%d)", game.enchant_cost(slot));
        auto* button = static_cast<Button*>(row->add_child(UIStyle::button(text, true)));
        button->set_v_size_flags(size_flags::SHRINK_CENTER);
        const std::string key(slot);
        button->keep(button->pressed.connect([this, key] { _enchant(key); }));
    }
    // Without this line a hero with no suitable item would see an empty window and no hint of what
    // is missing.
    if (!any) {
        auto none = UIStyle::label(
            "Nenhum item equipado com bônus. Itens incomuns ou melhores caem dos monstros e saem da forja.", 12,
            UIStyle::MUTED);
        none->set_autowrap(true);
        enchant_list->add_line(std::move(none));
    }
    // Comes after the rows are in, since the size depends on them.
    _fit(enchanting, *enchant_list, ENCHANT_MAX_LIST);
}

void GameWindows::_enchant(const std::string& slot) {
    World* world = hud.world;
    if (world == nullptr) {
        return;
    }
    // An empty answer means the enchantment was done; otherwise the text is the reason, shown as
    // it stands, and nothing is saved.
    if (const std::string refusal = world->game().enchant(slot); !refusal.empty()) {
        hud.add_message(refusal, WindowList::REFUSAL);
    } else {
        world->sfx().play("spell", 0);
        hud.add_message("Encantamento feito!", ENCHANTED);
        _save_state();
    }
    // Runs on both paths, so the essence count, the bonus and the cost are current. The slot
    // string is not used after it, as it lives in the replaced button's handler.
    _fill_enchant();
}

// ---- spell trainer

void GameWindows::_build_trainer() {
    trainer_list = _list_window(trainer, "Treinador de Magias", {520, 460}, "", 360);
}

void GameWindows::toggle_trainer() { hud._toggle_window(trainer, [this] { _fill_trainer(); }, true); }

void GameWindows::_fill_trainer() {
    if (trainer_list == nullptr || hud.world == nullptr) {
        return;
    }
    const Game& game = hud.world->game();
    const ClassDef& cls = game.class_data();
    trainer_list->clear();
    char text[160];
    // The class name is a view, so its length is given explicitly and the text does not rely on a
    // terminator.
    std::snprintf(text, sizeof text, "Magias de %.*s  •  ouro: %lld", static_cast<int>(cls.name.size()), cls.name.data(),
                  static_cast<long long>(game.gold));
    trainer_list->add_line(UIStyle::label(text, 14, UIStyle::GOLD));
    // All the class's spells are listed, including those the hero cannot learn yet; their buttons
    // stay active, and _learn explains the refusal.
    for (const SpellDef& spell : cls.spells) {
        std::snprintf(text, sizeof text, "nível %d%s • %d ouro • mana %d", spell.lvl,
                      spell.promo ? " • exige promoção" : "", Classes::price(spell), spell.mana);
        HBoxContainer* row = _icon_row(*trainer_list, SkillIcons::icon(spell, hud.world->things()), std::string(spell.name), text);
        const bool known = game.knows(spell.key);
        auto* button = static_cast<Button*>(row->add_child(UIStyle::button(known ? "Aprendida" : "Aprender", !known)));
        button->set_v_size_flags(size_flags::SHRINK_CENTER);
        // A known spell stays in the list but cannot be pressed, so it serves as a record of what
        // has been learned.
        button->set_disabled(known);
        const std::string key(spell.key);
        button->keep(button->pressed.connect([this, key] { _learn(key); }));
    }
}

std::string GameWindows::_learn(const std::string& spell_key) {
    World* world = hud.world;
    if (world == nullptr) {
        return "";
    }
    Game& game = world->game();
    const auto& spells = game.class_data().spells;
    // Searches only the hero's own class, so a key from another class is ignored, as is a spell
    // already known; neither costs gold.
    const auto it = std::find_if(spells.begin(), spells.end(), [&](const SpellDef& s) { return s.key == spell_key; });
    if (it == spells.end() || game.knows(spell_key)) {
        return "";
    }
    const SpellDef& spell = *it;
    const int price = Classes::price(spell);
    std::string refusal;
    // The first failed condition is the one reported: a hero below the level who also lacks gold
    // is told about the level. Gold equal to the price is enough.
    if (game.level < spell.lvl) {
        refusal = "Exige nível " + std::to_string(spell.lvl) + ".";
    } else if (spell.promo && !game.promoted) {
        refusal = "Exige a promoção da classe.";
    } else if (game.gold < price) {
        refusal = "Ouro insuficiente.";
    }
    if (!refusal.empty()) {
        // Nothing has been changed at this point. The reason is shown to the player and also
        // returned to the caller.
        hud.add_message(refusal, WindowList::REFUSAL);
        _fill_trainer();
        return refusal;
    }
    // Payment follows all the checks, and the signal follows both changes, so listeners see the
    // reduced gold and the new spell together.
    game.gold -= price;
    game.learn(spell_key);
    game.stats_changed.emit();
    world->sfx().play("levelup", 0);
    hud.add_message("Você aprendeu " + std::string(spell.name) + "! (já está na sua barra)", WindowList::CONFIRM);
    _save_state();
    // The refill turns the button to its learned state and updates the gold line. It stays after
    // the last use of spell_key, which the pressed button's handler owns.
    _fill_trainer();
    return "";
}

}  // namespace quelmar
