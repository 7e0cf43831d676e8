#pragma once

#include <memory>
#include <string>

#include "engine/ui/control.hpp"

namespace quelmar {

// A push or toggle button with text and an optional icon. Styles "normal", "hover",
// "pressed", "disabled" and "focus"; colours "font_color", "font_hover_color",
// "font_pressed_color", "font_disabled_color"; an outline like a label's. Acts on release
// of the left button over it, or on Enter and Space while focused.
class Button : public Control {
public:
    // A disabled button is drawn at this opacity, whatever its style, as the shop fades what
    // cannot be bought.
    static constexpr float DISABLED_ALPHA = 0.45f;

    explicit Button(std::string text = "", std::string name = "");
    std::string_view theme_kind() const override { return "Button"; }

    const std::string& text() const { return _text; }
    void set_text(std::string text);
    const std::shared_ptr<Texture>& icon() const { return _icon; }
    void set_icon(std::shared_ptr<Texture> icon);
    HAlign alignment() const { return _align; }
    void set_alignment(HAlign align);
    bool is_disabled() const { return _disabled; }
    void set_disabled(bool disabled);
    bool is_flat() const { return _flat; }
    void set_flat(bool flat);

    bool toggle_mode() const { return _toggle_mode; }
    void set_toggle_mode(bool toggle);
    bool is_pressed() const { return _pressed; }
    // Sets the toggle state; emits `toggled` when it changes.
    void set_pressed(bool pressed);
    void set_pressed_no_signal(bool pressed);

    // What a click does, for scripts: toggles when in toggle mode, then `pressed`.
    void press();

    Signal<> pressed;
    Signal<bool> toggled;
    Signal<> button_down;
    Signal<> button_up;

    // The drawing state: "normal", "hover", "pressed" or "disabled".
    std::string_view draw_state() const;

    Vec2 minimum_size() const override;
    void gui_input(InputEvent& event) override;
    void draw(Renderer& renderer) override;
    void press_cancelled() override { _set_holding(false); }

protected:
    void notify_mouse_exited() override;

private:
    void _set_holding(bool holding);
    void _draw_face(Renderer& renderer);

    std::string _text;
    std::shared_ptr<Texture> _icon;
    HAlign _align = HAlign::center;
    bool _disabled = false;
    bool _flat = false;
    bool _toggle_mode = false;
    bool _pressed = false;
    bool _holding = false;
};

}  // namespace quelmar
