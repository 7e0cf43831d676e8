#include "engine/ui/cached_panel.hpp"

#include <cmath>

namespace quelmar {

CachedPanel::CachedPanel(std::string name) : PanelContainer(std::move(name)) {}

bool CachedPanel::draw_children_instead(Renderer& renderer, const Transform2D& transform, Color modulate) {
    const float k = transform.scale.x;
    const Vec2 outer = size() + Vec2{2 * MARGIN, 2 * MARGIN};
    const int w = static_cast<int>(std::ceil(outer.x * k));
    const int h = static_cast<int>(std::ceil(outer.y * k));
    if (w <= 0 || h <= 0 || k <= 0) {
        return true;
    }
    if (_dirty || !_picture || !(_painted_size == size()) || _painted_scale != k) {
        if (!_picture || _picture->width() != w || _picture->height() != h) {
            _picture = renderer.create_target(w, h);
        }
        if (!_picture) {
            // No picture to keep: draw in place.
            PanelContainer::draw(renderer);
            draw_children(renderer, transform, modulate);
            return true;
        }
        const Color saved = renderer.modulate();
        renderer.push_target(_picture);
        renderer.clear(Color{0, 0, 0, 0});
        const Transform2D inside{{k, k}, {MARGIN * k, MARGIN * k}};
        renderer.set_transform(inside);
        renderer.set_modulate(Color{1, 1, 1, 1});
        PanelContainer::draw(renderer);
        draw_children(renderer, inside, Color{1, 1, 1, 1});
        renderer.pop_target();
        renderer.set_transform(transform);
        renderer.set_modulate(saved);
        _painted_size = size();
        _painted_scale = k;
        _dirty = false;
        ++_paints;
    }
    renderer.set_modulate(modulate);
    renderer.draw_texture(*_picture, FRect{0, 0, static_cast<float>(w), static_cast<float>(h)},
                          FRect{-MARGIN, -MARGIN, static_cast<float>(w) / k, static_cast<float>(h) / k});
    return true;
}

}  // namespace quelmar
