#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/geometry.hpp"
#include "engine/renderer.hpp"

namespace quelmar {

// The small marks over figures (guild emblems, skulls), each painted once into a picture per
// look, scale and quarter-pixel place: a crowd's marks are then plain copies, not smoothed
// shapes rasterised anew every frame. One per renderer (Renderer::kept).
class MarkPictures {
public:
    static constexpr std::size_t MAX_PICTURES = 2048;

    // `look` tells marks apart: the same look always paints the same. `paint` draws the mark
    // about (0, 0) in the renderer's current coordinates, within `reach` of it.
    template <class Paint>
    void draw(Renderer& renderer, std::uint64_t look, Vec2 centre, float reach, Paint&& paint) {
        const Place place = _place(renderer, look, centre, reach);
        const Texture* picture = _find(place);
        if (picture == nullptr) {
            picture = _paint(renderer, place, [&](Renderer& into) { paint(into); });
        }
        if (picture != nullptr) {
            _copy(renderer, *picture, place);
            return;
        }
        // No picture could be made: drawn in place.
        const Transform2D saved = renderer.transform();
        renderer.set_transform(saved.translated(centre));
        paint(renderer);
        renderer.set_transform(saved);
    }
    std::size_t size() const { return _pictures.size(); }

private:
    struct Key {
        std::uint64_t look;
        float scale_x;
        float scale_y;
        float reach;
        int quarter_x;
        int quarter_y;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    // Where a mark lands: its picture's key, the whole pixel its centre's quarter is counted
    // from, and the picture's half side in pixels.
    struct Place {
        Key key;
        int pixel_x;
        int pixel_y;
        int half;
    };
    static Place _place(const Renderer& renderer, std::uint64_t look, Vec2 centre, float reach);
    const Texture* _find(const Place& place) const;
    const Texture* _paint(Renderer& renderer, const Place& place, const std::function<void(Renderer&)>& paint);
    static void _copy(Renderer& renderer, const Texture& picture, const Place& place);

    std::unordered_map<Key, std::shared_ptr<Texture>, KeyHash> _pictures;
};

}  // namespace quelmar
