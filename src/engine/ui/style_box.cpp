/*
 * Measures and paints the boxes drawn behind controls: flat, textured or a single line. The base
 * class turns margins into a minimum size and a content rectangle. A flat box first tries
 * _draw_picture, which copies a picture kept with the renderer, and falls back to _draw_shapes,
 * which paints the shadow, centre and border as geometry. The same _draw_shapes paints the kept
 * pictures, so both paths share one description of the look.
 */
#include "engine/ui/style_box.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <numbers>

namespace quelmar {

// A negative margin means unset and falls back to the default of the concrete box; 0 is a real
// margin.
float StyleBox::content_margin(Side side) const {
    return _content_margin[side] >= 0 ? _content_margin[side] : default_margin(side);
}

Vec2 StyleBox::minimum_size() const {
    return {content_margin(SIDE_LEFT) + content_margin(SIDE_RIGHT), content_margin(SIDE_TOP) + content_margin(SIDE_BOTTOM)};
}

FRect StyleBox::content_rect(const FRect& rect) const {
    const float l = content_margin(SIDE_LEFT);
    const float t = content_margin(SIDE_TOP);
    // A rectangle smaller than its margins gives a size of 0, not a negative one.
    return {rect.x + l, rect.y + t, std::max(0.0f, rect.w - l - content_margin(SIDE_RIGHT)),
            std::max(0.0f, rect.h - t - content_margin(SIDE_BOTTOM))};
}

// Returns 4 * (detail + 1) points whatever the radii: a radius of 0 repeats the corner point. Two
// outlines with equal detail therefore pair up index by index, which the shadow and the border
// band rely on. The detail must be at least 1, as it is a divisor.
std::vector<Vec2> rounded_rect_points(const FRect& rect, const std::array<float, 4>& radius, int detail) {
    std::vector<Vec2> points;
    points.reserve(static_cast<std::size_t>(4 * (detail + 1)));
    // Radii stop at half the shorter side so that neighbouring arcs cannot cross: a 100 x 20 box
    // with radius 50 gets 10.
    const float limit = std::min(rect.w, rect.h) / 2;
    // Corner centres and the start angle of each quarter, clockwise on screen.
    const float pi = std::numbers::pi_v<float>;
    const struct {
        float cx, cy, start;
    } corners[4] = {{rect.x, rect.y, pi},
                    {rect.x + rect.w, rect.y, 1.5f * pi},
                    {rect.x + rect.w, rect.y + rect.h, 0.0f},
                    {rect.x, rect.y + rect.h, 0.5f * pi}};
    // These signs move each arc's centre inwards from its corner. For a box at 0, 0 with radius 10
    // the first centre is 10, 10, and its arc runs from 0, 10 to 10, 0.
    const float sx[4] = {1, -1, -1, 1};
    const float sy[4] = {1, 1, -1, -1};
    for (int c = 0; c < 4; ++c) {
        const float r = std::clamp(radius[static_cast<std::size_t>(c)], 0.0f, limit);
        const float cx = corners[c].cx + sx[c] * r;
        const float cy = corners[c].cy + sy[c] * r;
        for (int i = 0; i <= detail; ++i) {
            const float t = corners[c].start + (pi / 2) * static_cast<float>(i) / static_cast<float>(detail);
            points.push_back({cx + std::cos(t) * r, cy + std::sin(t) * r});
        }
    }
    return points;
}

namespace {

// Everything that decides a box's pixels: its look, its size on screen and where it falls
// inside a pixel.
using PictureKey = std::array<float, 31>;

// The texture stays null until the look has been seen often enough; the count no longer matters
// after that.
struct KeptPicture {
    std::shared_ptr<Texture> texture;
    int sightings = 0;
};

// The pictures one renderer made, kept with that renderer.
struct BoxPictures {
    std::map<PictureKey, KeptPicture> by_key;
};

// A box seen once may be mid-animation; only one seen again is worth a picture.
constexpr int SIGHTINGS_BEFORE_PICTURE = 2;
// A box that changes size adds a new key for each size, so the map needs a bound.
constexpr std::size_t MAX_KEPT_PICTURES = 1024;
// Past this a picture costs more memory than its copy saves.
constexpr float MAX_PICTURE_AREA = 640.0f * 480.0f;

// The target holds colours already multiplied by their alpha; a picture drawn with plain
// alpha blending wants them straight.
void unpremultiply(Image& image) {
    auto& bytes = image.bytes();
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        // Alpha 0 has no colour to recover and would divide by zero; alpha 255 needs no change.
        const unsigned a = bytes[i + 3];
        if (a == 0 || a == 255) {
            continue;
        }
        for (std::size_t c = 0; c < 3; ++c) {
            // Adding a / 2 rounds to nearest: 64 at alpha 128 becomes (16320 + 64) / 128 = 128.
            // The cap holds a colour byte larger than its alpha within 255.
            bytes[i + c] = static_cast<std::uint8_t>(std::min(255u, (bytes[i + c] * 255u + a / 2) / a));
        }
    }
}

}  // namespace

