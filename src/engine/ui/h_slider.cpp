/*
 * Turns pointer and wheel input into a value of the underlying Range and draws that value as a
 * track, a filled part and a knob. gui_input() keeps the drag state and hands pointer positions to
 * set_from_x(), which sets the ratio; draw() reads the ratio back. Both use knob_width(), so the
 * knob is drawn centred where the pointer put it.
 */
#include "engine/ui/h_slider.hpp"

#include <algorithm>
#include <cmath>

namespace quelmar {

HSlider::HSlider(std::string name) : Range(std::move(name)) {}

// The fallback of 12 matches the circle of radius 6 that draw() paints when there is no icon.
float HSlider::knob_width() const {
    const auto knob = get_theme_icon("grabber");
    return knob ? static_cast<float>(knob->width()) : 12.0f;
}

Vec2 HSlider::minimum_size() const {
    const auto knob = get_theme_icon("grabber");
    const float kh = knob ? static_cast<float>(knob->height()) : 12.0f;
    return {knob_width(), std::max(kh, get_theme_stylebox("slider")->minimum_size().y)};
}

// The knob's centre travels from kw / 2 to size().x - kw / 2. At width 212 with a 12 wide knob the
// track is 200, so x = 56 gives (56 - 6) / 200 = 0.25. The floor of 1 avoids dividing by zero when
// the slider is no wider than its knob.
void HSlider::set_from_x(float x) {
    const float kw = knob_width();
    const float track = std::max(1.0f, size().x - kw);
    set_ratio(std::clamp((x - kw / 2) / track, 0.0f, 1.0f));
}

void HSlider::gui_input(InputEvent& event) {
    Control::gui_input(event);
    if (event.handled) {
        return;
    }
    if (event.type == InputEvent::Type::mouse_button && event.button == MouseButton::left) {
        if (_dragging != event.pressed) {
            _dragging = event.pressed;
            queue_redraw();
        }
        if (event.pressed) {
            set_from_x(event.position.x);
        }
        event.handled = true;
    } else if (event.type == InputEvent::Type::mouse_motion && _dragging) {
        set_from_x(event.position.x);
        event.handled = true;
    } else if (event.type == InputEvent::Type::mouse_wheel && event.wheel.y != 0) {
        // Without a step, one wheel event moves a twentieth of the range: 2.5 for 0 to 50.
        const double s = step() > 0 ? step() : (max_value() - min_value()) / 20;
        set_value(value() + (event.wheel.y > 0 ? s : -s));
        event.handled = true;
    }
}

void HSlider::draw(Renderer& renderer) {
    const auto track = get_theme_stylebox("slider");
    const float th = track->minimum_size().y > 0 ? track->minimum_size().y : 6.0f;
    const float ty = std::floor((size().y - th) / 2);
    track->draw(renderer, {0, ty, size().x, th});
    const float kw = knob_width();
    // Inverse of set_from_x(): ratio 0.25 at width 212 puts the centre back at 6 + 50 = 56.
    const float cx = kw / 2 + static_cast<float>(ratio()) * std::max(0.0f, size().x - kw);
    const bool hot = is_hovered() || _dragging;
    get_theme_stylebox(hot ? "grabber_area_highlight" : "grabber_area")->draw(renderer, {0, ty, std::round(cx), th});
    if (const auto knob = get_theme_icon(hot ? "grabber_highlight" : "grabber")) {
        const float w = static_cast<float>(knob->width());
        const float h = static_cast<float>(knob->height());
        renderer.draw_texture(*knob, {0, 0, w, h}, {std::round(cx - w / 2), std::floor((size().y - h) / 2), w, h});
    } else {
        renderer.fill_circle({cx, size().y / 2}, 6, {0.9f, 0.9f, 0.9f, 1});
    }
    Control::draw(renderer);
}

}  // namespace quelmar
