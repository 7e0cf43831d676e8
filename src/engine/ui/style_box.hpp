#pragma once

#include <array>
#include <memory>

#include "engine/color.hpp"
#include "engine/geometry.hpp"
#include "engine/renderer.hpp"
#include "engine/texture.hpp"

namespace quelmar {

enum Side { SIDE_LEFT = 0, SIDE_TOP = 1, SIDE_RIGHT = 2, SIDE_BOTTOM = 3 };
enum Corner { CORNER_TOP_LEFT = 0, CORNER_TOP_RIGHT = 1, CORNER_BOTTOM_RIGHT = 2, CORNER_BOTTOM_LEFT = 3 };

// How a widget's box is drawn, and the content margins that keep its content inside.
class StyleBox {
public:
    virtual ~StyleBox() = default;
    virtual void draw(Renderer& renderer, const FRect& rect) const = 0;
    virtual std::shared_ptr<StyleBox> duplicate() const = 0;

    // Negative means "the style's own default" (a flat box's border width, else 0).
    void set_content_margin(Side side, float margin) { _content_margin[side] = margin; }
    void set_content_margin_all(float margin) { _content_margin.fill(margin); }
    float content_margin(Side side) const;
    Vec2 minimum_size() const;
    Vec2 offset() const { return {content_margin(SIDE_LEFT), content_margin(SIDE_TOP)}; }
    // The rectangle left for content inside `rect`.
    FRect content_rect(const FRect& rect) const;

protected:
    virtual float default_margin(Side /*side*/) const { return 0.0f; }

private:
    std::array<float, 4> _content_margin{-1, -1, -1, -1};
};

// Draws nothing; margins only.
class StyleBoxEmpty : public StyleBox {
public:
    void draw(Renderer&, const FRect&) const override {}
    std::shared_ptr<StyleBox> duplicate() const override { return std::make_shared<StyleBoxEmpty>(*this); }
};

// A filled box with rounded corners, per-side borders and a soft shadow.
class StyleBoxFlat : public StyleBox {
public:
    Color bg_color{0.6f, 0.6f, 0.6f, 1.0f};
    bool draw_center = true;
    std::array<float, 4> corner_radius{0, 0, 0, 0};  // by Corner
    std::array<float, 4> border_width{0, 0, 0, 0};   // by Side
    Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
    Color shadow_color{0, 0, 0, 0.6f};
    float shadow_size = 0;
    Vec2 shadow_offset{};
    bool anti_aliasing = true;
    int corner_detail = 8;

    void set_corner_radius_all(float radius) { corner_radius.fill(radius); }
    void set_border_width_all(float width) { border_width.fill(width); }

    void draw(Renderer& renderer, const FRect& rect) const override;
    std::shared_ptr<StyleBox> duplicate() const override { return std::make_shared<StyleBoxFlat>(*this); }

protected:
    float default_margin(Side side) const override { return border_width[side]; }

private:
    void _draw_shapes(Renderer& renderer, const FRect& rect) const;
    bool _draw_picture(Renderer& renderer, const FRect& rect) const;
};

// A picture stretched as a nine-patch: texture margins keep their size, the middle stretches.
class StyleBoxTexture : public StyleBox {
public:
    std::shared_ptr<Texture> texture;
    std::array<float, 4> texture_margin{0, 0, 0, 0};  // by Side
    Color modulate{1, 1, 1, 1};
    bool draw_center = true;

    void set_texture_margin_all(float margin) { texture_margin.fill(margin); }
    void draw(Renderer& renderer, const FRect& rect) const override;
    std::shared_ptr<StyleBox> duplicate() const override { return std::make_shared<StyleBoxTexture>(*this); }
};

// A line across the box (separators): horizontal through the middle unless vertical.
class StyleBoxLine : public StyleBox {
public:
    Color color{0, 0, 0, 1};
    float thickness = 1;
    bool vertical = false;
    float grow_begin = 0;
    float grow_end = 0;

    void draw(Renderer& renderer, const FRect& rect) const override;
    std::shared_ptr<StyleBox> duplicate() const override { return std::make_shared<StyleBoxLine>(*this); }
};

// Points of a rounded rectangle, clockwise from the top-left corner, `detail` + 1 per corner.
std::vector<Vec2> rounded_rect_points(const FRect& rect, const std::array<float, 4>& radius, int detail);

}  // namespace quelmar