void StyleBoxFlat::draw(Renderer& renderer, const FRect& rect) const {
    if (rect.w <= 0 || rect.h <= 0) {
        return;
    }
    if (!_draw_picture(renderer, rect)) {
        _draw_shapes(renderer, rect);
    }
}

// Many small rounded, shadowed boxes are many triangles on the software renderer: each look
// and size is painted once into a picture that every box like it then copies.
bool StyleBoxFlat::_draw_picture(Renderer& renderer, const FRect& rect) const {
    const bool rounded = std::any_of(corner_radius.begin(), corner_radius.end(), [](float r) { return r > 0; });
    const bool bordered = std::any_of(border_width.begin(), border_width.end(), [](float w) { return w > 0; });
    const bool shadowed = shadow_size > 0 && shadow_color.a > 0;
    const Transform2D transform = renderer.transform();
    const float k = transform.scale.x;
    // Under a fading modulate the layers blend one by one, which a picture would not.
    if ((!rounded && !bordered && !shadowed) || k <= 0 || transform.scale.y != k || renderer.modulate().a < 1.0f) {
        return false;
    }
    const FRect screen = transform.apply(rect);
    // The largest shadow reach is used on all four sides. A shadow of 4 offset by 0, 3 at scale 2
    // gives (4 + 3 + 2) * 2 = 18 pixels.
    const float margin =
        ((shadowed ? shadow_size + std::max(std::abs(shadow_offset.x), std::abs(shadow_offset.y)) : 0) + 2) * k;
    // The corner is floored and the size rounded up, so the picture covers whole pixels and can be
    // copied one to one.
    const float left = std::floor(screen.x - margin);
    const float top = std::floor(screen.y - margin);
    const int w = static_cast<int>(std::ceil(screen.x + screen.w + margin - left));
    const int h = static_cast<int>(std::ceil(screen.y + screen.h + margin - top));
    if (static_cast<float>(w) * static_cast<float>(h) > MAX_PICTURE_AREA) {
        return false;
    }
    // A new property that alters the pixels must be added here and to the length of PictureKey, or
    // boxes that differ in it would share a picture. The position enters just as its fraction of a
    // pixel, so equal boxes a whole number of pixels apart match.
    const PictureKey key{bg_color.r,
                         bg_color.g,
                         bg_color.b,
                         bg_color.a,
                         draw_center ? 1.0f : 0.0f,
                         corner_radius[0],
                         corner_radius[1],
                         corner_radius[2],
                         corner_radius[3],
                         border_width[0],
                         border_width[1],
                         border_width[2],
                         border_width[3],
                         border_color.r,
                         border_color.g,
                         border_color.b,
                         border_color.a,
                         shadow_color.r,
                         shadow_color.g,
                         shadow_color.b,
                         shadow_color.a,
                         shadow_size,
                         shadow_offset.x,
                         shadow_offset.y,
                         anti_aliasing ? 1.0f : 0.0f,
                         static_cast<float>(corner_detail),
                         rect.w,
                         rect.h,
                         k,
                         screen.x - std::floor(screen.x),
                         screen.y - std::floor(screen.y)};
    auto& pictures = renderer.kept<BoxPictures>().by_key;
    auto found = pictures.find(key);
    if (found == pictures.end()) {
        // Clearing comes before the new entry is added, so the reference taken below stays valid.
        // Looks still in use then have to be sighted twice again.
        if (pictures.size() >= MAX_KEPT_PICTURES) {
            pictures.clear();
        }
        found = pictures.emplace(key, KeptPicture{}).first;
    }
    KeptPicture& kept = found->second;
    if (!kept.texture) {
        // The first sighting leaves the drawing to the shapes; the second makes the picture and
        // uses it at once.
        if (++kept.sightings < SIGHTINGS_BEFORE_PICTURE) {
            return false;
        }
        const auto target = renderer.create_target(w, h);
        if (!target) {
            return false;
        }
        const Color saved_modulate = renderer.modulate();
        renderer.push_target(target);
        renderer.clear(Color{0, 0, 0, 0});
        // The modulate is not part of the key, so the tint in force must not be painted into a
        // shared picture.
        renderer.set_modulate(Color{1, 1, 1, 1});
        // Puts the box at screen.x - left inside the target, which keeps its fraction of a pixel:
        // at 10.25 with left at -8 it lands on 18.25.
        renderer.set_transform(Transform2D{{k, k}, {screen.x - left - rect.x * k, screen.y - top - rect.y * k}});
        // Calling draw here instead would come back with the same key, still without a texture,
        // and recurse.
        _draw_shapes(renderer, rect);
        // The pixels are read while the target is still the current one.
        Image image = renderer.read_pixels();
        renderer.pop_target();
        renderer.set_modulate(saved_modulate);
        if (image.width() != w || image.height() != h) {
            std::cerr << "style box: a " << w << "x" << h << " picture read back as " << image.width() << "x"
                      << image.height() << "; drawn in place\n";
            return false;
        }
        unpremultiply(image);
        kept.texture = Texture::from_image(std::move(image));
    }
    // left and top are already screen pixels, so the copy runs without the transform, which is put
    // back afterwards.
    renderer.set_transform(Transform2D{});
    renderer.draw_texture(*kept.texture, FRect{0, 0, static_cast<float>(w), static_cast<float>(h)},
                          FRect{left, top, static_cast<float>(w), static_cast<float>(h)});
    renderer.set_transform(transform);
    return true;
}

