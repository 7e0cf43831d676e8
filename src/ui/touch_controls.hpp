#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/color.hpp"
#include "engine/geometry.hpp"
#include "engine/ui/control.hpp"

namespace quelmar {

class Button;
class HUD;
class Renderer;
struct InputEvent;

// The on-screen controls for touch screens: a stick at the lower left that walks the hero in
// eight directions and six round buttons at the lower right that target, cast and drink. It
// holds no game logic: it writes the world's walking direction and calls world operations.
// The layer covers the screen and lets every press through but those on its own parts.
class TouchControls : public Control {
public:
    static constexpr float R = 70;
    static constexpr float EDGE = 40;
    // Past this the knob stops; within the dead zone the stick gives no direction.
    static constexpr float KNOB_REACH = 0.7f * R;
    static constexpr float DEAD_ZONE = 0.25f * R;
    static constexpr float KNOB_RADIUS = 0.38f * R;
    static constexpr Color STICK_FILL{0, 0, 0, 0.3f};
    static constexpr Color STICK_RING{1, 1, 1, 0.3f};
    static constexpr Color KNOB{0.86f, 0.69f, 0.38f, 0.55f};
    // Under every button and the stick, so the world's names and numbers beneath do not show
    // through and mix with the labels.
    static constexpr Color BACKING{0, 0, 0, 0.55f};
    static constexpr int NO_POINTER = -2;
    static constexpr int MOUSE = -1;

    struct ButtonDef {
        std::string_view label;
        // "target", "spell" (with `index`) or "potion" (with `potion`).
        std::string_view action;
        int index;
        std::string_view potion;
        // From the screen's bottom-right corner, x right and y down.
        Vec2 centre;
        float radius;
        Color color;
    };
    static const std::array<ButtonDef, 6> BUTTONS;

    explicit TouchControls(HUD& hud);

    // The walking step for an offset from the stick's centre (y down): none inside the dead
    // zone, else the angle snapped to 45°, a half-way angle to the larger multiple.
    struct Dir {
        int x = 0;
        int y = 0;
        bool operator==(const Dir&) const = default;
    };
    static Dir direction_of(Vec2 offset);

    HUD& hud;
    Control* stick = nullptr;
    Vec2 knob_pos{};
    int _stick_touch = NO_POINTER;
    std::vector<Button*> buttons;

    void _stick_input(InputEvent& event);
    void _draw_stick(Renderer& renderer) const;

private:
    void _active_at(Vec2 local);
    void _release();
    void _press(const ButtonDef& def);
    bool _touch_device() const;
};

}  // namespace quelmar
