/*
 * Joins a text field and a strip of arrows to one ranged number. Arrows, wheel, keys and typed
 * text all go through set_value, and the value_changed signal then rewrites the field from
 * value_text. The field covers the box except the strip, so input over the field is caught by its
 * on_gui_input hook and input over the strip by gui_input.
 */
#include "engine/ui/spin_box.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quelmar {

SpinBox::SpinBox(std::string name) : Range(std::move(name)) {
    _edit = add<LineEdit>("Edit");
    _edit->set_anchors_preset(LayoutPreset::full_rect);
    _edit->set_offset(SIDE_RIGHT, -ARROWS_WIDTH);
    keep(value_changed.connect([this](double) { refresh_text(); }));
    keep(_edit->text_submitted.connect([this](const std::string&) { apply_text(); }));
    keep(_edit->focus_exited.connect([this] { apply_text(); }));
    _edit->on_gui_input = [this](InputEvent& e) {
        if (e.type == InputEvent::Type::key && e.pressed && (e.keycode == keys::UP || e.keycode == keys::DOWN)) {
            set_value(value() + (e.keycode == keys::UP ? step() : -step()));
            e.handled = true;
        } else if (e.type == InputEvent::Type::mouse_wheel && e.wheel.y != 0) {
            set_value(value() + (e.wheel.y > 0 ? step() : -step()));
            e.handled = true;
        }
    };
    // No value has changed yet, so the signal has not filled the field.
    refresh_text();
}

void SpinBox::set_suffix(std::string suffix) {
    _suffix = std::move(suffix);
    refresh_text();
    update_minimum_size();
}

void SpinBox::set_prefix(std::string prefix) {
    _prefix = std::move(prefix);
    refresh_text();
    update_minimum_size();
}

std::string SpinBox::value_text() const {
    char buffer[64];
    const bool whole = step() >= 1 || step() <= 0 ? std::floor(value()) == value() : false;
    if (whole) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value());
    } else {
        // The step decides the decimals: 0.05 gives ceil(1.30) = 2, so 1.5 shows as "1.50".
        // Without a positive step, a value that is not whole gets 2.
        const int digits = step() > 0 ? std::max(0, static_cast<int>(std::ceil(-std::log10(step())))) : 2;
        std::snprintf(buffer, sizeof buffer, "%.*f", digits, value());
    }
    std::string out = _prefix.empty() ? "" : _prefix + " ";
    out += buffer;
    if (!_suffix.empty()) {
        out += " " + _suffix;
    }
    return out;
}

void SpinBox::refresh_text() { _edit->set_text(value_text()); }

void SpinBox::apply_text() {
    std::string t = _edit->text();
    // strtod stops at the first character that is no number, so the suffix may stay, but a prefix
    // would block it. The space left after the prefix is skipped as leading blank.
    if (!_prefix.empty() && t.starts_with(_prefix)) {
        t = t.substr(_prefix.size());
    }
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str()) {
        set_value(v);
    }
    // Runs even when nothing was parsed or the value stayed the same, so stray typing is replaced
    // by the current value.
    refresh_text();
}

Vec2 SpinBox::minimum_size() const { return _edit->combined_minimum_size() + Vec2{ARROWS_WIDTH, 0}; }

void SpinBox::gui_input(InputEvent& event) {
    Control::gui_input(event);
    if (event.handled) {
        return;
    }
    if (event.type == InputEvent::Type::mouse_button && event.pressed && event.button == MouseButton::left &&
        event.position.x >= size().x - ARROWS_WIDTH) {
        // The upper half of the strip steps up, the lower half down.
        set_value(value() + (event.position.y < size().y / 2 ? step() : -step()));
        event.handled = true;
    } else if (event.type == InputEvent::Type::mouse_wheel && event.wheel.y != 0) {
        set_value(value() + (event.wheel.y > 0 ? step() : -step()));
        event.handled = true;
    }
}

void SpinBox::draw(Renderer& renderer) {
    Control::draw(renderer);
    const float x = size().x - ARROWS_WIDTH / 2;
    const float h = size().y;
    const Color c = get_theme_color("font_color", "LineEdit");
    const Vec2 up[3] = {{x - 4, h * 0.4f}, {x + 4, h * 0.4f}, {x, h * 0.4f - 5}};
    const Vec2 down[3] = {{x - 4, h * 0.6f}, {x, h * 0.6f + 5}, {x + 4, h * 0.6f}};
    renderer.fill_polygon(up, c, true);
    renderer.fill_polygon(down, c, true);
}

}  // namespace quelmar
