#pragma once

#include <memory>

#include "engine/canvas_item.hpp"
#include "engine/texture.hpp"

namespace quelmar {

// A light in the world: a soft disc added over the tinted world (additive blending), so lamps
// and spells glow at night. Drawn after the world's tint, with the camera.
class PointLight : public CanvasItem {
public:
    explicit PointLight(std::string name = "PointLight");

    Color color() const { return color_; }
    void set_color(Color color) { color_ = color; }
    float energy() const { return energy_; }
    void set_energy(float energy) { energy_ = energy; }
    float radius() const { return radius_; }
    void set_radius(float radius) { radius_ = radius; }
    // A picture of the light's shape, centred; a soft round fall-off when none is set.
    void set_texture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }

    bool is_light() const override { return true; }
    void draw_light(Renderer& renderer, const Transform2D& world);

    static std::shared_ptr<Texture> soft_disc();

private:
    Color color_{1.0f, 0.85f, 0.6f, 1.0f};
    float energy_ = 1.0f;
    float radius_ = 96.0f;
    std::shared_ptr<Texture> texture_;
};

}  // namespace quelmar
