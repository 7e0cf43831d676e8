// The key window: the sixteen bindable actions with their keys; a click on one waits for the
// next key press and binds it.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "engine/input_event.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/scene_tree.hpp"
#include "engine/viewport.hpp"
#include "game/settings.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr float KEY_BUTTON_WIDTH = 130;

// Keys the game gives a function of its own: walking, the hotbar, chat and the online layer.
constexpr std::array FIXED_KEYS = {
    keys::LEFT,     keys::RIGHT,    keys::UP,       keys::DOWN,     keys::ENTER,    keys::KP_ENTER,
    keys::SHIFT,    keys::CTRL,     keys::ALT,      int{'0'},       int{'1'},       int{'2'},
    int{'3'},       int{'4'},       int{'5'},       int{'6'},       int{'7'},       int{'8'},
    int{'9'},       int{'Q'},       int{'E'},       int{'Z'},       int{'C'},       keys::KP_0 + 1,
    keys::KP_0 + 2, keys::KP_0 + 3, keys::KP_0 + 4, keys::KP_0 + 6, keys::KP_0 + 7, keys::KP_0 + 8,
    keys::KP_0 + 9, int{'U'},       int{'N'},       int{'H'},       int{'R'},       int{'P'},
};

// Tells _on_key which keys to refuse. The table leaves out the 0 and the 5 of the keypad, so those
// two can be bound.
bool is_fixed_key(int code) { return std::find(FIXED_KEYS.begin(), FIXED_KEYS.end(), code) != FIXED_KEYS.end(); }

}  // namespace

void GameWindows::_build_keys() {
    key_window = hud._window("Teclas", 660);
    auto* note = static_cast<Label*>(key_window.content->add_child(UIStyle::label(
        "Clique numa ação e aperte a nova tecla (Esc cancela). As setas, o teclado numérico, Q E Z C (diagonais), "
        "1-0 (barra) e Enter (chat) não mudam.",
        11, UIStyle::MUTED)));
    note->set_autowrap(true);
    // Gives the wrapped note a width of its own that stays inside the window's 660.
    note->set_custom_minimum_size({624, 0});
    key_list = key_window.content->add<WindowList>();
    key_window.yielding = key_list;
    auto* reset = static_cast<Button*>(key_window.content->add_child(UIStyle::button("Voltar ao padrão")));
    // The refill puts the default keys on the buttons, which otherwise would go on showing the old
    // ones.
    reset->keep(reset->pressed.connect([this] {
        if (hud.world != nullptr) {
            hud.world->settings().reset_keys();
        }
        _fill_keys();
    }));
    // However the window goes away, no key stays awaited.
    _links.push_back(key_window.panel->visibility_changed_signal.connect([this](bool shown) {
        // _on_key does not look at whether the window is visible. An action left waiting would
        // therefore take the next key pressed during play and bind it.
        if (!shown) {
            _capture.clear();
        }
    }));
    _hook_keys();
}

// Called when the window is built and again on each toggle, because there may be no viewport yet
// the first time. The check for an existing connection keeps a key press from being handled twice.
void GameWindows::_hook_keys() {
    if (_key_hook.connected()) {
        return;
    }
    if (Viewport* viewport = hud.root != nullptr ? hud.root->viewport() : nullptr) {
        _key_hook = viewport->key_hook.connect([this](InputEvent& event) { _on_key(event); });
    }
}

void GameWindows::toggle_keys() {
    // Cleared before the fill, so no button is drawn as waiting when the window opens.
    _capture.clear();
    _hook_keys();
    hud._toggle_window(key_window, [this] { _fill_keys(); }, true);
}

