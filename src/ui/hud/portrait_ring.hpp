#pragma once

#include <memory>

#include "engine/texture.hpp"
#include "engine/ui/control.hpp"

namespace quelmar {

// The round portrait of the player frame: a shadow, a dark-rimmed disc, the face, a ring and
// a level badge.
class PortraitRing : public Control {
public:
    static constexpr Color DEFAULT_RING{0.86f, 0.69f, 0.38f, 1.0f};

    PortraitRing();

    const std::shared_ptr<Texture>& face() const { return _face; }
    void set_face(std::shared_ptr<Texture> face);
    int level() const { return _level; }
    void set_level(int level);
    Color ring() const { return _ring; }
    void set_ring(Color ring);
    bool shows_level() const { return _show_level; }
    void set_show_level(bool show);

    // The badge's type size: smaller from level 100 on, so three digits fit.
    static int badge_type_size(int level) { return level >= 100 ? 9 : 11; }

    // Painted into a picture of its own whenever something it shows changes (anti-aliased
    // circles are dear on the software renderer), and copied every frame.
    void draw(Renderer& renderer) override;
    int paints() const { return _paints; }

private:
    struct Shown {
        const Texture* face = nullptr;
        int level = 0;
        Color ring;
        bool show_level = false;
        Vec2 size;
        float scale = 0;
        bool operator==(const Shown&) const = default;
    };
    // The shadow reaches past the control's rectangle; the picture has this margin round it.
    static constexpr float MARGIN = 4;

    void _paint(Renderer& renderer) const;

    std::shared_ptr<Texture> _face;
    int _level = 1;
    Color _ring = DEFAULT_RING;
    bool _show_level = true;
    std::shared_ptr<Texture> _picture;
    Shown _shown;
    int _paints = 0;
};

}  // namespace quelmar
