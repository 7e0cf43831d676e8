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
    if (dirty_ || !picture_ || !(painted_size_ == size()) || painted_scale_ != k) {
        if (!picture_ || picture_->width() != w || picture_->height() != h) {
            picture_ = renderer.create_target(w, h);
        }
        if (!picture_) {
            // No picture to keep: draw in place.
            PanelContainer::draw(renderer);
            draw_children(renderer, transform, modulate);
            return true;
        }
        const Color saved = renderer.modulate();
        renderer.push_target(picture_);
        renderer.clear(Color{0, 0, 0, 0});
        const Transform2D inside{{k, k}, {MARGIN * k, MARGIN * k}};
        renderer.set_transform(inside);
        renderer.set_modulate(Color{1, 1, 1, 1});
        PanelContainer::draw(renderer);
        draw_children(renderer, inside, Color{1, 1, 1, 1});
        renderer.pop_target();
        renderer.set_transform(transform);
        renderer.set_modulate(saved);
        painted_size_ = size();
        painted_scale_ = k;
        dirty_ = false;
        ++paints_;
    }
    renderer.set_modulate(modulate);
    renderer.draw_texture(*picture_, FRect{0, 0, static_cast<float>(w), static_cast<float>(h)},
                          FRect{-MARGIN, -MARGIN, static_cast<float>(w) / k, static_cast<float>(h) / k});
    return true;
}

}  // namespace quelmar
