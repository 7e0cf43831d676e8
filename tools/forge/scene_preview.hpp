#pragma once

#include "engine/image.hpp"
#include "map/things.hpp"

namespace quelmar::forge {

// A small stretch of world laid out by hand from the forged sprites, drawn the way the map
// draws (grounds, then each row's items and figures from the top), to judge the art in place.
class ScenePreview {
public:
    static Image draw(Things& things);
};

}  // namespace quelmar::forge
