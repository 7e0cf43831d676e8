/*
 * Moves a text upward with a slowing rise while it fades, then frees it; the shared drawing helper
 * also serves texts that stay put.
 */
#include "world/floating_text.hpp"

#include <algorithm>

#include "engine/font.hpp"
#include "engine/renderer.hpp"

namespace quelmar {

FloatingText::FloatingText(std::string text, Color color, Vec2 start)
    : CanvasItem("FloatingText"), _text(std::move(text)), _color(color), _start(start) {
    set_z_index(ORDER);
    set_position(_start);
}

void FloatingText::process(double dt) {
    _age += dt;
    const double t = std::min(_age / RISE_TIME, 1.0);
    // Ease-out: at 0.45 s t is 0.5 and eased 0.75, so the text is already 15 of its 20 units up.
    // Fading starts at that moment and ends at 1.35 s.
    const double eased = 1.0 - (1.0 - t) * (1.0 - t);
    set_position(Vec2{_start.x, _start.y - static_cast<float>(RISE * eased)});
    const double fade = std::clamp((_age - FADE_DELAY) / FADE_TIME, 0.0, 1.0);
    Color m = modulate();
    m.a = static_cast<float>(1.0 - fade);
    set_modulate(m);
    if (_age >= FADE_DELAY + FADE_TIME) {
        queue_free();
    }
}

void FloatingText::draw_over_world(Renderer& renderer, const std::string& text, int size, Color color) {
    const auto font = Font::sans();
    if (!font || !font->ok()) {
        return;
    }
    TextStyle style;
    style.size = size;
    style.color = color;
    style.outline_size = OUTLINE;
    style.outline_color = Color{0, 0, 0, 1};
    // The callback holds its own copies of text, font and style, so it doesn't rely on the
    // caller's variables.
    renderer.draw_over_world([text, font, style](Renderer& r) { r.draw_text(*font, text, Vec2{}, style); });
}

void FloatingText::draw(Renderer& renderer) { draw_over_world(renderer, _text, SIZE, _color); }

}  // namespace quelmar
