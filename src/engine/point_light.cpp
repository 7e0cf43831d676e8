/*
 * Registers a light with its viewport while it is in the tree, and draws it as a texture added
 * over the picture. Without a texture of its own it uses one shared, generated disc.
 */
#include "engine/point_light.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene_tree.hpp"
#include "engine/viewport.hpp"

namespace quelmar {

PointLight::PointLight(std::string name) : CanvasItem(std::move(name)) {}

void PointLight::enter_tree() {
    if (Viewport* vp = viewport()) {
        vp->light_joined(*this);
    }
}

void PointLight::exit_tree() {
    if (Viewport* vp = viewport()) {
        vp->light_left(*this);
    }
}

std::shared_ptr<Texture> PointLight::soft_disc() {
    // Built on the first call and shared by the lights that have no texture; the static's
    // initialisation is thread-safe.
    static const std::shared_ptr<Texture> disc = [] {
        constexpr int SIZE = 128;
        Image image(SIZE, SIZE);
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                // Pixel centres are mapped to -1..1, so column 0 gives -0.992 and column 127 gives
                // 0.992.
                const float dx = (static_cast<float>(x) + 0.5f - SIZE / 2.0f) / (SIZE / 2.0f);
                const float dy = (static_cast<float>(y) + 0.5f - SIZE / 2.0f) / (SIZE / 2.0f);
                const float d = std::sqrt(dx * dx + dy * dy);
                const float fall = std::clamp(1.0f - d, 0.0f, 1.0f);
                // Squaring softens the rim: halfway out the alpha is 0.25 * 255, rounded to 64.
                const auto a = static_cast<std::uint8_t>(std::lround(fall * fall * 255.0f));
                image.set_pixel(x, y, Rgba8{255, 255, 255, a});
            }
        }
        return Texture::from_image(std::move(image));
    }();
    return disc;
}

void PointLight::draw_light(Renderer& renderer, const Transform2D& world) {
    if (!is_visible_in_tree() || _energy <= 0) {
        return;
    }
    const auto& tex = _texture ? _texture : soft_disc();
    renderer.set_transform(world * local_to_layer());
    renderer.set_modulate(Color{1, 1, 1, 1});
    const float w = static_cast<float>(tex->width());
    const float h = static_cast<float>(tex->height());
    // Energy scales the colour and not the alpha. Above 1 it relies on draw_texture's extra
    // brightening passes.
    const Color c{_color.r * _energy, _color.g * _energy, _color.b * _energy, _color.a};
    renderer.draw_texture(*tex, {0, 0, w, h}, {-_radius, -_radius, _radius * 2, _radius * 2}, c, 0, false, false,
                          BlendMode::add);
}

}  // namespace quelmar
