/*
 * Draws the twenty shortcut slots and turns clicks and drops on them into actions. The character's
 * hotbar array is the single source: each entry is a string, empty or a prefix plus a key, and the
 * slots only mirror it. Clicks and drops write to that array or ask the world to activate a slot.
 * _update_hotbar compares the array with a stored signature, rebuilds icons and tooltips when they
 * differ, and renews shades, counts and costs on each call. The slots must be built before it
 * runs.
 */
#include <cstdio>

#include "data/items.hpp"
#include "game/game.hpp"
#include "map/sprite_cache.hpp"
#include "map/things.hpp"
#include "ui/hud/hud.hpp"
#include "ui/hud/skill_icons.hpp"
#include "ui/ui_style.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// An entry is one of these prefixes followed by a key: "spell:abc" names the spell "abc" of the
// character's class, and "item:abc" an item.
constexpr std::string_view SPELL_PREFIX = "spell:";
constexpr std::string_view ITEM_PREFIX = "item:";
constexpr const char* EMPTY_TIP = "Atalho vazio. Coloque magias e itens pelo Livro de Magias (tecla L).";

// Joins the entries into one string for comparison. The newline after each keeps positions apart:
// "a" in the first of two slots gives "a\n\n" and in the second "\na\n", where plain joining would
// give "a" for both.
std::string signature_of(const std::array<std::string, Game::HOTBAR_SIZE>& bar) {
    std::string text;
    for (const std::string& entry : bar) {
        text += entry;
        text += '\n';
    }
    return text;
}

}  // namespace

void HUD::_build_hotbar() {
    _hotbar_panel = _panel();
    CachedPanel* panel = _hotbar_panel;
    auto* rows = panel->add<VBoxContainer>();
    rows->set_separation(4);
    auto* upper = rows->add<HBoxContainer>();
    auto* lower = rows->add<HBoxContainer>();
    for (HBoxContainer* row : {upper, lower}) {
        row->set_separation(4);
        row->set_alignment(BoxContainer::Alignment::center);
    }
    for (int i = 0; i < 20; ++i) {
        // Slots 0 to 9 form the lower row, with larger cells; 10 to 19 go above them. The index
        // stays the place in Game::hotbar whichever row the slot is in.
        HBoxContainer* row = i >= 10 ? upper : lower;
        auto* slot = row->add<HotSlot>(i, i >= 10 ? Vec2{46, 40} : Vec2{48, 48});
        // The handlers capture the index by value, so each slot keeps its own number after the
        // loop.
        slot->on_gui_input = [this, i](InputEvent& event) { _on_hot_input(event, i); };
        slot->can_drop_fn = [this, i](Vec2 at, const Json& data) { return _hot_can_drop(at, data, i); };
        slot->drop_fn = [this, i](Vec2 at, const Json& data) { _hot_drop(at, data, i); };
        _hot_slots[static_cast<std::size_t>(i)] = slot;
    }
    panel->set_anchors_and_offsets_preset(LayoutPreset::center_bottom, 14);
    _refresh_hot_icons();
}

// The spell in a slot, or an empty SpellDef when there is no world, the index is out of range or
// the entry is not a spell. Callers test empty() and need no null check.
const SpellDef& HUD::_slot_spell(int index) const {
    // Static because the function returns a reference, which must outlive the call.
    static const SpellDef none{};
    if (world == nullptr || index < 0 || index >= 20) {
        return none;
    }
    const Game& game = world->game();
    const std::string& entry = game.hotbar[static_cast<std::size_t>(index)];
    if (!entry.starts_with(SPELL_PREFIX)) {
        return none;
    }
    return Classes::spell(game.cls, std::string_view(entry).substr(SPELL_PREFIX.size()));
}

// Rebuilds the icons and tooltips, which depend on the entries alone. What changes during play is
// left to _update_hotbar.
void HUD::_refresh_hot_icons() {
    if (world == nullptr) {
        return;
    }
    const Game& game = world->game();
    for (int i = 0; i < 20; ++i) {
        HotSlot* slot = _hot_slots[static_cast<std::size_t>(i)];
        if (slot == nullptr) {
            continue;
        }
        // Reset to the look of an empty slot first. An entry that is cleared, or an item without a
        // picture, then shows nothing from before.
        slot->icon().set_texture(nullptr);
        slot->icon().set_region(std::nullopt);
        slot->set_tooltip_text(EMPTY_TIP);
        const std::string& entry = game.hotbar[static_cast<std::size_t>(i)];
        if (const SpellDef& spell = _slot_spell(i); !spell.empty()) {
            slot->icon().set_texture(SkillIcons::icon(spell, world->things()));
            char tip[160];
            // The buffer holds only the numbers and fixed words; the name is joined as a string,
            // so a long one is not cut.
            std::snprintf(tip, sizeof tip, "\nMana: %d   Recarga: %.1fs\nNível %d", spell.mana, spell.cd, spell.lvl);
            slot->set_tooltip_text(std::string(spell.name) + tip);
        } else if (entry.starts_with(ITEM_PREFIX)) {
            const std::string_view key = std::string_view(entry).substr(ITEM_PREFIX.size());
            if (const auto picture = Items::icon_texture(key)) {
                slot->icon().set_texture(world->things().sprite_cache().textures.of(picture));
            }
            const ItemDef& item = Items::get_item(key);
            // A key that finds no item is shown as it stands, so the slot does not look empty.
            slot->set_tooltip_text(item.key.empty() ? std::string(key) : std::string(item.name));
        }
    }
    // Recorded last, for the array just drawn. Without it _update_hotbar would rebuild the icons
    // on each call.
    _hot_signature = signature_of(game.hotbar);
}

