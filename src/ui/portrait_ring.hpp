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

    std::shared_ptr<Texture> face;
    int level = 1;
    Color ring = DEFAULT_RING;
    bool show_level = true;

    // The badge's type size: smaller from level 100 on, so three digits fit.
    static int badge_type_size(int level) { return level >= 100 ? 9 : 11; }

    void draw(Renderer& renderer) override;
};

}  // namespace quelmar
