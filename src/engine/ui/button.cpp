#include "engine/ui/button.hpp"

#include <cmath>

namespace quelmar {

Button::Button(std::string text, std::string name) : Control(std::move(name)), text_(std::move(text)) {
    set_focus_mode(FocusMode::all);
}

void Button::set_disabled(bool disabled) {
    disabled_ = disabled;
    if (disabled) {
        holding_ = false;
    }
}

void Button::set_pressed(bool value) {
    if (pressed_ == value) {
        return;
    }
    pressed_ = value;
    toggled.emit(value);
}

void Button::press() {
    if (disabled_) {
        return;
    }
    if (toggle_mode_) {
        set_pressed(!pressed_);
    }
    pressed.emit();
}

std::string_view Button::draw_state() const {
    if (disabled_) {
        return "disabled";
    }
    if (holding_ || (toggle_mode_ && pressed_)) {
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
    Vec2 content{0, static_cast<float>(font->line_height(fs))};
    if (!text_.empty()) {
        content.x = std::ceil(font->text_width(text_, fs));
    }
    if (icon_) {
        const float sep = text_.empty() ? 0.0f : static_cast<float>(get_theme_constant("h_separation") + 4);
        content.x += static_cast<float>(icon_->width()) + sep;
        content.y = std::max(content.y, static_cast<float>(icon_->height()));
    }
    return content + get_theme_stylebox("normal")->minimum_size();
}

void Button::notify_mouse_exited() { Control::notify_mouse_exited(); }

void Button::gui_input(InputEvent& event) {
    Control::gui_input(event);
    if (event.handled || disabled_) {
        if (disabled_ && event.type == InputEvent::Type::mouse_button) {
            event.handled = true;
        }
        return;
    }
    if (event.type == InputEvent::Type::mouse_button && event.button == MouseButton::left) {
        if (event.pressed) {
            holding_ = true;
            button_down.emit();
        } else if (holding_) {
            holding_ = false;
            button_up.emit();
            if (has_point(event.position)) {
                press();
            }
        }
        event.handled = true;
    } else if (event.type == InputEvent::Type::key && has_focus() &&
               (event.keycode == keys::ENTER || event.keycode == keys::SPACE || event.keycode == keys::KP_ENTER)) {
        if (event.pressed && !event.echo) {
            press();
        }
        event.handled = true;
    }
}

void Button::draw(Renderer& renderer) {
    const std::string_view state = draw_state();
    if (!flat_) {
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
    style.color = has_theme_color(color_name) ? get_theme_color(color_name) : get_theme_color("font_color");
    style.outline_size = get_theme_constant("outline_size");
    style.outline_color = has_theme_color("font_outline_color") ? get_theme_color("font_outline_color") : Color{0, 0, 0, 1};
    const auto box = get_theme_stylebox("normal");
    const FRect inner = box->content_rect({0, 0, size().x, size().y});
    const auto font = get_theme_font();
    const float text_w = text_.empty() ? 0.0f : font->text_width(text_, style.size);
    const float icon_w = icon_ ? static_cast<float>(icon_->width()) : 0.0f;
    const float sep = (icon_ && !text_.empty()) ? static_cast<float>(get_theme_constant("h_separation") + 4) : 0.0f;
    const float total = text_w + icon_w + sep;
    float x = inner.x;
    if (align_ == HAlign::center) {
        x = inner.x + std::floor((inner.w - total) / 2);
    } else if (align_ == HAlign::right) {
        x = inner.x + inner.w - total;
    }
    if (icon_) {
        const float ih = static_cast<float>(icon_->height());
        const Color tint = disabled_ ? Color{1, 1, 1, 0.5f} : Color{1, 1, 1, 1};
        renderer.draw_texture(*icon_, {0, 0, icon_w, ih}, {x, inner.y + std::floor((inner.h - ih) / 2), icon_w, ih}, tint);
        x += icon_w + sep;
    }
    if (!text_.empty()) {
        const float lh = static_cast<float>(font->line_height(style.size));
        renderer.draw_text(*font, text_, {x, inner.y + std::floor((inner.h - lh) / 2)}, style);
    }
    Control::draw(renderer);
}

}  // namespace quelmar
