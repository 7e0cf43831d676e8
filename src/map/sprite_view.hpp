#pragma once

#include <memory>

#include "engine/image.hpp"

namespace quelmar {

// A rectangle of a shared picture: a sprite cut from a sheet without copying its pixels, or a
// whole picture made for one use. The renderer turns it into a texture when it draws.
struct SpriteView {
    std::shared_ptr<const Image> image;
    IntRect region;

    bool empty() const { return !image || region.w <= 0 || region.h <= 0; }
    int width() const { return region.w; }
    int height() const { return region.h; }
    // A separate copy of the pixels of the region.
    Image to_image() const { return image ? image->region(region) : Image(); }
};

}  // namespace quelmar