void HUD::_update_hotbar() {
    if (world == nullptr) {
        return;
    }
    const Game& game = world->game();
    // The array can be written directly, without a signal, so a change is found by comparison.
    if (signature_of(game.hotbar) != _hot_signature) {
        _refresh_hot_icons();
    }
    for (int i = 0; i < 20; ++i) {
        HotSlot* slot = _hot_slots[static_cast<std::size_t>(i)];
        bool locked = false;
        double shade = 0;
        std::string info;
        Color info_color{1, 1, 1};
        const std::string& entry = game.hotbar[static_cast<std::size_t>(i)];
        if (const SpellDef& spell = _slot_spell(i); !spell.empty()) {
            // A spell is locked while it is not known or the level is too low. Lack of mana does
            // not lock it; it only turns the cost red.
            locked = !game.knows(spell.key) || game.level < spell.lvl;
            // The shared wait as a fraction. Healing has its own timer, the three attack kinds use
            // gcd, and other kinds stay at 0.
            double global = 0;
            if (spell.kind == "heal") {
                global = world->heal_gcd / 1.0;
            } else if (spell.kind == "target" || spell.kind == "aoe_target" || spell.kind == "aoe_self") {
                global = world->gcd / 2.0;
            }
            const auto cd = world->spell_cd.find(std::string(spell.key));
            // The spell's own wait, as the part of its cooldown still left. The floor of 0.1
            // prevents a division by zero for a spell without cooldown.
            const double own = (cd != world->spell_cd.end() ? cd->second : 0.0) / std::max(spell.cd, 0.1);
            // The longer wait wins. With gcd at 1 and 2 seconds left of a cooldown of 8, the
            // fractions are 0.5 and 0.25, and the shade is 0.5.
            shade = std::max(global, own);
            info = std::to_string(spell.mana);
            info_color = game.mana >= spell.mana ? Color{0.6f, 0.75f, 1.0f} : Color{1, 0.4f, 0.4f};
        } else if (entry.starts_with(ITEM_PREFIX)) {
            const std::string_view key = std::string_view(entry).substr(ITEM_PREFIX.size());
            // Counted anew on each call, so the number follows the bag. At 0 the entry stays in
            // its slot, locked, and works again once there are more.
            const std::int64_t count = game.count_item(key);
            locked = count == 0;
            info = std::to_string(count);
            const std::string_view type = Items::get_item(key).type;
            if (type == "potion" || type == "food") {
                shade = world->potion_cd;
            }
        }
        slot->overlay().set_shade(static_cast<float>(shade), locked);
        slot->info().set_text(info);
        slot->info().add_theme_color_override("font_color", info_color);
    }
}

// Right empties the slot, left and middle run it. The event is marked handled only for these, so
// other buttons pass on.
void HUD::_on_hot_input(InputEvent& event, int index) {
    // Only presses of a button: a wheel turn over the bar runs nothing.
    if (event.type != InputEvent::Type::mouse_button || !event.pressed) {
        return;
    }
    if (event.button == MouseButton::right) {
        world->game().hotbar[static_cast<std::size_t>(index)].clear();
        _refresh_hot_icons();
        event.handled = true;
    } else if (event.button == MouseButton::left || event.button == MouseButton::middle) {
        _hot_pressed(index);
        event.handled = true;
    }
}

void HUD::_hot_pressed(int index) {
    if (world != nullptr) {
        world->activate_slot(index);
    }
}

// Accepts only an item dragged from the bag; worn equipment is turned away by its kind. The types
// are checked before the values are read, since get<bool> throws on anything but a boolean. The
// item's type is not tested here: _hot_drop does that, so the player gets a reason.
bool HUD::_hot_can_drop(Vec2 /*point*/, const Json& payload, int index) const {
    if (index < 0 || index >= 20 || !payload.is_object()) {
        return false;
    }
    const auto drag = payload.find("item_drag");
    const auto src = payload.find("src");
    return drag != payload.end() && drag->is_boolean() && drag->get<bool>() && src != payload.end() &&
           src->is_object() && src->value("kind", std::string()) == "bag";
}

// Puts a shortcut in the slot, replacing what was there. The item itself stays in the bag.
void HUD::_hot_drop(Vec2 point, const Json& payload, int index) {
    if (world == nullptr || !_hot_can_drop(point, payload, index)) {
        return;
    }
    const std::string key = payload.value("key", std::string());
    const ItemDef& item = Items::get_item(key);
    if (item.type != "potion" && item.type != "food" && item.type != "rune") {
        add_message("Só poções, comida e runas vão na barra.", REFUSAL);
        return;
    }
    // Stores the key and not the bag index, so the shortcut still works after the item is moved
    // within the bag.
    world->game().hotbar[static_cast<std::size_t>(index)] = std::string(ITEM_PREFIX) + key;
    add_message(std::string(item.name) + " na barra (tecla " + HotSlot::key_message(index) + ").", CONFIRMATION);
    _refresh_hot_icons();
}

}  // namespace quelmar
