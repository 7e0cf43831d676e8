/*
 * Turns pointer and key input into button signals and draws the matching look. gui_input tracks
 * the hold and ends in press, which flips a toggle button and then emits pressed. draw_state
 * derives one state name from the flags, and _draw_face uses it to choose the theme's box and text
 * colour. Setters ask for a new size or a redraw only when their value really changes.
 */
#include "engine/ui/button.hpp"

#include <cmath>

namespace quelmar {

Button::Button(std::string text, std::string name) : Control(std::move(name)), _text(std::move(text)) {
    set_focus_mode(FocusMode::all);
}

void Button::set_text(std::string text) {
    if (text != _text) {
        _text = std::move(text);
        update_minimum_size();
    }
}

void Button::set_icon(std::shared_ptr<Texture> icon) {
    if (icon != _icon) {
        _icon = std::move(icon);
        update_minimum_size();
    }
}

void Button::set_alignment(HAlign align) {
    if (align != _align) {
        _align = align;
        queue_redraw();
    }
}

void Button::set_flat(bool flat) {
    if (flat != _flat) {
        _flat = flat;
        queue_redraw();
    }
}

void Button::set_toggle_mode(bool toggle) {
    if (toggle != _toggle_mode) {
        _toggle_mode = toggle;
        queue_redraw();
    }
}

void Button::set_disabled(bool disabled) {
    if (disabled != _disabled) {
        _disabled = disabled;
        queue_redraw();
    }
    // Dropping the hold means that a release arriving after the button is enabled again does not
    // press it. No button_up is emitted for a hold ended this way.
    if (disabled) {
        _set_holding(false);
    }
}

void Button::_set_holding(bool holding) {
    if (holding != _holding) {
        _holding = holding;
        queue_redraw();
    }
}

void Button::set_pressed_no_signal(bool pressed) {
    if (pressed != _pressed) {
        _pressed = pressed;
        queue_redraw();
    }
}

void Button::set_pressed(bool value) {
    if (_pressed == value) {
        return;
    }
    // The new state is stored before the signal, so listeners already read it from the button.
    set_pressed_no_signal(value);
    toggled.emit(value);
}

void Button::press() {
    if (_disabled) {
        return;
    }
    // Listeners of toggled run before those of pressed, so the latter see the flipped state.
    if (_toggle_mode) {
        set_pressed(!_pressed);
    }
    pressed.emit();
}

std::string_view Button::draw_state() const {
    if (_disabled) {
        return "disabled";
    }
    // The order of these checks is the priority: disabled hides a hold, and a hold hides hovering.
    // A _pressed flag shows only in toggle mode.
    if (_holding || (_toggle_mode && _pressed)) {
        return "pressed";
    }
    if (is_hovered()) {
        return "hover";
    }
    return "normal";
}

Vec2 Button::minimum_size() const {
    const auto font = get_theme_font();
    const int fs = get_theme_font_size();
    // The line height counts even without text, so an icon-only button is as tall as one with a
    // label, or taller if its icon is.
    Vec2 content{0, static_cast<float>(font->line_height(fs))};
    if (!_text.empty()) {
        content.x = std::ceil(font->text_width(_text, fs));
    }
    if (_icon) {
        // The gap must match the one in _draw_face. Text 40.3 wide becomes 41; with a 16 wide icon
        // and an h_separation of 4 the content is 41 + 16 + 8 = 65.
        const float sep = _text.empty() ? 0.0f : static_cast<float>(get_theme_constant("h_separation") + 4);
        content.x += static_cast<float>(_icon->width()) + sep;
        content.y = std::max(content.y, static_cast<float>(_icon->height()));
    }
    // The "normal" box is measured whatever the state, so the size does not jump on hover or
    // press.
    return content + get_theme_stylebox("normal")->minimum_size();
}

// The hold is kept when the pointer leaves, since gui_input decides by where the release lands.
void Button::notify_mouse_exited() { Control::notify_mouse_exited(); }

void Button::gui_input(InputEvent& event) {
    Control::gui_input(event);
    if (event.handled || _disabled) {
        // A disabled button still consumes clicks and touches, while keys stay unhandled.
        if (_disabled && (event.type == InputEvent::Type::mouse_button || event.type == InputEvent::Type::touch)) {
            event.handled = true;
        }
        return;
    }
    // A finger works the button as the left mouse button does: it presses on lifting inside.
    if ((event.type == InputEvent::Type::mouse_button && event.button == MouseButton::left) ||
        event.type == InputEvent::Type::touch) {
        if (event.pressed) {
            _set_holding(true);
            button_down.emit();
        } else if (_holding) {
            _set_holding(false);
            button_up.emit();
            if (has_point(event.position)) {
                press();
            }
        }
        event.handled = true;
    } else if (event.type == InputEvent::Type::key && has_focus() &&
               (event.keycode == keys::ENTER || event.keycode == keys::SPACE || event.keycode == keys::KP_ENTER)) {
        // Keys press on the way down, without button_down or button_up. Repeats and the key's
        // release are consumed but do nothing.
        if (event.pressed && !event.echo) {
            press();
        }
        event.handled = true;
    }
}

void Button::draw(Renderer& renderer) {
    // A button its owner fades already (the shop's) is not faded twice.
    if (!_disabled || modulate().a < 1.0f) {
        _draw_face(renderer);
        return;
    }
    // Multiplying keeps a fade already set on the renderer, and the old value is put back so that
    // later drawing is not dimmed.
    const Color around = renderer.modulate();
    renderer.set_modulate(Color{around.r, around.g, around.b, around.a * DISABLED_ALPHA});
    _draw_face(renderer);
    renderer.set_modulate(around);
}

void Button::_draw_face(Renderer& renderer) {
    const std::string_view state = draw_state();
    if (!_flat) {
        get_theme_stylebox(state)->draw(renderer, {0, 0, size().x, size().y});
        if (has_focus()) {
            get_theme_stylebox("focus")->draw(renderer, {0, 0, size().x, size().y});
        }
    }
    const char* color_name = state == "disabled" ? "font_disabled_color"
                             : state == "pressed" ? "font_pressed_color"
                             : state == "hover"   ? "font_hover_color"
                                                  : "font_color";
    TextStyle style;
    style.size = get_theme_font_size();
    // A theme may leave out the colour of a state; the plain font colour then stands in.
    style.color = has_theme_color(color_name) ? get_theme_color(color_name) : get_theme_color("font_color");
    style.outline_size = get_theme_constant("outline_size");
    style.outline_color = has_theme_color("font_outline_color") ? get_theme_color("font_outline_color") : Color{0, 0, 0, 1};
    const auto box = get_theme_stylebox("normal");
    const FRect inner = box->content_rect({0, 0, size().x, size().y});
    const auto font = get_theme_font();
    const float text_w = _text.empty() ? 0.0f : font->text_width(_text, style.size);
    const float icon_w = _icon ? static_cast<float>(_icon->width()) : 0.0f;
    const float sep = (_icon && !_text.empty()) ? static_cast<float>(get_theme_constant("h_separation") + 4) : 0.0f;
    const float total = text_w + icon_w + sep;
    float x = inner.x;
    if (_align == HAlign::center) {
        // Icon, gap and text are placed as one block: 64 wide in an inner width of 100, it starts
        // 18 in. A block that is too wide gets a negative offset and spills over the left edge
        // too.
        x = inner.x + std::floor((inner.w - total) / 2);
    } else if (_align == HAlign::right) {
        x = inner.x + inner.w - total;
    }
    if (_icon) {
        const float ih = static_cast<float>(_icon->height());
        renderer.draw_texture(*_icon, {0, 0, icon_w, ih}, {x, inner.y + std::floor((inner.h - ih) / 2), icon_w, ih});
        x += icon_w + sep;
    }
    if (!_text.empty()) {
        const float lh = static_cast<float>(font->line_height(style.size));
        renderer.draw_text(*font, _text, {x, inner.y + std::floor((inner.h - lh) / 2)}, style);
    }
    Control::draw(renderer);
}

}  // namespace quelmar
