/*
 * Queues an outlined text for drawing over the world, and draws nothing while the font is absent
 * or not ok.
 */
#include "world/id_label.hpp"

#include "engine/font.hpp"
#include "engine/renderer.hpp"

namespace quelmar {

IdLabel::IdLabel(std::string text, Vec2 top_left) : CanvasItem("IdLabel"), _text(std::move(text)) {
    set_z_index(ORDER);
    set_position(top_left);
}

void IdLabel::draw(Renderer& renderer) {
    const auto font = Font::sans();
    if (!font || !font->ok()) {
        return;
    }
    TextStyle style;
    style.size = SIZE;
    style.outline_size = OUTLINE;
    style.outline_color = Color{0, 0, 0, 1};
    // The closure copies font and style but reads _text through this, so the label must still
    // exist when it runs.
    renderer.draw_over_world([this, font, style](Renderer& r) { r.draw_text(*font, _text, Vec2{}, style); });
}

}  // namespace quelmar
