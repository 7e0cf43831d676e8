/*
 * Splits a mark's transformed centre into a whole pixel and a quarter-pixel rest: the rest joins
 * the cache key, the pixel only says where the copy goes. One Place runs through lookup, painting
 * on a miss and the final copy, so the offset painted in and the offset copied to agree.
 */
#include "map/mark_pictures.hpp"

#include <algorithm>
#include <cmath>

namespace quelmar {

namespace {

// A coordinate's whole pixel and the nearest quarter past it (a quarter of 4 is the next pixel).
std::pair<int, int> pixel_and_quarter(float v) {
    // Floor keeps the rest non-negative left of zero too: -2.1 gives -3 and 0.9, which rounds to
    // quarter 4 and so ends as pixel -2, quarter 0.
    const float whole = std::floor(v);
    int pixel = static_cast<int>(whole);
    int quarter = static_cast<int>(std::lround((v - whole) * 4.0f));
    if (quarter == 4) {
        ++pixel;
        quarter = 0;
    }
    return {pixel, quarter};
}

}  // namespace

std::size_t MarkPictures::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::uint64_t>{}(k.look);
    for (const float v : {k.scale_x, k.scale_y, k.reach}) {
        h ^= std::hash<float>{}(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    }
    return h ^ (static_cast<std::size_t>(k.quarter_x * 4 + k.quarter_y) << 1);
}

MarkPictures::Place MarkPictures::_place(const Renderer& renderer, std::uint64_t look, Vec2 centre, float reach) {
    const Transform2D& t = renderer.transform();
    const Vec2 at = t.apply(centre);
    const auto [px, qx] = pixel_and_quarter(at.x);
    const auto [py, qy] = pixel_and_quarter(at.y);
    // A pixel of room past the reach for the smoothed edges.
    const int half = static_cast<int>(std::ceil(reach * std::max(std::abs(t.scale.x), std::abs(t.scale.y)))) + 2;
    return Place{Key{look, t.scale.x, t.scale.y, reach, qx, qy}, px, py, half};
}

const Texture* MarkPictures::_find(const Place& place) const {
    const auto found = _pictures.find(place.key);
    return found != _pictures.end() ? found->second.get() : nullptr;
}

const Texture* MarkPictures::_paint(Renderer& renderer, const Place& place,
                                    const std::function<void(Renderer&)>& paint) {
    const int side = 2 * place.half + 1;
    // Half 127 gives side 255 and passes; half 128 gives 257, and the null makes draw() paint in
    // place.
    if (side > 256) {
        return nullptr;
    }
    const Key& k = place.key;
    auto picture = renderer.paint_picture(side, side, [&](Renderer& into) {
        const float half = static_cast<float>(place.half);
        into.set_transform(Transform2D{{k.scale_x, k.scale_y},
                                       {half + static_cast<float>(k.quarter_x) / 4.0f,
                                        half + static_cast<float>(k.quarter_y) / 4.0f}});
        paint(into);
    });
    if (!picture) {
        return nullptr;
    }
    // Clearing frees the map's hold on every earlier picture, so pointers from _find must not be
    // kept across a paint.
    if (_pictures.size() >= MAX_PICTURES) {
        _pictures.clear();
    }
    return (_pictures[k] = std::move(picture)).get();
}

void MarkPictures::_copy(Renderer& renderer, const Texture& picture, const Place& place) {
    const Transform2D saved = renderer.transform();
    // The place is already in target pixels and the picture already scaled, so the caller's
    // transform would apply twice. With pixel 50 and half 10 the copy covers 40 to 60.
    renderer.set_transform(Transform2D{});
    const auto side = static_cast<float>(picture.width());
    renderer.draw_texture(picture, FRect{0, 0, side, side},
                          FRect{static_cast<float>(place.pixel_x - place.half),
                                static_cast<float>(place.pixel_y - place.half), side, side});
    renderer.set_transform(saved);
}

}  // namespace quelmar
