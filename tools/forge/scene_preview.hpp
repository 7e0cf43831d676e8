#pragma once

#include "engine/image.hpp"
#include "map/things.hpp"

namespace quelmar::forge {

// A small stretch of world laid out by hand from the forged sprites, drawn the way the map
// draws (grounds, then each row's items and figures from the top), to judge the art in place.
class ScenePreview {
public:
    // With roof_id above 0, the house wears that roof, shaded as the map shades roofs.
    static Image draw(Things& things, int roof_id = 0);
};

}  // namespace quelmar::forge
