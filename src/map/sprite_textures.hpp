#pragma once

#include <memory>

#include "engine/color.hpp"
#include "engine/geometry.hpp"
#include "engine/image.hpp"
#include "engine/locked_cache.hpp"
#include "engine/renderer.hpp"
#include "engine/texture.hpp"
#include "map/sprite_view.hpp"

namespace quelmar {

// Turns the catalogue's pictures into textures once: one texture per sheet or per made
// picture, so a sprite is drawn as a region of its sheet's texture. A texture here only holds
// the pixels; the renderer uploads it on its first draw, on the main loop.
class SpriteTextures {
public:
    // The texture of a picture, made on first use and held while the picture lives.
    std::shared_ptr<Texture> of(const std::shared_ptr<const Image>& image);
    // Draws the view's region into a destination rectangle.
    void draw(Renderer& renderer, const SpriteView& view, const FRect& dest, Color modulate = {},
              float angle_degrees = 0.0f);
    // Draws the view at its own size with its top-left corner at a point.
    void draw_at(Renderer& renderer, const SpriteView& view, Vec2 top_left, Color modulate = {});
    void clear() { _held.clear(); }

private:
    struct Held {
        std::weak_ptr<const Image> image;
        std::shared_ptr<Texture> texture;
    };
    // Keyed by address; a dead picture's slot is reused, so the weak pointer tells them apart.
    LockedCache<const Image*, Held> _held;
};

}  // namespace quelmar
