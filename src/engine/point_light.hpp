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

    Color color() const { return _color; }
    void set_color(Color color) { _color = color; }
    float energy() const { return _energy; }
    void set_energy(float energy) { _energy = energy; }
    float radius() const { return _radius; }
    void set_radius(float radius) { _radius = radius; }
    // A picture of the light's shape, centred; a soft round fall-off when none is set.
    void set_texture(std::shared_ptr<Texture> texture) { _texture = std::move(texture); }

    bool is_light() const override { return true; }
    void draw_light(Renderer& renderer, const Transform2D& world);

    static std::shared_ptr<Texture> soft_disc();

protected:
    // The viewport keeps a list of its lights as they join and leave.
    void enter_tree() override;
    void exit_tree() override;

private:
    Color _color{1.0f, 0.85f, 0.6f, 1.0f};
    float _energy = 1.0f;
    float _radius = 96.0f;
    std::shared_ptr<Texture> _texture;
};

}  // namespace quelmar
