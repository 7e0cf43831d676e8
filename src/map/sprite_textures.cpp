#include "map/sprite_textures.hpp"

#include <unordered_map>

namespace quelmar {

namespace {
struct Held {
    std::weak_ptr<const Image> image;
    std::shared_ptr<Texture> texture;
};
}  // namespace

std::shared_ptr<Texture> SpriteTextures::of(const std::shared_ptr<const Image>& image) {
    if (!image || image->empty()) {
        return nullptr;
    }
    // Keyed by address; a dead picture's slot is reused, so the weak pointer tells them apart.
    static std::unordered_map<const Image*, Held> held;
    auto& slot = held[image.get()];
    if (slot.texture && slot.image.lock() == image) {
        return slot.texture;
    }
    slot.image = image;
    slot.texture = Texture::from_image(*image);
    if (held.size() > 4096) {
        std::erase_if(held, [](const auto& entry) { return entry.second.image.expired(); });
    }
    return slot.texture;
}

bool SpriteTextures::catalogue_changed(std::vector<std::shared_ptr<const Image>>& seen, const Things& things) {
    if (seen == things.pages()) {
        return false;
    }
    seen = things.pages();
    return true;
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
