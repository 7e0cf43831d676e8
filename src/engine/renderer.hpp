#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/color.hpp"
#include "engine/geometry.hpp"
#include "engine/image.hpp"
#include "engine/texture.hpp"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace quelmar {

class Font;

// `premultiplied` copies a picture whose colours already carry their alpha (a kept picture of
// blended drawings), so it lands as its drawings would have landed one by one.
enum class BlendMode { alpha, add, multiply, none, premultiplied };

// A corner of drawn geometry: position in the current transform, colour, texture coordinate
// in 0..1.
struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

// How a line of text is drawn: size in logical pixels, fill, outline (total width, drawn
// around the glyphs), a shadow of the glyphs moved by an offset, and an edge: the glyphs a
// logical pixel left, right, up and down beneath them (names over the world, map labels). The
// whole is one picture, copied once.
struct TextStyle {
    int size = 13;
    Color color{1, 1, 1, 1};
    int outline_size = 0;
    Color outline_color{0, 0, 0, 1};
    Color shadow_color{0, 0, 0, 0};
    Vec2 shadow_offset{1, 1};
    Color edge_color{0, 0, 0, 0};
};

namespace detail {
struct RendererCore;
class TextCache;
}  // namespace detail

// Everything the game draws goes through here: pictures with a float source rectangle,
// colour modulation (above 1 brightens), rotation and scale; rectangles, lines, anti-aliased
// circles, rings and arcs, polygons, gradients; clip rectangles; additive and multiplying
// blends; render targets; text; and reading the frame back. Coordinates are logical and pass
// through the current transform (content scale, camera, canvas layer).
// Triangles for a convex polygon with a soft edge: vertices come in pairs (inner corner 2i,
// outer corner 2i + 1); the inner corners are filled as a fan and each pair joins the next.
std::vector<int> soft_polygon_indices(int corners);

class Renderer {
    struct Token {
        explicit Token() = default;
    };

public:
    Renderer(Token, std::shared_ptr<detail::RendererCore> core);
    // Software rendering when asked, when the offscreen driver runs (screenshots are real
    // pixels then) or when no drawing card is found. Null on failure, with the reason on
    // standard error.
    static std::unique_ptr<Renderer> create(SDL_Window* window, bool software);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* handle() const;
    // SDL's software rasteriser drawing into a frame of the renderer's own, which it shows once
    // a frame; the renderer mixes plain copies into that frame itself.
    bool is_software() const;
    // The window changed size: the software frame follows (between frames only).
    void fit_window();
    // Whether premultiplied copies land as they should (the software road mixes them itself; a
    // drawing card needs a custom blend mode).
    bool mixes_premultiplied() const;
    // Off, every layer that keeps a picture paints in place instead (to compare the two).
    bool keeps_pictures() const { return _keeps_pictures && mixes_premultiplied(); }
    void set_keeps_pictures(bool keep) { _keeps_pictures = keep; }
    // Pixels of what is drawn into now (the window or the current target).
    Vec2 output_size() const;

    const Transform2D& transform() const { return _transform; }
    // Multiplied into every colour drawn (the canvas items' inherited modulate).
    Color modulate() const { return _modulate; }
    void set_modulate(Color modulate) { _modulate = modulate; }
    void set_transform(const Transform2D& transform) { _transform = transform; }

    // Clip rectangles nest: each is cut to the one around it. In current coordinates.
    void push_clip(const FRect& rect);
    void pop_clip();
    // The clip now in force, in pixels of what is drawn into; null when none.
    const FRect* current_clip() const { return _clips.empty() ? nullptr : &_clips.back(); }
    // Pushes a clip given in pixels, whatever the transform.
    void push_clip_pixels(const FRect& rect);

    std::shared_ptr<Texture> create_target(int width, int height);
    // Draws into the target from now on (null: the window). Transform and clips start afresh
    // and come back when the previous target is restored.
    void push_target(const std::shared_ptr<Texture>& target);
    void pop_target();
    // Whether a render target is drawn into now rather than the frame.
    bool drawing_into_target() const { return _target != nullptr; }

    void clear(Color color);
    // A clear that waits for the first draw that could show it: opaque whole-pixel copies made
    // before then cover their part of the target, and only what they leave bare is cleared.
    void clear_beneath(Color color);

    void draw_texture(const Texture& texture, const FRect& source, const FRect& dest, Color modulate = {},
                      float angle_degrees = 0.0f, bool flip_h = false, bool flip_v = false,
                      BlendMode blend = BlendMode::alpha);
    void draw_texture(const Texture& texture, Vec2 position, Color modulate = {});
    // Nine-patch: the margins of the texture keep their size, the middle stretches.
    void draw_nine_patch(const Texture& texture, const FRect& dest, float left, float top, float right,
                         float bottom, Color modulate = {}, bool draw_center = true);

    void fill_rect(const FRect& rect, Color color, BlendMode blend = BlendMode::alpha);
    void draw_rect(const FRect& rect, Color color, float width = 1.0f);
    void draw_line(Vec2 a, Vec2 b, Color color, float width = 1.0f, bool antialiased = false);
    void fill_circle(Vec2 center, float radius, Color color, bool antialiased = true);
    // Arc of a ring between the angles (radians, 0 = +x, growing clockwise on screen).
    void draw_arc(Vec2 center, float radius, float start_angle, float end_angle, float width, Color color,
                  bool antialiased = true);
    void draw_ring(Vec2 center, float radius, float width, Color color, bool antialiased = true);
    // Any simple polygon, convex or not; anti-aliased edges only for convex ones.
    void fill_polygon(std::span<const Vec2> points, Color color, bool antialiased = false);
    // A convex outline filled with a band between `outer` and `inner` (same point count).
    void fill_band(std::span<const Vec2> outer, std::span<const Vec2> inner, Color color, bool antialiased = true);
    // Corners top-left, top-right, bottom-right, bottom-left.
    void draw_gradient_quad(const FRect& rect, Color top_left, Color top_right, Color bottom_right,
                            Color bottom_left);
    void draw_geometry(std::span<const Vertex> vertices, std::span<const int> indices,
                       const Texture* texture = nullptr, BlendMode blend = BlendMode::alpha);

