/*
 * Keeps a flag's label in step with the flag by comparing place, visibility and text each time it
 * is processed, and draws the text above the pole. The flag is held by a reference that can turn
 * null, so it is checked before use.
 */
#include "world/siege_flag_label.hpp"

#include "engine/font.hpp"
#include "engine/renderer.hpp"

namespace quelmar {

SiegeFlagLabel::SiegeFlagLabel(SiegeFlag& flag) : CanvasItem("SiegeFlagLabel"), _flag(&flag) {
    set_z_index(ORDER);
    // Followed at once, so the label has its place and text before its first process call.
    follow();
}

void SiegeFlagLabel::follow() {
    const SiegeFlag* flag = _flag.get();
    if (flag == nullptr) {
        return;
    }
    if (position() != flag->position()) {
        set_position(flag->position());
    }
    if (is_visible() != flag->is_visible()) {
        set_visible(flag->is_visible());
    }
    // The text is kept so that a redraw is asked for only when it changes.
    if (std::string text = flag->label(); text != _text) {
        _text = std::move(text);
        queue_redraw();
    }
}

void SiegeFlagLabel::process(double /*dt*/) {
    if (_flag.get() == nullptr) {
        queue_free();
        return;
    }
    follow();
}

void SiegeFlagLabel::draw(Renderer& renderer) {
    const auto font = Font::sans();
    if (!font || !font->ok() || _text.empty()) {
        return;
    }
    constexpr float T = static_cast<float>(SiegeFlag::T);
    const float top_y = T - SiegeFlag::POLE_HEIGHT;
    const float w = font->text_width(_text, SiegeFlag::LABEL_SIZE);
    // Centred on the pole at x = 16. With the pole's top at -14, the text is placed at -16 less
    // the font's ascent.
    const Vec2 at{T / 2.0f - w / 2.0f, top_y - 2.0f - static_cast<float>(font->ascent(SiegeFlag::LABEL_SIZE))};
    renderer.draw_text(*font, _text, at,
                       TextStyle{.size = SiegeFlag::LABEL_SIZE, .color = Color{1, 1, 1, 1}, .edge_color = Color{0, 0, 0, 1}});
}

}  // namespace quelmar
