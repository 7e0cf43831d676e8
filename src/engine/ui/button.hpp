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
    explicit Button(std::string text = "", std::string name = "");
    std::string_view theme_kind() const override { return "Button"; }

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    const std::shared_ptr<Texture>& icon() const { return icon_; }
    void set_icon(std::shared_ptr<Texture> icon) { icon_ = std::move(icon); }
    HAlign alignment() const { return align_; }
    void set_alignment(HAlign align) { align_ = align; }
    bool is_disabled() const { return disabled_; }
    void set_disabled(bool disabled);
    bool is_flat() const { return flat_; }
    void set_flat(bool flat) { flat_ = flat; }

    bool toggle_mode() const { return toggle_mode_; }
    void set_toggle_mode(bool toggle) { toggle_mode_ = toggle; }
    bool is_pressed() const { return pressed_; }
    // Sets the toggle state; emits `toggled` when it changes.
    void set_pressed(bool pressed);
    void set_pressed_no_signal(bool pressed) { pressed_ = pressed; }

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
    void press_cancelled() override { holding_ = false; }

protected:
    void notify_mouse_exited() override;

private:
    std::string text_;
    std::shared_ptr<Texture> icon_;
    HAlign align_ = HAlign::center;
    bool disabled_ = false;
    bool flat_ = false;
    bool toggle_mode_ = false;
    bool pressed_ = false;
    bool holding_ = false;
};

}  // namespace quelmar
