#pragma once

#include <memory>

#include "engine/color.hpp"
#include "engine/geometry.hpp"
#include "engine/image.hpp"
#include "engine/renderer.hpp"
#include "engine/texture.hpp"
#include "map/sprite_view.hpp"
#include "map/things.hpp"

namespace quelmar {

// Turns the catalogue's pictures into textures once: one texture per sheet or per made
// picture, so a sprite is drawn as a region of its sheet's texture.
class SpriteTextures {
public:
    // The texture of a picture, made on first use and held while the picture lives.
    static std::shared_ptr<Texture> of(const std::shared_ptr<const Image>& image);
    // Draws the view's region into a destination rectangle.
    static void draw(Renderer& renderer, const SpriteView& view, const FRect& dest, Color modulate = {},
                     float angle_degrees = 0.0f);
    // Draws the view at its own size with its top-left corner at a point.
    static void draw_at(Renderer& renderer, const SpriteView& view, Vec2 top_left, Color modulate = {});
    // For caches of pictures cut from a catalogue: true when `seen` (the sheets the cache was
    // filled from, which it keeps alive) are not the catalogue's, and then follows the catalogue.
    // One catalogue lives per process; tests load several one after another.
    static bool catalogue_changed(std::vector<std::shared_ptr<const Image>>& seen, const Things& things);
};

}  // namespace quelmar
