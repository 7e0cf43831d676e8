/*
 * Builds input events for callers that make them by hand and translates key codes to and from
 * names and SDL key symbols. The factories fill in just the fields their kind of event uses and
 * leave the rest at the defaults. Both name functions search one shared table first and then fall
 * back on the function, keypad and printable ranges, so a name from key_name can be stored and
 * read back by key_from_name. Unknown keys come out as 0 or an empty name.
 */
#include "engine/input_event.hpp"

#include <SDL.h>

#include <array>
#include <cctype>
#include <utility>

namespace quelmar {

namespace {

struct Named {
    int code;
    std::string_view name;
};

// Holds keys whose character would be invisible or awkward as a name, plus those with no
// character. Being searched first, it makes key_name give "Minus" for '-'. The array size has to
// grow with each entry added.
constexpr std::array<Named, 22> NAMED_KEYS{{{keys::BACKSPACE, "Backspace"},
                                            {keys::TAB, "Tab"},
                                            {keys::ENTER, "Enter"},
                                            {keys::ESCAPE, "Escape"},
                                            {keys::SPACE, "Space"},
                                            {keys::DELETE, "Delete"},
                                            {keys::LEFT, "Left"},
                                            {keys::RIGHT, "Right"},
                                            {keys::UP, "Up"},
                                            {keys::DOWN, "Down"},
                                            {keys::HOME, "Home"},
                                            {keys::END, "End"},
                                            {keys::PAGE_UP, "PageUp"},
                                            {keys::PAGE_DOWN, "PageDown"},
                                            {keys::SHIFT, "Shift"},
                                            {keys::CTRL, "Ctrl"},
                                            {keys::ALT, "Alt"},
                                            {keys::KP_ENTER, "Kp Enter"},
                                            {'-', "Minus"},
                                            {'=', "Equal"},
                                            {',', "Comma"},
                                            {'.', "Period"}}};

}  // namespace

// The modifier flags shift, ctrl and alt stay false; a caller that needs them sets them on the
// returned event.
InputEvent InputEvent::key(int keycode, bool pressed, std::string text, bool echo) {
    InputEvent e;
    e.type = Type::key;
    e.keycode = keycode;
    e.pressed = pressed;
    e.echo = echo;
    e.text = std::move(text);
    return e;
}

InputEvent InputEvent::mouse_button(Vec2 position, MouseButton button, bool pressed) {
    InputEvent e;
    e.type = Type::mouse_button;
    e.position = position;
    e.button = button;
    e.pressed = pressed;
    return e;
}

InputEvent InputEvent::mouse_motion(Vec2 position, Vec2 relative) {
    InputEvent e;
    e.type = Type::mouse_motion;
    e.position = position;
    e.relative = relative;
    return e;
}

InputEvent InputEvent::mouse_wheel(Vec2 position, Vec2 amount) {
    InputEvent e;
    e.type = Type::mouse_wheel;
    e.position = position;
    e.wheel = amount;
    return e;
}

InputEvent InputEvent::touch(Vec2 position, int finger, bool pressed) {
    InputEvent e;
    e.type = Type::touch;
    e.position = position;
    e.finger = finger;
    e.pressed = pressed;
    return e;
}

// Leaves pressed false although the finger is down, so a reader should go by the type, not by that
// flag.
InputEvent InputEvent::touch_drag(Vec2 position, int finger) {
    InputEvent e;
    e.type = Type::touch_drag;
    e.position = position;
    e.finger = finger;
    return e;
}

std::string key_name(int keycode) {
    for (const Named& k : NAMED_KEYS) {
        if (k.code == keycode) {
            return std::string(k.name);
        }
    }
    // F1 to F12 are consecutive codes, so the distance from F1 gives the number: F1 + 4 is "F5".
    if (keycode >= keys::F1 && keycode < keys::F1 + 12) {
        std::string name = "F";
        name += std::to_string(keycode - keys::F1 + 1);
        return name;
    }
    if (keycode >= keys::KP_0 && keycode < keys::KP_0 + 10) {
        return "Kp " + std::to_string(keycode - keys::KP_0);
    }
    // Space (32) and Delete (127) lie just outside this range because the table has already named
    // them.
    if (keycode > 32 && keycode < 127) {
        return std::string(1, static_cast<char>(keycode));
    }
    return "";
}

// Matching is case-sensitive except for single characters. Both "Minus" and "-" give 45, since the
// second reaches the single-character case at the end.
int key_from_name(std::string_view name) {
    for (const Named& k : NAMED_KEYS) {
        if (k.name == name) {
            return k.code;
        }
    }
    // The length limit and the digit test ensure that std::stoi has a number to read and cannot
    // overflow. "F" alone falls through to the letter F, and "F13" fails the range test and ends
    // as 0.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        const int n = std::stoi(std::string(name.substr(1)));
        if (n >= 1 && n <= 12) {
            return keys::F1 + n - 1;
        }
    }
    if (name.size() == 4 && name.substr(0, 3) == "Kp " && std::isdigit(static_cast<unsigned char>(name[3]))) {
        return keys::KP_0 + (name[3] - '0');
    }
    // Letters are raised to upper case because key codes use it: "a" and "A" both give 65.
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) {
        return std::toupper(static_cast<unsigned char>(name[0]));
    }
    return 0;
}

// The switch takes the keys whose codes differ from SDL's or need merging; the contiguous ranges
// are worked out below it. Space needs no case, as its symbol 32 passes through the printable
// range unchanged.
int keycode_from_sdl(int sym) {
    switch (sym) {
        case SDLK_BACKSPACE:
            return keys::BACKSPACE;
        case SDLK_TAB:
            return keys::TAB;
        case SDLK_RETURN:
            return keys::ENTER;
        case SDLK_KP_ENTER:
            return keys::KP_ENTER;
        case SDLK_ESCAPE:
            return keys::ESCAPE;
        case SDLK_DELETE:
            return keys::DELETE;
        case SDLK_LEFT:
            return keys::LEFT;
        case SDLK_RIGHT:
            return keys::RIGHT;
        case SDLK_UP:
            return keys::UP;
        case SDLK_DOWN:
            return keys::DOWN;
        case SDLK_HOME:
            return keys::HOME;
        case SDLK_END:
            return keys::END;
        case SDLK_PAGEUP:
            return keys::PAGE_UP;
        case SDLK_PAGEDOWN:
            return keys::PAGE_DOWN;
        // Left and right modifiers share one code, so bindings cannot tell them apart.
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return keys::SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return keys::CTRL;
        case SDLK_LALT:
        case SDLK_RALT:
            return keys::ALT;
        default:
            break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        return keys::F1 + (sym - SDLK_F1);
    }
    // SDL numbers the keypad from 1 to 9 and puts 0 after them, so 0 is handled separately.
    // SDLK_KP_3 gives KP_0 + 1 + 2, which is KP_0 + 3.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) {
        return keys::KP_0 + 1 + (sym - SDLK_KP_1);
    }
    if (sym == SDLK_KP_0) {
        return keys::KP_0;
    }
    // SDL reports letter keys in lower case: 'a' (97) becomes 65. Digits and punctuation stay the
    // same.
    if (sym >= 32 && sym < 127) {
        return std::toupper(sym);
    }
    // InputMap::feed ignores code 0, so unmapped keys are not recorded as held.
    return 0;
}

}  // namespace quelmar
