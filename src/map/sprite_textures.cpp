/*
 * Keeps one texture per image and draws sprite views, which are regions of such images, through
 * it. Both draw calls go through of(), which makes the texture on first use; an empty view or
 * image draws nothing.
 */
#include "map/sprite_textures.hpp"

namespace quelmar {

namespace {
constexpr std::size_t SWEEP_ABOVE = 4096;
}

std::shared_ptr<Texture> SpriteTextures::of(const std::shared_ptr<const Image>& image) {
    if (!image || image->empty()) {
        return nullptr;
    }
    return _held.with([&image](auto& held) {
        Held& slot = held[image.get()];
        // The key is a bare address, which a new image may reuse after the old one is gone; the
        // lock shows whether the entry still belongs to this image.
        if (slot.texture && slot.image.lock() == image) {
            return slot.texture;
        }
        slot.image = image;
        slot.texture = Texture::from_image(*image);
        auto texture = slot.texture;
        if (held.size() > SWEEP_ABOVE) {
            // The entry just made survives because the caller still holds its image.
            std::erase_if(held, [](const auto& entry) { return entry.second.image.expired(); });
        }
        return texture;
    });
}

void SpriteTextures::draw(Renderer& renderer, const SpriteView& view, const FRect& dest, Color modulate,
                          float angle_degrees) {
    if (view.empty()) {
        return;
    }
    const auto texture = of(view.image);
    if (!texture) {
        return;
    }
    const FRect source{static_cast<float>(view.region.x), static_cast<float>(view.region.y),
                       static_cast<float>(view.region.w), static_cast<float>(view.region.h)};
    renderer.draw_texture(*texture, source, dest, modulate, angle_degrees);
}

void SpriteTextures::draw_at(Renderer& renderer, const SpriteView& view, Vec2 top_left, Color modulate) {
    draw(renderer, view,
         FRect{top_left.x, top_left.y, static_cast<float>(view.width()), static_cast<float>(view.height())},
         modulate);
}

}  // namespace quelmar
