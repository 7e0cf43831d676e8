/*
 * Paints the round portrait into a cached picture and copies it to the screen each frame. The
 * setters queue a redraw only for a value that differs, and draw compares what it should show with
 * what was last painted before it calls _paint. The face is compared by pointer, so a changed face
 * has to arrive as another texture.
 */
#include "ui/hud/portrait_ring.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/font.hpp"

namespace quelmar {

PortraitRing::PortraitRing() : Control("PortraitRing") { set_mouse_filter(MouseFilter::ignore); }

void PortraitRing::set_face(std::shared_ptr<Texture> face) {
    if (face != _face) {
        _face = std::move(face);
        queue_redraw();
    }
}

void PortraitRing::set_level(int level) {
    if (level != _level) {
        _level = level;
        queue_redraw();
    }
}

void PortraitRing::set_ring(Color ring) {
    if (!(ring == _ring)) {
        _ring = ring;
        queue_redraw();
    }
}

void PortraitRing::set_show_level(bool show) {
    if (show != _show_level) {
        _show_level = show;
        queue_redraw();
    }
}

void PortraitRing::draw(Renderer& r) {
    const float k = r.transform().scale.x;
    const Shown now{_face.get(), _level, _ring, _show_level, size(), k};
    // The picture is sized in device pixels with the margin on both sides: a 64-unit control at
    // scale 2 needs (64 + 8) * 2 = 144.
    const Vec2 outer = size() + Vec2{2 * MARGIN, 2 * MARGIN};
    const int w = static_cast<int>(std::ceil(outer.x * k));
    const int h = static_cast<int>(std::ceil(outer.y * k));
    if (w <= 0 || h <= 0) {
        return;
    }
    if (!_picture || !(now == _shown)) {
        if (!_picture || _picture->width() != w || _picture->height() != h) {
            _picture = r.create_target(w, h);
        }
        if (!_picture) {
            _paint(r);
            return;
        }
        r.push_target(_picture);
        // The target is reused while its size fits, so the old portrait must be wiped to
        // transparent first.
        r.clear(Color{0, 0, 0, 0});
        // _paint counts from the control's corner; shifting by the margin keeps the shadow's
        // overhang inside the picture.
        r.set_transform(Transform2D{{k, k}, {MARGIN * k, MARGIN * k}});
        _paint(r);
        r.pop_target();
        _shown = now;
        ++_paints;
    }
    // Dividing the rounded-up w and h by k, instead of using outer, maps each picture pixel to one
    // device pixel without stretching.
    r.draw_texture(*_picture, FRect{0, 0, static_cast<float>(w), static_cast<float>(h)},
                   FRect{-MARGIN, -MARGIN, static_cast<float>(w) / k, static_cast<float>(h) / k});
}

void PortraitRing::_paint(Renderer& r) const {
    const Vec2 c = size() / 2;
    const float radius = std::min(size().x, size().y) / 2 - 4;
    if (radius <= 0) {
        return;
    }
    // The shadow's radius is half the shorter side; moved down by 2, it passes the control's edge
    // by 2, within MARGIN.
    r.fill_circle(c + Vec2{0, 2}, radius + 4, Color{0, 0, 0, 0.45f});
    constexpr Color RIM{0.1f, 0.11f, 0.16f};
    constexpr Color MIDDLE{0.32f, 0.27f, 0.18f};
    // Ten shrinking discs make the gradient, each covering the middle of the last; the tenth has
    // 0.19 of the radius and is 90% of the way to MIDDLE.
    for (int i = 0; i < 10; ++i) {
        const float f = static_cast<float>(i) / 10.0f;
        r.fill_circle(c, radius * (1 - 0.09f * static_cast<float>(i)),
                      Color{RIM.r + (MIDDLE.r - RIM.r) * f, RIM.g + (MIDDLE.g - RIM.g) * f,
                            RIM.b + (MIDDLE.b - RIM.b) * f});
    }
    if (_face) {
        r.draw_texture(*_face, FRect{0, 0, static_cast<float>(_face->width()), static_cast<float>(_face->height())},
                       FRect{c.x - radius, c.y - radius, 2 * radius, 2 * radius});
    }
    r.draw_ring(c, radius + 1, 5, Color{0.22f, 0.14f, 0.05f});
    r.draw_ring(c, radius + 1, 2.5f, _ring);
    r.draw_ring(c, radius - 2, 1, Color{1, 0.92f, 0.65f, 0.22f});
    if (!_show_level) {
        return;
    }
    // 0.74 on both axes is about 1.05 radii along the diagonal, so the badge sits on the ring at
    // the lower right.
    const Vec2 badge = c + Vec2{0.74f, 0.74f} * radius;
    r.fill_circle(badge, 11.5f, _ring);
    r.fill_circle(badge, 9.5f, Color{0.08f, 0.07f, 0.06f});
    const auto font = Font::sans_bold();
    const std::string text = std::to_string(_level);
    const TextStyle style{.size = badge_type_size(_level), .color = Color{1, 1, 1}, .outline_size = 2};
    const Vec2 extent{font->text_width(text, style.size), static_cast<float>(font->line_height(style.size))};
    r.draw_text(*font, text, badge - extent / 2, style);
}

}  // namespace quelmar
