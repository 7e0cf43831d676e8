/*
 * Uses one "panel" style for three things: its minimum size is added to the largest child's, its
 * content rectangle is given to each laid-out child, and draw() paints it over the full size
 * before Control::draw.
 */
#include "engine/ui/panel_container.hpp"

namespace quelmar {

PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) {}

Vec2 PanelContainer::minimum_size() const {
    Vec2 m{};
    for (const Control* c : layout_children()) {
        m = Vec2::max(m, c->combined_minimum_size());
    }
    return m + get_theme_stylebox("panel")->minimum_size();
}

void PanelContainer::sort_children() {
    const FRect inner = get_theme_stylebox("panel")->content_rect({0, 0, size().x, size().y});
    for (Control* c : layout_children()) {
        fit_child_in_rect(*c, inner);
    }
}

void PanelContainer::draw(Renderer& renderer) {
    get_theme_stylebox("panel")->draw(renderer, {0, 0, size().x, size().y});
    Control::draw(renderer);
}

}  // namespace quelmar
