/*
 * Asks for the largest width and the largest height among its children, then centres each child on
 * its own, so several overlap. A child 33 wide in 100 starts at floor(33.5) = 33.
 */
#include "engine/ui/center_container.hpp"

#include <cmath>

namespace quelmar {

CenterContainer::CenterContainer(std::string name) : Container(std::move(name)) {
    set_mouse_filter(MouseFilter::pass);
}

Vec2 CenterContainer::minimum_size() const {
    Vec2 m{};
    for (const Control* c : layout_children()) {
        m = Vec2::max(m, c->combined_minimum_size());
    }
    return m;
}

void CenterContainer::sort_children() {
    for (Control* c : layout_children()) {
        const Vec2 m = c->combined_minimum_size();
        c->assign_rect({std::floor((size().x - m.x) / 2), std::floor((size().y - m.y) / 2), m.x, m.y});
    }
}

}  // namespace quelmar
