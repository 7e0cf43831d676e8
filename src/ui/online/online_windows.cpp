/*
 * Supplies the common groundwork of the online windows: the way to the game and the network
 * through the HUD's world, the checks made before acting, and builders for their contents. A
 * window gets its scrolling body once from _add_body. For a rebuild, _clear empties that body and
 * returns the row box, which is filled again with parts such as _text and _number.
 */
#include "ui/online/online_windows.hpp"

#include "data/items.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/spin_box.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "ui/online/online_ui.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

OnlineWindows::OnlineWindows(std::string name, HUD& owner) : Node(std::move(name)), hud(owner) {}

// Requires hud.world to be set. The same holds for _net, and so for _online_or_say, which calls
// it.
Game& OnlineWindows::_game() const { return hud.world->game(); }

Net& OnlineWindows::_net() const { return hud.world->net(); }

// A world, a map and a hero must all exist before the tile can be tested; if one is lacking the
// answer is false.
bool OnlineWindows::_in_city() const {
    const World* world = hud.world;
    return world != nullptr && world->map && world->player != nullptr &&
           world->map->is_protection_zone(world->player->tile);
}

// On false the player has already been told why, so the caller only has to stop before it takes or
// sends anything.
bool OnlineWindows::_online_or_say() const {
    if (_net().online()) {
        return true;
    }
    _say(std::string(OnlineUI::CONNECTION_LOST));
    return false;
}

void OnlineWindows::_say(const std::string& text) const { hud.add_message(text, REFUSAL); }

bool OnlineWindows::_shown(const HUD::Window& window) { return window.panel != nullptr && window.panel->is_visible(); }

WindowList* OnlineWindows::_add_body(HUD::Window& window, float min_height) {
    auto* body = window.content->add<WindowList>(6);
    body->set_v_size_flags(size_flags::EXPAND_FILL);
    body->set_custom_minimum_size({0, min_height});
    window.yielding = body;
    return body;
}

// Pointers a window keeps to controls in the old body have to be dropped before this, as
// RealmUI::flush does with its fields.
VBoxContainer& OnlineWindows::_clear(WindowList& body) {
    body.clear();
    return body.rows();
}

Label* OnlineWindows::_text(Control& box, const std::string& text, int size, Color colour) {
    auto* label = static_cast<Label*>(box.add_child(UIStyle::label(text, size, colour)));
    label->set_autowrap(true);
    label->set_h_size_flags(size_flags::EXPAND_FILL);
    return label;
}

SpinBox* OnlineWindows::_number(Control& parent, std::int64_t low, std::int64_t high, std::int64_t value) {
    auto* field = parent.add<SpinBox>();
    // The value goes in before the floor: raising the floor moves the value without showing it.
    field->set_max(static_cast<double>(high));
    field->set_step(1);
    field->set_value(static_cast<double>(value));
    field->set_min(static_cast<double>(low));
    field->set_custom_minimum_size({90, 0});
    return field;
}

// The cast cuts toward zero, so 12.9 would give 12; fields made by _number move in steps of 1.
std::int64_t OnlineWindows::_whole(const SpinBox& field) { return static_cast<std::int64_t>(field.value()); }

std::string OnlineWindows::_joined(const Json& names) {
    std::string out;
    // Entries that are not text are skipped without leaving a gap: ["Ana", 7, "Bia"] gives "Ana,
    // Bia". The separator depends on what has been written so far, not on the position in the
    // list.
    for (const Json& name : names) {
        if (name.is_string()) {
            out += (out.empty() ? "" : ", ") + name.get<std::string>();
        }
    }
    return out;
}

// Opacity is set in both directions, so a button that was greyed returns to full strength when it
// is enabled again.
void OnlineWindows::_enable(Button& button, bool enabled) {
    button.set_disabled(!enabled);
    button.set_modulate(Color{1, 1, 1, enabled ? 1.0f : DISABLED_ALPHA});
}

// For 'u' this is 117 - 97 + 65 = 85, which is 'U'. Codes outside a to z, such as digits and
// Enter, pass unchanged.
int OnlineWindows::upper_key(int keycode) { return keycode >= 'a' && keycode <= 'z' ? keycode - 'a' + 'A' : keycode; }

std::string OnlineWindows::item_name(const std::string& key) {
    const ItemDef& item = Items::get_item(key);
    return item.empty() ? key : std::string(item.name);
}

}  // namespace quelmar