    // What `paint` draws into a picture of that many pixels (from the top-left, no transform),
    // kept with straight alpha: one plain copy of it later lands as the drawing itself would
    // have, on the frame or in another picture, to a level. Null when no picture can be made.
    std::shared_ptr<Texture> paint_picture(int width, int height, const std::function<void(Renderer&)>& paint);

    // One line of text; `position` is the top-left of its line box. Returns the advance.
    float draw_text(const Font& font, std::string_view text, Vec2 position, const TextStyle& style);

    // Drawings that must keep the screen's resolution (names and bars over figures) while the
    // world is drawn at its own size into a picture that is then scaled up: between begin_world
    // and end_world they wait, with the transform and modulate of the moment, and are drawn by
    // end_world over the world once it is on screen. Outside that they are drawn at once.
    void draw_over_world(std::function<void(Renderer&)> draw);
    void begin_world();
    // `to_screen` places the world picture's pixels on the current target.
    void end_world(const Transform2D& to_screen);

    // Multiplies every pixel drawn into the current target by the factor at the same place (a
    // light map), given as words 0xAARRGGBB with the alpha at 255. The software renderer has no
    // fast multiplying blit, so it is done here on the pixels in one pass.
    void multiply_target(std::span<const std::uint32_t> factors, int width, int height);

    // The pixels drawn so far into the current target (the window by default).
    Image read_pixels();

    void present();
    std::uint64_t frame_count() const { return _frames; }
    // Bytes of the textures now uploaded to any renderer, 4 a pixel.
    static std::int64_t texture_bytes();

    // One T for this renderer, made on first ask and gone with it: what a drawing keeps
    // between frames (pictures of boxes) lives here, so no texture outlives the renderer
    // that made it.
    template <class T>
    T& kept() {
        std::shared_ptr<void>& slot = _kept[std::type_index(typeid(T))];
        if (!slot) {
            slot = std::make_shared<T>();
        }
        return *std::static_pointer_cast<T>(slot);
    }

private:
    friend class Texture;
    struct TargetState {
        std::shared_ptr<Texture> target;
        Transform2D transform;
        std::vector<FRect> clips;
    };
    void apply_clip();
    // The current clip in whole pixels of the target, as the renderer is given it.
    SDL_Rect _clip_pixels() const;
    void apply_blend(BlendMode blend);
    // A plain copy of a picture onto the software frame, mixed here four pixels at a time (of a
    // premultiplied picture, at an opacity); false when the copy is not of that kind and goes
    // through SDL.
    bool _blend_onto_frame(const Texture& texture, const FRect& source, const FRect& dest, bool premultiplied,
                           std::uint8_t opacity);
    // An opaque copy of a render target onto the software frame (the world picture, scaled
    // up), with the source pixels SDL itself would pick; false when not of that kind.
    bool _stretch_onto_frame(const Texture& texture, const FRect& source, const FRect& dest);
    // A render target's pixels as ARGB words, read back once per painting; null on failure.
    const std::uint32_t* _target_pixels(const Texture& texture);
    // The software frame when it is what is drawn into now; else null.
    SDL_Surface* _frame_pixels() const;
    void _settle_clear();
    // A drawing lands on the current target: its pixels read back before are stale.
    void _target_drawn() {
        if (_target && _target->_read_version == _target->_version) {
            ++_target->_version;
        }
    }
    // Pixel-space geometry without further transform.
    void submit(std::span<const Vertex> screen_vertices, std::span<const int> indices, const Texture* texture,
                BlendMode blend);
    void convex_aa(std::span<const Vec2> screen_points, Color color);

    std::shared_ptr<detail::RendererCore> _core;
    std::unique_ptr<detail::TextCache> _text_cache;
    Transform2D _transform;
    Color _modulate{1, 1, 1, 1};
    std::vector<FRect> _clips;  // in pixels
    std::shared_ptr<Texture> _target;
    std::vector<TargetState> _target_stack;
    bool _clear_waiting = false;
    Color _waiting_clear;
    std::vector<FRect> _opaque_cover;  // whole pixels copied opaquely since clear_beneath
    struct WaitingDraw {
        Transform2D transform;
        Color modulate;
        std::function<void(Renderer&)> draw;
    };
    bool _collecting = false;
    std::vector<WaitingDraw> _waiting;
    std::vector<std::uint32_t> _scratch;  // the target's pixels while they are multiplied
    std::vector<int> _stretch_columns;     // source column and row of each pixel of a scaled copy
    std::vector<int> _stretch_rows;
    std::uint64_t _frames = 0;
    bool _keeps_pictures = true;
    mutable bool _premultiplied_known = false;
    mutable bool _premultiplied_ok = false;
    // Last, so what is kept goes before the rest of the renderer.
    std::unordered_map<std::type_index, std::shared_ptr<void>> _kept;
};

}  // namespace quelmar