void StyleBoxFlat::_draw_shapes(Renderer& renderer, const FRect& rect) const {
    const bool rounded = std::any_of(corner_radius.begin(), corner_radius.end(), [](float r) { return r > 0; });
    const bool bordered = std::any_of(border_width.begin(), border_width.end(), [](float w) { return w > 0; });
    // With no corner rounded, one segment per corner is enough; the shadow's outer corners are
    // then cut straight.
    const int detail = rounded ? std::max(corner_detail, 1) : 1;
    if (shadow_size > 0 && shadow_color.a > 0) {
        const FRect base{rect.x + shadow_offset.x, rect.y + shadow_offset.y, rect.w, rect.h};
        const FRect grown = base.grown(shadow_size, shadow_size, shadow_size, shadow_size);
        std::array<float, 4> grown_radius = corner_radius;
        for (float& r : grown_radius) {
            // Growing the radius along with the rectangle keeps both arcs on one centre, so the
            // fade is equally wide around a corner.
            r += shadow_size;
        }
        const auto inner = rounded_rect_points(base, corner_radius, detail);
        const auto outer = rounded_rect_points(grown, grown_radius, detail);
        std::vector<Vertex> v;
        // Same colour at alpha 0, so the shadow fades out without shifting its hue.
        const Color clear{shadow_color.r, shadow_color.g, shadow_color.b, 0};
        for (std::size_t i = 0; i < inner.size(); ++i) {
            // Inner and outer points alternate, and the index builder is given the number of
            // points in one outline.
            v.push_back({inner[i], shadow_color, {}});
            v.push_back({outer[i], clear, {}});
        }
        renderer.draw_geometry(v, soft_polygon_indices(static_cast<int>(inner.size())));
    }
    if (!rounded && !bordered) {
        if (draw_center) {
            renderer.fill_rect(rect, bg_color);
        }
        return;
    }
    if (!rounded) {
        const float l = border_width[SIDE_LEFT];
        const float t = border_width[SIDE_TOP];
        const float r = border_width[SIDE_RIGHT];
        const float b = border_width[SIDE_BOTTOM];
        if (draw_center) {
            renderer.fill_rect({rect.x + l, rect.y + t, rect.w - l - r, rect.h - t - b}, bg_color);
        }
        // The top and bottom strips take the corners and the side strips fit between them, so no
        // area is painted twice, which would show with a translucent colour. A 100 x 40 box with
        // borders of 2 gets sides 36 high.
        renderer.fill_rect({rect.x, rect.y, rect.w, t}, border_color);
        renderer.fill_rect({rect.x, rect.y + rect.h - b, rect.w, b}, border_color);
        renderer.fill_rect({rect.x, rect.y + t, l, rect.h - t - b}, border_color);
        renderer.fill_rect({rect.x + rect.w - r, rect.y + t, r, rect.h - t - b}, border_color);
        return;
    }
    const auto outer = rounded_rect_points(rect, corner_radius, detail);
    if (!bordered) {
        if (draw_center) {
            renderer.fill_polygon(outer, bg_color, anti_aliasing);
        }
        return;
    }
    const FRect inner_rect{rect.x + border_width[SIDE_LEFT], rect.y + border_width[SIDE_TOP],
                           rect.w - border_width[SIDE_LEFT] - border_width[SIDE_RIGHT],
                           rect.h - border_width[SIDE_TOP] - border_width[SIDE_BOTTOM]};
    // Each inner corner loses the wider of its two borders: radius 8 with borders 2 and 3 leaves
    // 5. A border as wide as the radius makes the inner corner square.
    const std::array<float, 4> inner_radius{
        std::max(0.0f, corner_radius[0] - std::max(border_width[SIDE_LEFT], border_width[SIDE_TOP])),
        std::max(0.0f, corner_radius[1] - std::max(border_width[SIDE_RIGHT], border_width[SIDE_TOP])),
        std::max(0.0f, corner_radius[2] - std::max(border_width[SIDE_RIGHT], border_width[SIDE_BOTTOM])),
        std::max(0.0f, corner_radius[3] - std::max(border_width[SIDE_LEFT], border_width[SIDE_BOTTOM]))};
    const auto inner = rounded_rect_points(inner_rect, inner_radius, detail);
    // Borders that use up the whole box leave no centre to fill. The centre has hard edges; the
    // band drawn after it meets it along the same inner outline and carries the smoothing.
    if (draw_center && inner_rect.w > 0 && inner_rect.h > 0) {
        renderer.fill_polygon(inner, bg_color, false);
    }
    renderer.fill_band(outer, inner, border_color, anti_aliasing);
}

void StyleBoxTexture::draw(Renderer& renderer, const FRect& rect) const {
    // Without a texture the box draws nothing, though its margins still count.
    if (!texture || rect.w <= 0 || rect.h <= 0) {
        return;
    }
    renderer.draw_nine_patch(*texture, rect, texture_margin[SIDE_LEFT], texture_margin[SIDE_TOP],
                             texture_margin[SIDE_RIGHT], texture_margin[SIDE_BOTTOM], modulate, draw_center);
}

void StyleBoxLine::draw(Renderer& renderer, const FRect& rect) const {
    if (vertical) {
        // Centred across the rectangle, then floored to a whole coordinate: thickness 1 in a width
        // of 10 starts at 4, not 4.5. The grow values lengthen the line past the rectangle's ends,
        // and negative ones shorten it.
        const float x = std::floor(rect.x + (rect.w - thickness) / 2);
        renderer.fill_rect({x, rect.y - grow_begin, thickness, rect.h + grow_begin + grow_end}, color);
    } else {
        const float y = std::floor(rect.y + (rect.h - thickness) / 2);
        renderer.fill_rect({rect.x - grow_begin, y, rect.w + grow_begin + grow_end, thickness}, color);
    }
}

}  // namespace quelmar
