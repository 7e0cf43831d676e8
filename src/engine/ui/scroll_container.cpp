/*
 * Scrolls content vertically through a window and draws its bar. Just the offset _scroll is
 * stored; the range is worked out afresh from the children's minimum heights and the container's
 * height. The wheel, the bar and ensure_control_visible change the offset through set_v_scroll,
 * which queues a layout, and sort_children then places the children shifted up by it.
 */
#include "engine/ui/scroll_container.hpp"

#include <algorithm>
#include <cmath>

namespace quelmar {

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) { set_clip_contents(true); }

// The children share one origin rather than stack, so the tallest decides the height; with none it
// is 0.
float ScrollContainer::content_height() const {
    float h = 0;
    for (const Control* c : layout_children()) {
        h = std::max(h, c->combined_minimum_size().y);
    }
    return h;
}

float ScrollContainer::max_v_scroll() const { return std::max(0.0f, content_height() - size().y); }

void ScrollContainer::set_v_scroll(float value) {
    // Rounds first and clamps second, so the far end is reached exactly even when the range is
    // fractional.
    const float scroll = std::clamp(std::round(value), 0.0f, max_v_scroll());
    if (scroll != _scroll) {
        _scroll = scroll;
        queue_layout();
    }
}

void ScrollContainer::_set_dragging(bool dragging) {
    if (dragging != _dragging) {
        _dragging = dragging;
        queue_redraw();
    }
}

Vec2 ScrollContainer::minimum_size() const {
    float w = 0;
    for (const Control* c : layout_children()) {
        w = std::max(w, c->combined_minimum_size().x);
    }
    if (!_fit_content) {
        return {w + BAR_WIDTH, 0};
    }
    const float h = content_height();
    return {h > height_cap() ? w + BAR_WIDTH + 2 : w, h};
}

void ScrollContainer::sort_children() {
    // The window may have grown or the content shrunk since the offset was set, so it is clamped
    // again before use.
    _scroll = std::clamp(_scroll, 0.0f, max_v_scroll());
    const float w = size().x - (bar_visible() ? BAR_WIDTH + 2 : 0);
    for (Control* c : layout_children()) {
        const float h = std::max(c->combined_minimum_size().y, size().y);
        fit_child_in_rect(*c, {0, -_scroll, w, h});
    }
}

FRect ScrollContainer::grabber_rect() const {
    const float content = std::max(content_height(), 1.0f);
    // With a height of 200 and content of 800 the grabber is 200 * 200 / 800 = 50 high; at scroll
    // 300 of 600 it sits at 150 * 300 / 600 = 75.
    const float h = std::max(16.0f, size().y * size().y / content);
    const float max = max_v_scroll();
    const float y = max > 0 ? (size().y - h) * _scroll / max : 0;
    return {size().x - BAR_WIDTH, y, BAR_WIDTH, h};
}

void ScrollContainer::gui_input(InputEvent& event) {
    Control::gui_input(event);
    if (event.handled) {
        return;
    }
    if (event.type == InputEvent::Type::mouse_wheel && event.wheel.y != 0 && max_v_scroll() > 0) {
        set_v_scroll(_scroll - event.wheel.y * WHEEL_STEP);
        event.handled = true;
    } else if (event.type == InputEvent::Type::mouse_button && event.button == MouseButton::left) {
        if (event.pressed && bar_visible() && event.position.x >= size().x - BAR_WIDTH) {
            const FRect g = grabber_rect();
            // A press off the grabber first jumps one window height towards it. _scroll_from is
            // read after the jump, so the drag goes on from there.
            if (!g.contains(event.position)) {
                set_v_scroll(_scroll + (event.position.y < g.y ? -size().y : size().y));
            }
            _set_dragging(true);
            _drag_from = event.position.y;
            _scroll_from = _scroll;
            event.handled = true;
        } else if (!event.pressed && _dragging) {
            _set_dragging(false);
            event.handled = true;
        }
    } else if (event.type == InputEvent::Type::mouse_motion && _dragging) {
        const FRect g = grabber_rect();
        const float track = size().y - g.h;
        if (track > 0) {
            // Measured from the press rather than the last motion, so rounding does not pile up.
            set_v_scroll(_scroll_from + (event.position.y - _drag_from) * max_v_scroll() / track);
        }
        event.handled = true;
    }
}

void ScrollContainer::draw(Renderer& renderer) {
    get_theme_stylebox("panel")->draw(renderer, {0, 0, size().x, size().y});
    Control::draw(renderer);
}

void ScrollContainer::end_children(Renderer& renderer) {
    if (bar_visible()) {
        get_theme_stylebox("scroll", "VScrollBar")->draw(renderer, {size().x - BAR_WIDTH, 0, BAR_WIDTH, size().y});
        const char* name = _dragging ? "grabber_pressed" : (is_hovered() ? "grabber_highlight" : "grabber");
        get_theme_stylebox(name, "VScrollBar")->draw(renderer, grabber_rect());
    }
    Control::end_children(renderer);
}

void ScrollContainer::ensure_control_visible(const Control& control) {
    // The offset found here is added to _scroll, so the positions must already reflect the current
    // scroll.
    const float top = control.global_position().y - global_position().y;
    const float bottom = top + control.size().y;
    if (top < 0) {
        set_v_scroll(_scroll + top);
    } else if (bottom > size().y) {
        set_v_scroll(_scroll + bottom - size().y);
    }
}

}  // namespace quelmar
