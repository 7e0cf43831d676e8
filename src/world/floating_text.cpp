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

void FloatingText::draw(Renderer& renderer) {
    const auto font = Font::sans();
    if (!font || !font->ok()) {
        return;
    }
    TextStyle style;
    style.size = SIZE;
    style.color = _color;
    style.outline_size = OUTLINE;
    style.outline_color = Color{0, 0, 0, 1};
    // Text keeps the screen's resolution over the world, which is drawn small and scaled up.
    renderer.draw_over_world([this, font, style](Renderer& r) { r.draw_text(*font, _text, Vec2{}, style); });
}

}  // namespace quelmar
