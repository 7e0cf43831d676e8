/*
 * An empty catalogue entry gives a null picture, so rect(0) is asked only of a non-empty one.
 */
#include "map/things_item_images.hpp"

namespace quelmar {

std::shared_ptr<const Image> ThingsItemImages::item_sprite(int sprite) const {
    const ThingEntry& e = things_.item(sprite);
    if (e.empty()) {
        return nullptr;
    }
    return things_.region_image(e.rect(0));
}

}  // namespace quelmar
