/*
 * Places one texture inside a control's box and keeps redraws and layout requests as small as the
 * change allows. The setters compare with the held value first, then ask for a redraw when the
 * look changes, or for a new minimum size when the layout may have to change too. draw() works out
 * the source and destination rectangles afresh from the current settings and box size.
 */
#include "engine/ui/texture_rect.hpp"

#include <cmath>

namespace quelmar {

TextureRect::TextureRect(std::shared_ptr<Texture> texture, std::string name)
    : Control(std::move(name)), _texture(std::move(texture)) {
    _shown_version = _texture ? _texture->version() : 0;
    set_mouse_filter(MouseFilter::pass);
}

void TextureRect::set_texture(std::shared_ptr<Texture> texture) {
    // Read before the pointer is moved from below. A matching pointer with a newer version has to
    // get past the early return, or changed pixels would not be redrawn.
    const std::uint64_t version = texture ? texture->version() : 0;
    if (texture == _texture && version == _shown_version) {
        return;
    }
    // Compared while _texture still holds the old picture. Going to or from no texture counts as a
    // size change.
    const bool same_size = texture && _texture && texture->width() == _texture->width() &&
                           texture->height() == _texture->height();
    _texture = std::move(texture);
    _shown_version = version;
    if (same_size || _expand || _region) {
        queue_redraw();
    } else {
        update_minimum_size();
    }
}

void TextureRect::set_region(std::optional<FRect> region) {
    if (region.has_value() != _region.has_value() || (region && !(*region == *_region))) {
        _region = region;
        update_minimum_size();
    }
}

void TextureRect::set_stretch(Stretch stretch) {
    if (stretch != _stretch) {
        _stretch = stretch;
        queue_redraw();
    }
}

void TextureRect::set_expand(bool expand) {
    if (expand != _expand) {
        _expand = expand;
        update_minimum_size();
    }
}

void TextureRect::set_flip_h(bool flip) {
    if (flip != _flip_h) {
        _flip_h = flip;
        queue_redraw();
    }
}

FRect TextureRect::source() const {
    if (_region) {
        return *_region;
    }
    return _texture ? FRect{0, 0, static_cast<float>(_texture->width()), static_cast<float>(_texture->height())}
                    : FRect{};
}

Vec2 TextureRect::minimum_size() const {
    if (_expand || !_texture) {
        return {};
    }
    return source().size();
}

// A 64 x 32 source in a 100 x 100 box has ratios 1.5625 and 3.125. Centred, the smaller gives 100
// x 50 at (0, 25); covered, the larger gives 200 x 100 at (-50, 0).
FRect TextureRect::draw_rect() const {
    const FRect src = source();
    const Vec2 box = size();
    // Also keeps the divisions below from dividing by zero.
    if (src.w <= 0 || src.h <= 0) {
        return {};
    }
    switch (_stretch) {
        case Stretch::scale:
            return {0, 0, box.x, box.y};
        case Stretch::keep:
            return {0, 0, src.w, src.h};
        case Stretch::keep_centered:
            // Floored to whole units: 101 wide around 64 leaves 18.5, so the picture starts at 18.
            return {std::floor((box.x - src.w) / 2), std::floor((box.y - src.h) / 2), src.w, src.h};
        case Stretch::keep_aspect:
        case Stretch::keep_aspect_centered:
        case Stretch::keep_aspect_covered: {
            const float fit = _stretch == Stretch::keep_aspect_covered ? std::max(box.x / src.w, box.y / src.h)
                                                                       : std::min(box.x / src.w, box.y / src.h);
            const float w = src.w * fit;
            const float h = src.h * fit;
            if (_stretch == Stretch::keep_aspect) {
                return {0, 0, w, h};
            }
            return {(box.x - w) / 2, (box.y - h) / 2, w, h};
        }
    }
    return {0, 0, box.x, box.y};
}

void TextureRect::draw(Renderer& renderer) {
    if (_texture) {
        const bool covered = _stretch == Stretch::keep_aspect_covered;
        // A covering picture can reach past the box, so it is cut there, and the clip is popped
        // before the base class draws.
        if (covered) {
            renderer.push_clip({0, 0, size().x, size().y});
        }
        renderer.draw_texture(*_texture, source(), draw_rect(), {1, 1, 1, 1}, 0, _flip_h);
        if (covered) {
            renderer.pop_clip();
        }
    }
    Control::draw(renderer);
}

}  // namespace quelmar
