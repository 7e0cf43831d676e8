/*
 * Fills the control's whole size first, so what `Control::draw` adds lands on top.
 */
#include "engine/ui/color_rect.hpp"

namespace quelmar {

ColorRect::ColorRect(Color color, std::string name) : Control(std::move(name)), _color(color) {}

void ColorRect::draw(Renderer& renderer) {
    renderer.fill_rect({0, 0, size().x, size().y}, _color);
    Control::draw(renderer);
}

}  // namespace quelmar