void GameWindows::_fill_keys() {
    if (key_list == nullptr || hud.world == nullptr) {
        return;
    }
    const Settings& prefs = hud.world->settings();
    key_list->clear();
    // Two columns, in table order down the left and then the right, so all sixteen show at once.
    constexpr std::size_t ROWS = (Settings::ACTION_COUNT + 1) / 2;
    // With sixteen actions ROWS is 8: the first line holds actions 0 and 8, the last one 7 and 15.
    for (std::size_t line_index = 0; line_index < ROWS; ++line_index) {
        auto* line = static_cast<HBoxContainer*>(key_list->add_line(std::make_unique<HBoxContainer>()));
        line->set_separation(6);
        for (const std::size_t i : {line_index, line_index + ROWS}) {
            // An odd number of actions leaves the right half of the last line empty. With 15 that
            // line would hold action 7 alone.
            if (i >= Settings::ACTION_COUNT) {
                continue;
            }
            const Settings::Action& action = Settings::ACTIONS[i];
            auto* cell = line->add<PanelContainer>();
            cell->add_theme_stylebox_override("panel", WindowList::row_style(WindowList::RowStyle::window));
            cell->set_h_size_flags(size_flags::EXPAND_FILL);
            auto* row = cell->add<HBoxContainer>();
            row->set_separation(10);
            auto* label = static_cast<Label*>(row->add_child(UIStyle::label(std::string(action.label), 12)));
            label->set_h_size_flags(size_flags::EXPAND_FILL);
            label->set_v_size_flags(size_flags::SHRINK_CENTER);
            // _capture holds one action key, or is empty when nothing is awaited, so the prompt
            // moves from button to button and does not show on two.
            const bool waiting = _capture == action.key;
            auto* button = static_cast<Button*>(
                row->add_child(UIStyle::button(waiting ? "Aperte uma tecla…" : prefs.key_name(action.key), waiting)));
            button->set_custom_minimum_size({KEY_BUTTON_WIDTH, 0});
            const std::string key(action.key);
            // Clicking another action while one is waiting simply moves the wait to the new one.
            button->keep(button->pressed.connect([this, key] {
                _capture = key;
                _fill_keys();
            }));
        }
    }
    // Measured after the rows are in, so that the list asks for the height of all of them.
    key_list->set_custom_minimum_size({0, key_list->rows().combined_minimum_size().y});
}

// Covers two phases: waiting for a key, and the time the key that answered is still held down. A
// _bound_key of 0 means there is no such key.
bool GameWindows::holds_input() const {
    if (capturing_key()) {
        return true;
    }
    const Viewport* vp = tree() != nullptr ? tree()->viewport() : nullptr;
    return _bound_key != 0 && vp != nullptr && vp->is_key_held(_bound_key);
}

// Gets the key events of the viewport. While no action is waiting it returns without marking the
// event, which leaves the key to its normal use.
void GameWindows::_on_key(InputEvent& event) {
    // Code 0 is a character that came apart from its key: no key to bind.
    if (_capture.empty() || !event.is_key_press() || event.keycode == 0 || hud.world == nullptr) {
        return;
    }
    // The key answered the capture: held on, it must not walk the hero once it is let go.
    _bound_key = event.keycode;
    Settings& prefs = hud.world->settings();
    // Taken and cleared in one step, so cancelling, refusing and binding each end the wait. After
    // a refusal the action has to be clicked again.
    const std::string action = std::exchange(_capture, std::string());
    // Tested before the fixed keys, so Escape cancels and cannot be bound here.
    if (event.keycode == keys::ESCAPE) {
        // Cancelled: nothing said, nothing else closes.
    } else if (is_fixed_key(event.keycode)) {
        hud.add_message("Essa tecla já tem função fixa. Escolha outra.", WindowList::REFUSAL);
    } else {
        prefs.set_key(action, event.keycode);
        const auto known = std::find_if(Settings::ACTIONS.begin(), Settings::ACTIONS.end(),
                                        [&](const Settings::Action& a) { return a.key == action; });
        const std::string label = known != Settings::ACTIONS.end() ? std::string(known->label) : action;
        // The key name is read after set_key, so the message shows the new key.
        hud.add_message(label + ": " + prefs.key_name(action), WindowList::CONFIRM);
    }
    _fill_keys();
    // Set for a cancelled or refused key too: the press was meant for this window and is used up.
    event.handled = true;
}

}  // namespace quelmar
