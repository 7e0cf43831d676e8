#pragma once

#include <memory>

#include "engine/texture.hpp"
#include "engine/ui/panel_container.hpp"

namespace quelmar {

// A panel that paints itself and its children into a picture of its own and copies that each
// frame, painting again only after invalidate() or a change of size or scale. For panels whose
// content its owner changes by hand and that show no hover states: many small blends become
// one copy on the software renderer. Semi-transparent parts come out a little darker, since
// the picture holds them already blended.
class CachedPanel : public PanelContainer {
public:
    explicit CachedPanel(std::string name = "");

    void invalidate() { _dirty = true; }
    int paints() const { return _paints; }

    void draw(Renderer& /*renderer*/) override {}

protected:
    bool draw_children_instead(Renderer& renderer, const Transform2D& transform, Color modulate) override;

private:
    // Frames may cast a shadow past the panel's rectangle.
    static constexpr float MARGIN = 8;

    std::shared_ptr<Texture> _picture;
    Vec2 _painted_size{};
    float _painted_scale = 0;
    bool _dirty = true;
    int _paints = 0;
};

}  // namespace quelmar
