/*
 * Draws a themed line that takes no mouse input.
 */
#include "engine/ui/separator.hpp"

namespace quelmar {

Separator::Separator(bool vertical, std::string name) : Control(std::move(name)), _vertical(vertical) {
    set_mouse_filter(MouseFilter::ignore);
}

// The constant is the width when vertical and the height otherwise; the 0 leaves the length to the
// layout.
Vec2 Separator::minimum_size() const {
    const auto sep = static_cast<float>(get_theme_constant("separation"));
    return _vertical ? Vec2{sep, 0} : Vec2{0, sep};
}

void Separator::draw(Renderer& renderer) {
    get_theme_stylebox("separator")->draw(renderer, {0, 0, size().x, size().y});
    Control::draw(renderer);
}

}  // namespace quelmar
