#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/color.hpp"
#include "engine/json_util.hpp"
#include "engine/node.hpp"
#include "ui/hud/hud.hpp"

namespace quelmar {

class Button;
class Control;
class Game;
class Label;
class Net;
class SpinBox;
class VBoxContainer;
class WindowList;

// What the windows of the online services share: the HUD they stand on, the hero and the
// service they ask, the paying buttons' first check, and the small parts their bodies are
// built from. Each body scrolls in its window and is rebuilt whole.
class OnlineWindows : public Node {
public:
    static constexpr Color REFUSAL{1, 0.6f, 0.4f};
    static constexpr float DISABLED_ALPHA = 0.45f;
    static constexpr std::size_t TYPED_NAME_MAX = 20;

    OnlineWindows(std::string name, HUD& hud);

    // Whether the hero stands in a town's protection zone: trading needs it.
    bool _in_city() const;

    // Key codes of letters arrive in either case: the capital's.
    static int upper_key(int keycode);
    // The catalogue's name of an item, its key when the catalogue lacks it.
    static std::string item_name(const std::string& key);

    HUD& hud;

protected:
    Game& _game() const;
    Net& _net() const;
    // A paying button's first check: offline nothing is taken or sent, and the log gives the
    // online layer's own lost-connection line.
    bool _online_or_say() const;
    void _say(const std::string& text) const;
    static bool _shown(const HUD::Window& window);
    // The window's scrolling body, at least that tall, which gives way first when room is short.
    static WindowList* _add_body(HUD::Window& window, float min_height);
    // The body cleared for a rebuild: the old controls are freed at the next one.
    static VBoxContainer& _clear(WindowList& body);
    // A label that wraps at words in the body's width.
    static Label* _text(Control& box, const std::string& text, int size, Color colour);
    // A number field from `low` to `high`.
    static SpinBox* _number(Control& parent, std::int64_t low, std::int64_t high, std::int64_t value);
    static std::int64_t _whole(const SpinBox& field);
    // The texts of a JSON list joined by ", ".
    static std::string _joined(const Json& names);
    // Off and greyed unless `enabled`.
    static void _enable(Button& button, bool enabled);
};

}  // namespace quelmar
