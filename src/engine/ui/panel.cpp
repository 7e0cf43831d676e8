/*
 * Draws the "panel" style over the control's whole size, then lets Control::draw run.
 */
#include "engine/ui/panel.hpp"

namespace quelmar {

Panel::Panel(std::string name) : Control(std::move(name)) {}

void Panel::draw(Renderer& renderer) {
    get_theme_stylebox("panel")->draw(renderer, {0, 0, size().x, size().y});
    Control::draw(renderer);
}

}  // namespace quelmar
