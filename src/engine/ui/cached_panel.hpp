#pragma once

#include <memory>
#include <vector>

#include "engine/texture.hpp"
#include "engine/ui/panel_container.hpp"

namespace quelmar {

// A panel that paints itself and its children into a picture of its own and copies that
// picture each frame, painting again only when something inside reports a change (a text, a
// value, a hover, a scroll) or when its size, the scale or the fraction of a pixel it stands at
// changes. The picture holds the drawings already blended, so it is laid down premultiplied and
// lands as they would have, one by one, to a level or two. Inside another kept picture, or on a
// renderer that cannot lay such a picture down, it paints in place. Items drawn every frame
// inside it are drawn over the copy.
class CachedPanel : public PanelContainer {
public:
    explicit CachedPanel(std::string name = "");

    // Times the picture was painted, for tests and benchmarks.
    int paints() const { return _paints; }

    void draw(Renderer& renderer) override;

protected:
    void contents_changed() override { _dirty = true; }
    bool draw_children_instead(Renderer& renderer, const Transform2D& transform, Color modulate) override;

private:
    // Frames may cast a shadow past the panel's rectangle.
    static constexpr float MARGIN = 8;

    bool _in_place(const Renderer& renderer) const;

    std::shared_ptr<Texture> _picture;
    std::vector<LiveDraw> _live;
    Vec2 _painted_size{};
    Vec2 _painted_scale{};
    Vec2 _painted_phase{};
    std::uint64_t _painted_version = 0;
    bool _dirty = true;
    int _paints = 0;
};

}  // namespace quelmar
