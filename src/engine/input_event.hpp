#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/geometry.hpp"

union SDL_Event;

namespace quelmar {

// Key codes: printable keys are their upper-case character ('A' = 65, '1' = 49, ' ' = 32);
// the others follow.
namespace keys {
inline constexpr int BACKSPACE = 8;
inline constexpr int TAB = 9;
inline constexpr int ENTER = 13;
inline constexpr int ESCAPE = 27;
inline constexpr int SPACE = 32;
inline constexpr int DELETE = 127;
inline constexpr int LEFT = 0x1000001;
inline constexpr int RIGHT = 0x1000002;
inline constexpr int UP = 0x1000003;
inline constexpr int DOWN = 0x1000004;
inline constexpr int HOME = 0x1000005;
inline constexpr int END = 0x1000006;
inline constexpr int PAGE_UP = 0x1000007;
inline constexpr int PAGE_DOWN = 0x1000008;
inline constexpr int SHIFT = 0x1000010;
inline constexpr int CTRL = 0x1000011;
inline constexpr int ALT = 0x1000012;
inline constexpr int KP_ENTER = 0x1000013;
inline constexpr int F1 = 0x1000020;  // F1..F12 follow in order
// The keypad's digits are keys of their own: keypad 8 walks north while 8 uses a hotbar slot.
inline constexpr int KP_0 = 0x1000040;  // KP_0..KP_9 follow in order
}  // namespace keys

enum class MouseButton { none = 0, left = 1, right = 2, middle = 3 };

// One input event, from the window or injected by a script; both take the same path.
// Positions are in interface coordinates (the content scale is already taken out).
struct InputEvent {
    enum class Type { key, mouse_button, mouse_motion, mouse_wheel, touch, touch_drag, text, quit, resized };
    Type type = Type::key;

    // Keys: `pressed` false is a release; `echo` marks a repeat. `text` holds the character
    // the key typed (merged from the text event), so a field reads text from key events.
    int keycode = 0;
    bool pressed = false;
    bool echo = false;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    std::string text;

    // Mouse and touch. A touch is a finger going down or up (`pressed`); a touch drag is a held
    // finger moving. `finger` is the finger's index, 0 for the first one down.
    MouseButton button = MouseButton::none;
    bool double_click = false;
    Vec2 position;
    Vec2 relative;
    Vec2 wheel;  // y > 0 scrolls up
    int finger = 0;

    // Set once something has taken the event; the chain stops there.
    bool handled = false;

    static InputEvent key(int keycode, bool pressed, std::string text = {}, bool echo = false);
    static InputEvent mouse_button(Vec2 position, MouseButton button, bool pressed);
    static InputEvent mouse_motion(Vec2 position, Vec2 relative = {});
    static InputEvent mouse_wheel(Vec2 position, Vec2 amount);
    static InputEvent touch(Vec2 position, int finger, bool pressed);
    static InputEvent touch_drag(Vec2 position, int finger);

    bool is_key_press() const { return type == Type::key && pressed && !echo; }
    bool is_touch() const { return type == Type::touch || type == Type::touch_drag; }
    bool is_mouse() const {
        return type == Type::mouse_button || type == Type::mouse_motion || type == Type::mouse_wheel;
    }
};

// "A", "Escape", "F5", "Space"... ; and back ("" and 0 for unknown).
std::string key_name(int keycode);
int key_from_name(std::string_view name);
// The key code of an SDL key symbol.
int keycode_from_sdl(int sdl_keycode);

}  // namespace quelmar
