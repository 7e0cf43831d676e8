/*
 * Provides the small value types for two-dimensional layout: vectors, rectangles, and transforms
 * that scale and then shift. A rectangle can be built from two vectors and split back into them,
 * and a transform maps both kinds from local to screen space, while its inverse brings points
 * back. Operations return new values and leave their operands unchanged, except the compound
 * assignments on vectors.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace quelmar {

// A point or a size in logical pixels.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float f) const { return {x * f, y * f}; }
    constexpr Vec2 operator/(float f) const { return {x / f, y / f}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    Vec2 floor() const { return {std::floor(x), std::floor(y)}; }
    static constexpr Vec2 max(Vec2 a, Vec2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
};

// An axis-aligned rectangle with real coordinates.
struct FRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    constexpr FRect() = default;
    constexpr FRect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    constexpr FRect(Vec2 pos, Vec2 size) : x(pos.x), y(pos.y), w(size.x), h(size.y) {}
    constexpr Vec2 position() const { return {x, y}; }
    constexpr Vec2 size() const { return {w, h}; }
    constexpr Vec2 end() const { return {x + w, y + h}; }
    constexpr Vec2 center() const { return {x + w / 2, y + h / 2}; }
    // The left and top edges count as inside, the right and bottom ones as outside, so a point on
    // the edge shared by two neighbours belongs to just one of them.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    constexpr bool empty() const { return w <= 0 || h <= 0; }
    // Each amount pushes its side outward, and a negative one pulls it in. {10, 10, 20, 20} grown
    // by 1, 2, 3, 4 is {9, 8, 24, 26}.
    constexpr FRect grown(float left, float top, float right, float bottom) const {
        return {x - left, y - top, w + left + right, h + top + bottom};
    }
    constexpr FRect intersection(const FRect& o) const {
        const float l = std::max(x, o.x);
        const float t = std::max(y, o.y);
        const float r = std::min(x + w, o.x + o.w);
        const float b = std::min(y + h, o.y + o.h);
        // For rectangles that do not meet, r - l or b - t is negative; clamping to zero makes the
        // result empty().
        return {l, t, std::max(0.0f, r - l), std::max(0.0f, b - t)};
    }
    constexpr bool operator==(const FRect&) const = default;
};

// Scale then translate: screen = local * scale + offset. Enough for cameras, canvas layers and
// the content scale; rotation is only ever per drawn picture.
struct Transform2D {
    Vec2 scale{1.0f, 1.0f};
    Vec2 offset{};

    constexpr Vec2 apply(Vec2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
    // Both scales must be non-zero, as they are divisors here.
    constexpr Vec2 inverse(Vec2 p) const { return {(p.x - offset.x) / scale.x, (p.y - offset.y) / scale.y}; }
    constexpr FRect apply(const FRect& r) const {
        const Vec2 a = apply(r.position());
        return {a.x, a.y, r.w * scale.x, r.h * scale.y};
    }
    // This transform applied after `inner`.
    constexpr Transform2D operator*(const Transform2D& inner) const {
        // The inner offset passes through the outer transform. Outer scale 2, offset 10 with inner
        // scale 3, offset 5 gives scale 6, offset 20: point 1 becomes 8, then 26.
        return {{scale.x * inner.scale.x, scale.y * inner.scale.y}, apply(inner.offset)};
    }
    // The shift is in local units: at scale 2, moving by 5 adds 10 to the offset.
    constexpr Transform2D translated(Vec2 by) const { return {scale, apply(by)}; }
    constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace quelmar
