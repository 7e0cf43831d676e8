/*
 * Splits the drawing between two methods on one test, `_in_place`. When it holds, `draw` paints
 * the panel as usual and `draw_children_instead` returns false; otherwise `draw` does nothing and
 * `draw_children_instead` repaints the picture if it is stale, copies it to the screen, draws the
 * collected live items over it and returns true.
 */
#include "engine/ui/cached_panel.hpp"

#include <cmath>

namespace quelmar {

CachedPanel::CachedPanel(std::string name) : PanelContainer(std::move(name)) {}

bool CachedPanel::_in_place(const Renderer& renderer) const {
    return renderer.drawing_into_target() || !renderer.keeps_pictures();
}

void CachedPanel::draw(Renderer& renderer) {
    if (_in_place(renderer)) {
        PanelContainer::draw(renderer);
    }
}

bool CachedPanel::draw_children_instead(Renderer& renderer, const Transform2D& transform, Color modulate) {
    if (_in_place(renderer)) {
        return false;
    }
    // Whole pixels round the panel and its margin; the panel's corner falls `phase` into them,
    // as it would on screen, so the picture holds the very pixels drawing in place gives.
    const Vec2 from = transform.apply(Vec2{-MARGIN, -MARGIN});
    const Vec2 to = transform.apply(size() + Vec2{MARGIN, MARGIN});
    const float x0 = std::floor(from.x);
    const float y0 = std::floor(from.y);
    // At scale 1, a panel 50 wide at x 100.4 spans 92.4 to 158.4 with its margin, so x0 is 92, w
    // is 67 and `phase.x` is 8.4.
    const int w = static_cast<int>(std::ceil(to.x) - x0);
    const int h = static_cast<int>(std::ceil(to.y) - y0);
    if (w <= 0 || h <= 0 || transform.scale.x <= 0 || transform.scale.y <= 0) {
        return true;
    }
    const Vec2 phase{transform.offset.x - x0, transform.offset.y - y0};
    const Color white{1, 1, 1, 1};
    const bool stale = _dirty || !_picture || _painted_size != size() || _painted_scale != transform.scale ||
                       _painted_phase != phase || _picture->version() != _painted_version;
    if (stale) {
        if (!_picture || _picture->width() != w || _picture->height() != h) {
            _picture = renderer.create_target(w, h);
        }
        if (!_picture) {
            // No picture to keep: drawn in place.
            PanelContainer::draw(renderer);
            // `_dirty` and the painted values stay as they were, so the next frame tries for a
            // picture again.
            return false;
        }
        renderer.push_target(_picture);
        renderer.clear(Color{0, 0, 0, 0});
        const Transform2D inside{transform.scale, phase};
        renderer.set_transform(inside);
        renderer.set_modulate(self_modulate());
        PanelContainer::draw(renderer);
        // The list belongs to one painting: it is emptied, filled while the children draw, and
        // kept for the frames that only copy.
        _live.clear();
        collect_live_draws(&_live);
        // White here, as the caller's `modulate` is applied when the picture is copied; a fade of
        // the whole panel needs no repaint.
        draw_children(renderer, inside, white);
        collect_live_draws(nullptr);
        renderer.pop_target();
        _painted_size = size();
        _painted_scale = transform.scale;
        _painted_phase = phase;
        _painted_version = _picture->version();
        _dirty = false;
        ++_paints;
    }
    renderer.set_transform({});
    renderer.set_modulate(white);
    renderer.draw_texture(*_picture, FRect{0, 0, static_cast<float>(w), static_cast<float>(h)},
                          FRect{x0, y0, static_cast<float>(w), static_cast<float>(h)}, modulate, 0.0f, false, false,
                          BlendMode::premultiplied);
    // Live items were recorded in the picture's pixels, so their transforms and clips are moved by
    // its corner.
    const Transform2D onto_screen{{1, 1}, {x0, y0}};
    for (const LiveDraw& live : _live) {
        renderer.set_transform({});
        if (live.clip) {
            renderer.push_clip_pixels(FRect{live.clip->x + x0, live.clip->y + y0, live.clip->w, live.clip->h});
        }
        live.item->draw_tree(renderer, onto_screen * live.parent, modulate * live.modulate);
        if (live.clip) {
            renderer.pop_clip();
        }
    }
    return true;
}

}  // namespace quelmar
