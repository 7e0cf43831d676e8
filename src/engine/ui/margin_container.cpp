/*
 * Insets the laid-out children by four theme constants that are read at each use, so no copy is
 * kept here. The minimum size adds the margins to the largest child, and sorting hands each child
 * the same inner rectangle, so several children lie on top of one another.
 */
#include "engine/ui/margin_container.hpp"

#include <cmath>

namespace quelmar {

MarginContainer::MarginContainer(std::string name) : Container(std::move(name)) {
    set_mouse_filter(MouseFilter::pass);
}

void MarginContainer::set_margins(int left, int top, int right, int bottom) {
    add_theme_constant_override("margin_left", left);
    add_theme_constant_override("margin_top", top);
    add_theme_constant_override("margin_right", right);
    add_theme_constant_override("margin_bottom", bottom);
}

FRect MarginContainer::inner() const {
    const auto l = static_cast<float>(get_theme_constant("margin_left"));
    const auto t = static_cast<float>(get_theme_constant("margin_top"));
    const auto r = static_cast<float>(get_theme_constant("margin_right"));
    const auto b = static_cast<float>(get_theme_constant("margin_bottom"));
    // Stops at 0 when the margins outgrow the control: 30 wide with side margins of 20 and 20
    // gives 0, not -10.
    return {l, t, std::max(0.0f, size().x - l - r), std::max(0.0f, size().y - t - b)};
}

Vec2 MarginContainer::minimum_size() const {
    Vec2 m{};
    for (const Control* c : layout_children()) {
        // The maximum is taken per axis: children of 50x10 and 20x40 ask for 50x40.
        m = Vec2::max(m, c->combined_minimum_size());
    }
    return m + Vec2{static_cast<float>(get_theme_constant("margin_left") + get_theme_constant("margin_right")),
                    static_cast<float>(get_theme_constant("margin_top") + get_theme_constant("margin_bottom"))};
}

void MarginContainer::sort_children() {
    const FRect r = inner();
    for (Control* c : layout_children()) {
        fit_child_in_rect(*c, r);
    }
}

}  // namespace quelmar
