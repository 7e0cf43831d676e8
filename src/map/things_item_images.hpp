#pragma once

#include <memory>

#include "data/items.hpp"
#include "map/things.hpp"

namespace quelmar {

// Gives the item catalogue its pictures from the sprite catalogue: an item's sprite is the first
// rectangle of that id, made anew on every call. Install it with Items::set_image_source once
// the catalogue has loaded; the icon pack keeps being read as before. Kept in the header so the
// map layer's own sources stay free of the item catalogue.
class ThingsItemImages final : public ItemImageSource {
public:
    explicit ThingsItemImages(const Things& things) : _things(things) {}
    std::shared_ptr<const Image> item_sprite(int sprite) const override {
        const ThingEntry& e = _things.item(sprite);
        return e.empty() ? nullptr : _things.region_image(e.rect(0));
    }

private:
    const Things& _things;
};

}  // namespace quelmar
