#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input_event.hpp"

namespace quelmar {

// Named actions bound to key codes (the key table of the settings), and which keys are held.
class InputMap {
public:
    void bind(const std::string& action, int keycode);
    // Replaces every key of the action.
    void set_keys(const std::string& action, std::vector<int> keycodes);
    void clear(const std::string& action);
    std::vector<int> keys_of(std::string_view action) const;
    // The first action bound to the key, or "".
    std::string action_of(int keycode) const;
    bool is_action(const InputEvent& event, std::string_view action) const;

    // Held keys follow the key events fed to it.
    void feed(const InputEvent& event);
    bool is_key_held(int keycode) const { return _held.contains(keycode); }
    bool is_action_held(std::string_view action) const;
    void release_all() { _held.clear(); }

private:
    std::map<std::string, std::vector<int>, std::less<>> _actions;
    std::set<int> _held;
};

}  // namespace quelmar
