/*
 * Sets a label's order and position once at construction, then hands its text to FloatingText in
 * opaque white.
 */
#include "world/dev/id_label.hpp"

#include "world/floating_text.hpp"

namespace quelmar {

IdLabel::IdLabel(std::string text, Vec2 top_left) : CanvasItem("IdLabel"), _text(std::move(text)) {
    set_z_index(ORDER);
    set_position(top_left);
}

void IdLabel::draw(Renderer& renderer) { FloatingText::draw_over_world(renderer, _text, SIZE, Color{1, 1, 1, 1}); }

}  // namespace quelmar
