/*
 * Keeps two separate records: which key codes each action is bound to, and which keys are down.
 * Key events given to feed update the second, and is_action_held joins the two when asked, so
 * rebinding an action takes effect at once, even for a key already down.
 */
#include "engine/input_map.hpp"

#include <algorithm>

namespace quelmar {

void InputMap::bind(const std::string& action, int keycode) {
    auto& list = _actions[action];
    if (std::find(list.begin(), list.end(), keycode) == list.end()) {
        list.push_back(keycode);
    }
}

void InputMap::set_keys(const std::string& action, std::vector<int> keycodes) { _actions[action] = std::move(keycodes); }

void InputMap::clear(const std::string& action) { _actions.erase(action); }

std::vector<int> InputMap::keys_of(std::string_view action) const {
    const auto found = _actions.find(action);
    return found == _actions.end() ? std::vector<int>{} : found->second;
}

std::string InputMap::action_of(int keycode) const {
    // The map is sorted by name, so a key bound to several actions yields the alphabetically
    // first.
    for (const auto& [name, list] : _actions) {
        if (std::find(list.begin(), list.end(), keycode) != list.end()) {
            return name;
        }
    }
    return "";
}

bool InputMap::is_action(const InputEvent& event, std::string_view action) const {
    if (event.type != InputEvent::Type::key) {
        return false;
    }
    const auto list = keys_of(action);
    return std::find(list.begin(), list.end(), event.keycode) != list.end();
}

void InputMap::feed(const InputEvent& event) {
    if (event.type != InputEvent::Type::key || event.keycode == 0) {
        return;
    }
    if (event.pressed) {
        // Repeat events arrive as presses too; inserting into a set again changes nothing.
        _held.insert(event.keycode);
    } else {
        _held.erase(event.keycode);
    }
}

bool InputMap::is_action_held(std::string_view action) const {
    const auto list = keys_of(action);
    return std::any_of(list.begin(), list.end(), [&](int k) { return _held.contains(k); });
}

}  // namespace quelmar
