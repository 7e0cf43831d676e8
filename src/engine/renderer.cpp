/*
 * Draws pictures, shapes, nine-patches and text through SDL, on a drawing card or into a software
 * frame held by the core. Positions pass through the current transform into pixels; shapes then
 * become triangles that meet in submit, while pictures, patches and text lines meet in
 * draw_texture, which tries cached copies and direct blending before SDL's own copy. A clear asked
 * for with clear_beneath waits until _settle_clear, which has to run before anything that depends
 * on the background. SDL textures are made on first use by Texture::handle and registered with the
 * core, so either side may be destroyed first. present ends the frame and ages the caches.
 */
#include "engine/renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <numbers>
#include <string>
#include <unordered_map>

#include "engine/font.hpp"
#include "engine/renderer_core.hpp"

namespace quelmar {

// Expects the vertex order convex_aa writes: for corner i, the solid inner point at 2i and the
// faded outer point at 2i + 1. The first loop fans over the solid points, the second adds a
// two-triangle strip along each edge. Four corners give 2 + 8 triangles, and the last edge wraps
// from vertex 6 back to vertex 0. The fan fills correctly only when the outline is convex.
std::vector<int> soft_polygon_indices(int corners) {
    std::vector<int> idx;
    for (int i = 1; i + 1 < corners; ++i) {
        idx.insert(idx.end(), {0, 2 * i, 2 * (i + 1)});
    }
    for (int i = 0; i < corners; ++i) {
        const int a = 2 * i;
        const int b = 2 * ((i + 1) % corners);
        idx.insert(idx.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
    return idx;
}

namespace detail {

std::atomic<std::int64_t> live_texture_bytes{0};

// Textures still in use are released before the renderer goes, because SDL_DestroyRenderer
// destroys the textures that belong to it. Their Texture objects may live on; they find _owner
// expired and leave the GPU side alone.
RendererCore::~RendererCore() {
    for (const auto& weak : textures) {
        if (const auto gpu = weak.lock()) {
            gpu->release();
        }
    }
    if (handle != nullptr) {
        SDL_DestroyRenderer(handle);
    }
    _close_frame();
}

// Takes over a fresh SDL texture and counts it at four bytes a pixel, so 256 by 128 adds 131072
// bytes. The core keeps only a weak reference; the Texture holds the owning one.
std::shared_ptr<GpuTexture> RendererCore::adopt(SDL_Texture* sdl, int width, int height, bool target) {
    const auto gpu = std::make_shared<GpuTexture>(GpuTexture{sdl, std::int64_t{4} * width * height, target});
    live_texture_bytes += gpu->bytes;
    // Dead references are swept only when the list length is a multiple of 64 above 64, which
    // spreads the cost of the walk over many additions.
    if (textures.size() > 64 && textures.size() % 64 == 0) {
        std::erase_if(textures, [](const auto& w) { return w.expired(); });
    }
    textures.push_back(gpu);
    return gpu;
}

// Lines of text drawn recently, as textures in white, so a frame of unchanged text costs one
// copy per line. Lines unused for a while are dropped.
class TextCache {
public:
    // Shared by both caches. Text lines use offset and advance; scaled pictures and nine-patches
    // use only the texture and the last frame.
    struct Entry {
        std::shared_ptr<Texture> texture;
        Vec2 offset;
        float advance = 0;
        std::uint64_t last_frame = 0;
    };
    // Holds what shapes the finished picture of a line, with colours packed to bytes. draw_text
    // writes 0 for the colour of an outline, shadow or edge that is off, so a colour that cannot
    // be seen does not split the cache.
    struct Key {
        std::uint32_t font;
        int size;
        std::uint32_t color;
        int outline;
        std::uint32_t outline_color;
        int shadow_x;
        int shadow_y;
        std::uint32_t shadow_color;
        int edge;
        std::uint32_t edge_color;
        std::string text;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::size_t h = std::hash<std::string>{}(k.text);
            for (const std::uint64_t v :
                 {std::uint64_t{k.font}, std::uint64_t(k.size), std::uint64_t{k.color}, std::uint64_t(k.outline),
                  std::uint64_t{k.outline_color}, std::uint64_t(k.shadow_x), std::uint64_t(k.shadow_y),
                  std::uint64_t{k.shadow_color}, std::uint64_t(k.edge), std::uint64_t{k.edge_color}}) {
                // Mixing the running hash back in through shifts makes field order count, so a
                // shadow offset of (1, 0) does not simply cancel against (0, 1).
                h ^= std::hash<std::uint64_t>{}(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
            }
            return h;
        }
    };
    std::unordered_map<Key, Entry, KeyHash> entries;
    // A picture's part at the size it is drawn, or a nine-patch composed at that size (margins
    // in hundredths of a pixel), so either is one plain copy.
    struct CopyKey {
        std::uint64_t texture;
        // Goes up when the picture is replaced, so a copy of the old pixels is no longer found and
        // ages out by itself.
        std::uint64_t version;
        std::array<int, 4> source;  // a nine-patch's margins, or the part copied
        int width;
        int height;
        bool nine_patch;
        // True for a nine-patch whose centre is left out; the same box with its centre is a
        // separate entry.
        bool hollow;
        bool operator==(const CopyKey&) const = default;
    };
    struct CopyKeyHash {
        std::size_t operator()(const CopyKey& k) const {
            std::size_t h = std::hash<std::uint64_t>{}(k.texture);
            // The two flags share one number: 0 for a plain copy, 2 for a filled nine-patch, 3 for
            // a hollow one.
            for (const std::uint64_t v :
                 {k.version, std::uint64_t(k.source[0]), std::uint64_t(k.source[1]), std::uint64_t(k.source[2]),
                  std::uint64_t(k.source[3]), std::uint64_t(k.width), std::uint64_t(k.height),
                  std::uint64_t(k.nine_patch) * 2 + std::uint64_t(k.hollow)}) {
                h ^= std::hash<std::uint64_t>{}(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
            }
            return h;
        }
    };
    std::unordered_map<CopyKey, Entry, CopyKeyHash> patches;
    static constexpr std::size_t SOFT_LIMIT = 768;
    static constexpr std::uint64_t KEEP_FRAMES = 90;

    // Up to the soft limit nothing is dropped, however old. Above it, lines unused for more than
    // KEEP_FRAMES go: at frame 200 one last used at 109 is erased and one used at 110 stays. The
    // cache can therefore exceed the limit while its lines are in use.
    void evict(std::uint64_t frame) {
        if (entries.size() <= SOFT_LIMIT) {
            return;
        }
        std::erase_if(entries, [&](const auto& item) { return item.second.last_frame + KEEP_FRAMES < frame; });
    }
    // The same rule with a quarter of the limit, 192 entries, since these copies can be far larger
    // than a line of text.
    void evict_patches(std::uint64_t frame) {
        if (patches.size() <= SOFT_LIMIT / 4) {
            return;
        }
        std::erase_if(patches, [&](const auto& item) { return item.second.last_frame + KEEP_FRAMES < frame; });
    }
};

}  // namespace detail

namespace {

// Values outside 0..1 are cut off, so 0.5 becomes 128 and 2.0 becomes 255. Brightening beyond 1
// has to be split into passes before it gets here, as draw_texture does.
SDL_Color to_sdl(Color c) {
    const auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return SDL_Color{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

SDL_BlendMode to_sdl(BlendMode blend) {
    switch (blend) {
        case BlendMode::add:
            return SDL_BLENDMODE_ADD;
        case BlendMode::multiply:
            return SDL_BLENDMODE_MOD;
        case BlendMode::none:
            return SDL_BLENDMODE_NONE;
        case BlendMode::premultiplied:
            // SDL's software renderer refuses it and keeps plain alpha, a little darker.
            return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        case BlendMode::alpha:
            break;
    }
    return SDL_BLENDMODE_BLEND;
}

// A vector too short to have a direction gives zero instead of a division by nearly zero, so
// repeated points contribute nothing to normals.
Vec2 normalized(Vec2 v) {
    const float len = v.length();
    return len > 1e-6f ? v / len : Vec2{};
}

// Twice the signed area of the triangle a, b, c. With y pointing down it is positive for a
// clockwise turn on screen: (0,0), (1,0), (0,1) gives 1.
float cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// The shoelace sum. The square (0,0), (1,0), (1,1), (0,1) gives 1 and the reverse order gives -1;
// the callers here use only the sign, to accept either winding.
float signed_area(std::span<const Vec2> p) {
    float area = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i];
        const Vec2 b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

// An outline that turns both ways has a dent. The small tolerance keeps points along a straight
// edge from counting as a turn in either direction.
bool is_convex(std::span<const Vec2> p) {
    bool pos = false;
    bool neg = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const float c = cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]);
        pos = pos || c > 1e-4f;
        neg = neg || c < -1e-4f;
    }
    return !(pos && neg);
}

// Outward unit normals of a closed loop, scaled for a miter so offsets keep edges parallel.
std::vector<Vec2> loop_normals(std::span<const Vec2> p) {
    const float orientation = signed_area(p) >= 0 ? 1.0f : -1.0f;
    std::vector<Vec2> normals(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 prev = p[(i + p.size() - 1) % p.size()];
        const Vec2 next = p[(i + 1) % p.size()];
        const Vec2 e1 = normalized(p[i] - prev);
        const Vec2 e2 = normalized(next - p[i]);
        // For a counter-clockwise loop in y-down coordinates the outside lies at (y, -x).
        const Vec2 n1 = Vec2{e1.y, -e1.x} * orientation;
        const Vec2 n2 = Vec2{e2.y, -e2.x} * orientation;
        Vec2 n = normalized(n1 + n2);
        const float d = n.x * n1.x + n.y * n1.y;
        // Here d is the cosine of half the turn, so dividing by it stretches the bisector until
        // each edge moves by exactly one unit. At a right angle d is 0.707 and the length 1.414.
        // Sharper corners, with d at 0.5 or less, keep a unit normal, which holds the length below
        // 2 and prevents long spikes.
        if (d > 0.5f) {
            n = n / d;
        }
        normals[i] = n;
    }
    return normals;
}

// Ear clipping for simple polygons.
std::vector<int> triangulate(std::span<const Vec2> p) {
    std::vector<int> out;
    // A point repeated where rounded corners meet would leave only flat ears at the end.
    const auto same = [&](int i, int j) {
        return (p[static_cast<std::size_t>(i)] - p[static_cast<std::size_t>(j)]).length() < 1e-3f;
    };
    // Indices into p of the corners not yet clipped. The result refers to the caller's points, so
    // the caller can use them as vertices unchanged.
    std::vector<int> idx;
    idx.reserve(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (idx.empty() || !same(idx.back(), static_cast<int>(i))) {
            idx.push_back(static_cast<int>(i));
        }
    }
    // A closing point equal to the first is dropped too, since the outline closes by itself.
    while (idx.size() > 1 && same(idx.back(), idx.front())) {
        idx.pop_back();
    }
    const float orientation = signed_area(p) >= 0 ? 1.0f : -1.0f;
    std::size_t guard = 0;
    // A successful round removes one corner, so a polygon of five needs two rounds before three
    // corners remain. The guard bounds the work as well.
    while (idx.size() > 3 && guard++ < p.size() * p.size()) {
        bool clipped = false;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            const int a = idx[(i + idx.size() - 1) % idx.size()];
            const int b = idx[i];
            const int c = idx[(i + 1) % idx.size()];
            // Only a corner turning the same way as the whole outline can be an ear; reflex and
            // flat corners are passed over.
            if (cross(p[a], p[b], p[c]) * orientation <= 0) {
                continue;
            }
            bool inside = false;
            for (const int k : idx) {
                if (k == a || k == b || k == c) {
                    continue;
                }
                const float c1 = cross(p[a], p[b], p[k]) * orientation;
                const float c2 = cross(p[b], p[c], p[k]) * orientation;
                const float c3 = cross(p[c], p[a], p[k]) * orientation;
                // Points on the triangle's border count as inside, so an ear touching another
                // corner is not cut.
                if (c1 >= 0 && c2 >= 0 && c3 >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) {
                continue;
            }
            out.insert(out.end(), {a, b, c});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        // When no corner qualifies, as can happen with a self-crossing outline, clipping stops and
        // the triangles found so far are returned.
        if (!clipped) {
            break;
        }
    }
    if (idx.size() == 3) {
        out.insert(out.end(), {idx[0], idx[1], idx[2]});
    }
    return out;
}

// Grows with the radius in pixels: 50 gives 60 + 8 = 68 segments. Tiny circles still get 12, and
// large ones stop at 160.
int circle_segments(float radius_px) { return std::clamp(static_cast<int>(radius_px * 1.2f) + 8, 12, 160); }

}  // namespace

// ---- Texture

namespace {
// Ids count up and are not handed out again, so a cached copy cannot be mistaken for that of a
// newer texture, as could happen if addresses were the key.
std::atomic<std::uint64_t> next_texture_id{1};
std::atomic<std::int64_t> live_textures{0};
}  // namespace

Texture::Texture(Token) : _id(next_texture_id++) { ++live_textures; }

std::int64_t Texture::live_count() { return live_textures; }

std::int64_t Renderer::texture_bytes() { return detail::live_texture_bytes; }

// Stores only the pixels; no renderer is needed until handle is first called.
std::shared_ptr<Texture> Texture::from_image(Image image) {
    auto texture = std::make_shared<Texture>(Texture::Token{});
    texture->_width = image.width();
    texture->_height = image.height();
    texture->_image = std::move(image);
    return texture;
}

// A render target is left untouched, because its content lives in the SDL texture and not in
// _image. For others the raised version makes handle upload again and the copy caches miss.
void Texture::set_image(Image image) {
    if (_target) {
        return;
    }
    _width = image.width();
    _height = image.height();
    _image = std::move(image);
    ++_version;
}

Texture::~Texture() {
    --live_textures;
    // An expired owner means the core has already released the texture in its own destructor.
    if (_gpu && !_owner.expired()) {
        _gpu->release();
    }
}

// Needs an SDL texture of exactly _width by _height in ARGB8888. The stored bytes are in R, G, B,
// A order and are converted first; the version is then noted so that handle can tell when the
// upload is out of date.
void Texture::_upload(SDL_Texture* sdl) const {
    std::vector<std::uint8_t> argb(_image.bytes().size());
    SDL_ConvertPixels(_width, _height, SDL_PIXELFORMAT_RGBA32, _image.bytes().data(), _width * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), _width * 4);
    SDL_UpdateTexture(sdl, nullptr, argb.data(), _width * 4);
    _uploaded_version = _version;
}

// Gives the SDL texture for this renderer, creating or refreshing it as needed. A current texture
// is returned as it is, and so is a target, which has no pixels here to upload. Null means there
// is nothing to draw from: no image, or SDL could not create the texture.
SDL_Texture* Texture::handle(Renderer& renderer) const {
    const auto core = _owner.lock();
    if (_gpu && core == renderer._core && _gpu->handle != nullptr) {
        if (_uploaded_version == _version || _target) {
            return _gpu->handle;
        }
        int w = 0;
        int h = 0;
        SDL_QueryTexture(_gpu->handle, nullptr, nullptr, &w, &h);
        // New pixels of the same size reuse the existing texture. After a size change, control
        // falls through to release it and create another.
        if (w == _width && h == _height && !_image.empty()) {
            _upload(_gpu->handle);
            return _gpu->handle;
        }
    }
    if (_image.empty()) {
        return nullptr;
    }
    // The old texture can be released only while the core that made it is alive; that core may
    // belong to another renderer.
    if (_gpu && core) {
        _gpu->release();
    }
    // ARGB8888 is what the software blitters have fast paths for (blend, modulate, scale).
    SDL_Texture* sdl = SDL_CreateTexture(renderer._core->handle, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                         _width, _height);
    if (sdl == nullptr) {
        std::cerr << "renderer: cannot create a " << _width << "x" << _height << " texture: " << SDL_GetError()
                  << '\n';
        return nullptr;
    }
    _upload(sdl);
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sdl, SDL_ScaleModeNearest);
    _gpu = renderer._core->adopt(sdl, _width, _height);
    _owner = renderer._core;
    return sdl;
}

// ---- Renderer

std::unique_ptr<Renderer> Renderer::create(SDL_Window* window, bool software) {
    // The offscreen video driver goes straight to the software frame. Otherwise an accelerated
    // renderer is tried first, and the software frame is also the fallback when that fails. Null
    // is returned only if the frame cannot be opened.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver != nullptr && std::string_view(driver) == "offscreen";
    if (!software && !offscreen) {
        SDL_Renderer* handle = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        SDL_RendererInfo info;
        // A driver hint may still pick SDL's software renderer; that one draws our own way.
        if (handle != nullptr && SDL_GetRendererInfo(handle, &info) == 0 && info.name != nullptr &&
            std::string_view(info.name) != "software") {
            return std::make_unique<Renderer>(Token{}, std::make_shared<detail::RendererCore>(handle));
        }
        // The rejected renderer is destroyed before the core below is set up on the same window.
        if (handle != nullptr) {
            SDL_DestroyRenderer(handle);
        }
    }
    auto core = std::make_shared<detail::RendererCore>(window);
    if (!core->open_frame()) {
        return nullptr;
    }
    return std::make_unique<Renderer>(Token{}, std::move(core));
}

Renderer::Renderer(Token, std::shared_ptr<detail::RendererCore> core)
    : _core(std::move(core)), _text_cache(std::make_unique<detail::TextCache>()) {
    SDL_SetRenderDrawBlendMode(_core->handle, SDL_BLENDMODE_BLEND);
}

bool Renderer::is_software() const { return _core->software; }

// The software side answers yes because draw_texture blends such pictures into the frame itself.
// On a card, a one-pixel target texture is asked once whether it accepts the custom blend mode,
// and the answer is kept.
bool Renderer::mixes_premultiplied() const {
    if (_core->software) {
        return true;
    }
    if (!_premultiplied_known) {
        _premultiplied_known = true;
        SDL_Texture* probe = SDL_CreateTexture(_core->handle, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, 1);
        _premultiplied_ok = probe != nullptr && SDL_SetTextureBlendMode(probe, to_sdl(BlendMode::premultiplied)) == 0;
        if (probe != nullptr) {
            SDL_DestroyTexture(probe);
        }
    }
    return _premultiplied_ok;
}

void Renderer::fit_window() {
    if (!_core->software) {
        return;
    }
    // The waiting clear was meant for the frame at its present size, so it is painted before the
    // size changes.
    _settle_clear();
    if (!_core->fit_window()) {
        std::cerr << "renderer: the frame could not follow the window's new size; the old size is kept\n";
    }
    // Blend mode and clip are state of the SDL renderer, so both are set again once the core has
    // refitted its frame.
    SDL_SetRenderDrawBlendMode(_core->handle, SDL_BLENDMODE_BLEND);
    apply_clip();
}

// Textures are let go here, while _core is still held, so their destructors find a living owner
// and release their SDL textures.
Renderer::~Renderer() {
    _text_cache.reset();
    _target.reset();
    _target_stack.clear();
}

SDL_Renderer* Renderer::handle() const { return _core->handle; }

// The size of what is being drawn into: the current target if there is one, otherwise the
// renderer's output, in pixels.
Vec2 Renderer::output_size() const {
    if (_target) {
        return {static_cast<float>(_target->width()), static_cast<float>(_target->height())};
    }
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_core->handle, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Takes a rectangle in the current transform's coordinates and stores it in pixels, so later
// transform changes do not move it. It is cut with the clip below it: 0..100 with 50..150 inside
// leaves 50..100. Calls pair with pop_clip.
void Renderer::push_clip(const FRect& rect) {
    FRect screen = _transform.apply(rect);
    if (!_clips.empty()) {
        screen = screen.intersection(_clips.back());
    }
    _clips.push_back(screen);
    apply_clip();
}

// As push_clip, but for a rectangle already in pixels; the transform is not applied.
void Renderer::push_clip_pixels(const FRect& rect) {
    _clips.push_back(_clips.empty() ? rect : rect.intersection(_clips.back()));
    apply_clip();
}

void Renderer::pop_clip() {
    if (!_clips.empty()) {
        _clips.pop_back();
    }
    apply_clip();
}

// Needs at least one clip on the stack. Edges are rounded outwards so that partly covered pixels
// stay drawable: x 10.4 with width 5.2 covers pixels 10 up to 16, a width of 6.
SDL_Rect Renderer::_clip_pixels() const {
    const FRect& c = _clips.back();
    const int x0 = static_cast<int>(std::floor(c.x));
    const int y0 = static_cast<int>(std::floor(c.y));
    const int x1 = static_cast<int>(std::ceil(c.x + c.w));
    const int y1 = static_cast<int>(std::ceil(c.y + c.h));
    // SDL treats an empty clip as no clip; a one-pixel clip far outside draws nothing instead.
    return (x1 > x0 && y1 > y0) ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{-10, -10, 1, 1};
}

void Renderer::apply_clip() {
    if (_clips.empty()) {
        SDL_RenderSetClipRect(_core->handle, nullptr);
        return;
    }
    const SDL_Rect rect = _clip_pixels();
    SDL_RenderSetClipRect(_core->handle, &rect);
}

// Makes a texture that can be drawn into, at least one pixel each way. It has no stored image, so
// the paths that compose copies from image() skip it, and handle returns its SDL texture without
// uploading.
std::shared_ptr<Texture> Renderer::create_target(int width, int height) {
    SDL_Texture* sdl = SDL_CreateTexture(_core->handle, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         std::max(width, 1), std::max(height, 1));
    if (sdl == nullptr) {
        std::cerr << "renderer: cannot create a " << width << "x" << height << " render target: " << SDL_GetError()
                  << '\n';
        return nullptr;
    }
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sdl, SDL_ScaleModeNearest);
    auto texture = std::make_shared<Texture>(Texture::Token{});
    texture->_width = std::max(width, 1);
    texture->_height = std::max(height, 1);
    texture->_target = true;
    texture->_gpu = _core->adopt(sdl, texture->_width, texture->_height, true);
    texture->_owner = _core;
    return texture;
}

void Renderer::push_target(const std::shared_ptr<Texture>& target) {
    // A waiting clear belongs to the picture being left, so it is painted before SDL is pointed
    // elsewhere.
    _settle_clear();
    _target_stack.push_back(TargetState{_target, _transform, _clips});
    if (target) {
        // Drawn into from now on: pixels read back before are stale.
        ++target->_version;
    }
    _target = target;
    // A target starts with no transform and no clip; the old ones come back with pop_target. The
    // modulate colour is not part of the saved state and stays in force.
    _transform = {};
    _clips.clear();
    SDL_SetRenderTarget(_core->handle, target ? target->handle(*this) : nullptr);
    apply_clip();
}

// Returns to the target, transform and clips saved by the matching push_target. The waiting clear
// is painted first, while the finished target is still selected. An extra call does nothing.
void Renderer::pop_target() {
    if (_target_stack.empty()) {
        return;
    }
    _settle_clear();
    TargetState state = std::move(_target_stack.back());
    _target_stack.pop_back();
    _target = std::move(state.target);
    _transform = state.transform;
    _clips = std::move(state.clips);
    SDL_SetRenderTarget(_core->handle, _target ? _target->handle(*this) : nullptr);
    apply_clip();
}

void Renderer::clear(Color color) {
    // Painting everything makes an earlier waiting clear pointless, so that is dropped.
    _clear_waiting = false;
    const SDL_Color c = to_sdl(color);
    SDL_SetRenderDrawColor(_core->handle, c.r, c.g, c.b, c.a);
    _target_drawn();
    SDL_RenderClear(_core->handle);
}

// Only notes the colour. While it waits, draw_texture records the opaque pictures it draws, and
// _settle_clear later fills just the parts they left bare, so covered pixels are not painted
// twice.
void Renderer::clear_beneath(Color color) {
    _clear_waiting = true;
    _waiting_clear = color;
    _opaque_cover.clear();
}

// Runs after the recorded pictures are already on the target, so it must fill around them, never
// over them. It starts from the whole output, cuts each covered rectangle out of the bare pieces
// and paints what remains.
void Renderer::_settle_clear() {
    if (!_clear_waiting) {
        return;
    }
    _clear_waiting = false;
    const Vec2 size = output_size();
    std::vector<FRect> bare{FRect{0, 0, size.x, size.y}};
    std::vector<FRect> next;
    for (const FRect& c : _opaque_cover) {
        next.clear();
        for (const FRect& r : bare) {
            // A 100 by 100 piece covered at (20, 30) by 50 by 40 leaves 100 by 30 above and below,
            // 20 by 40 on the left and 30 by 40 on the right: 8000 pixels, with no overlap.
            const float x0 = std::max(r.x, c.x);
            const float y0 = std::max(r.y, c.y);
            const float x1 = std::min(r.x + r.w, c.x + c.w);
            const float y1 = std::min(r.y + r.h, c.y + c.h);
            if (x0 >= x1 || y0 >= y1) {
                next.push_back(r);
                continue;
            }
            // What of r lies above, below, left and right of the covered part.
            if (y0 > r.y) {
                next.push_back(FRect{r.x, r.y, r.w, y0 - r.y});
            }
            if (y1 < r.y + r.h) {
                next.push_back(FRect{r.x, y1, r.w, r.y + r.h - y1});
            }
            if (x0 > r.x) {
                next.push_back(FRect{r.x, y0, x0 - r.x, y1 - y0});
            }
            if (x1 < r.x + r.w) {
                next.push_back(FRect{x1, y0, r.x + r.w - x1, y1 - y0});
            }
        }
        std::swap(bare, next);
    }
    _opaque_cover.clear();
    if (bare.empty()) {
        return;
    }
    const SDL_Color c = to_sdl(_waiting_clear);
    // The clear applies to the whole output, so the clip is lifted for the fill and put back at
    // the end.
    SDL_RenderSetClipRect(_core->handle, nullptr);
    SDL_SetRenderDrawColor(_core->handle, c.r, c.g, c.b, c.a);
    // Without blending the colour replaces what is there, alpha included, so a transparent clear
    // really leaves transparency.
    apply_blend(BlendMode::none);
    for (const FRect& r : bare) {
        const SDL_Rect rect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
        _target_drawn();
        SDL_RenderFillRect(_core->handle, &rect);
    }
    apply_blend(BlendMode::alpha);
    apply_clip();
}

void Renderer::apply_blend(BlendMode blend) { SDL_SetRenderDrawBlendMode(_core->handle, to_sdl(blend)); }

// Picks the cheapest way to draw a picture: a cached copy at the drawn size, a direct blend or
// stretch into the frame, then SDL's copy, or geometry when the source rectangle is fractional.
// The destination is in transformed coordinates, the source in texture pixels.
void Renderer::draw_texture(const Texture& texture, const FRect& source, const FRect& dest, Color modulate,
                            float angle_degrees, bool flip_h, bool flip_v, BlendMode blend) {
    SDL_Texture* sdl = texture.handle(*this);
    modulate = Color{modulate.r * _modulate.r, modulate.g * _modulate.g, modulate.b * _modulate.b,
                     modulate.a * _modulate.a};
    if (sdl == nullptr || dest.w == 0 || dest.h == 0 || modulate.a <= 0.0f) {
        return;
    }
    FRect d = _transform.apply(dest);
    // Only an unblended, unrotated, unclipped picture on whole pixels is known to overwrite its
    // entire rectangle. With a fractional edge or any blending, the background could show through.
    const bool covers = blend == BlendMode::none && angle_degrees == 0.0f && _clips.empty() && d.w > 0 && d.h > 0 &&
                        d.x == std::floor(d.x) && d.y == std::floor(d.y) && d.w == std::floor(d.w) &&
                        d.h == std::floor(d.h) && source.x == std::floor(source.x) &&
                        source.y == std::floor(source.y) && source.w == std::floor(source.w) &&
                        source.h == std::floor(source.h);
    // A covering picture may be drawn before the clear, since the clear will leave it out. Any
    // other draw needs the background in place first.
    if (_clear_waiting && covers) {
        _opaque_cover.push_back(d);
    } else {
        _settle_clear();
    }
    // Pictures drawn bigger or smaller than they are: the software blitter scales slowly, so
    // a copy at the drawn size is made once and then copied plainly.
    const float dw = std::round(d.w);
    const float dh = std::round(d.h);
    // Copies are made only on the software side, for pictures with stored pixels, a whole-pixel
    // source and a drawn size that is whole within 0.01. The area cap equals 512 by 512. Unblended
    // pictures skip this and can take the stretch path further down.
    if (!texture.image().empty() && angle_degrees == 0.0f && blend != BlendMode::none && dw > 0 && dh > 0 &&
        (dw != source.w || dh != source.h) && std::abs(dw - d.w) < 0.01f && std::abs(dh - d.h) < 0.01f &&
        dw * dh <= 262144.0f && source.x == std::floor(source.x) && source.y == std::floor(source.y) &&
        source.w == std::floor(source.w) && source.h == std::floor(source.h) && _core->software) {
        const detail::TextCache::CopyKey key{texture.id(),
                                             texture.version(),
                                             {static_cast<int>(source.x), static_cast<int>(source.y),
                                              static_cast<int>(source.w), static_cast<int>(source.h)},
                                             static_cast<int>(dw),
                                             static_cast<int>(dh),
                                             false,
                                             false};
        auto& entry = _text_cache->patches[key];
        entry.last_frame = _frames;
        if (!entry.texture) {
            const Image& src = texture.image();
            const IntRect r{static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.w),
                            static_cast<int>(source.h)};
            entry.texture = Texture::from_image(src.region(r).scaled_nearest(static_cast<int>(dw), static_cast<int>(dh)));
        }
        // The position is in pixels and the tint is already multiplied in, so both states are
        // neutral for the nested call. Its source and destination sizes are equal, which keeps it
        // from entering this branch again.
        const Transform2D saved = _transform;
        const Color saved_modulate = _modulate;
        _transform = {};
        _modulate = Color{1, 1, 1, 1};
        draw_texture(*entry.texture, {0, 0, dw, dh}, {std::round(d.x), std::round(d.y), dw, dh}, modulate, 0, flip_h,
                     flip_v, blend);
        _transform = saved;
        _modulate = saved_modulate;
        return;
    }
    const bool unrotated = angle_degrees == 0.0f && !flip_h && !flip_v && modulate.r == 1.0f && modulate.g == 1.0f &&
                           modulate.b == 1.0f;
    const bool plain = unrotated && modulate.a >= 1.0f;
    const auto opacity = static_cast<std::uint8_t>(std::lround(std::clamp(modulate.a, 0.0f, 1.0f) * 255.0f));
    // A helper that returns false has not handled the picture, and the next path is tried.
    if (unrotated && blend == BlendMode::alpha && _blend_onto_frame(texture, source, d, false, opacity)) {
        return;
    }
    if (plain && blend == BlendMode::none && _stretch_onto_frame(texture, source, d)) {
        return;
    }
    if (blend == BlendMode::premultiplied) {
        if (unrotated && _blend_onto_frame(texture, source, d, true, opacity)) {
            return;
        }
        // This blend adds the source colour without multiplying it by alpha, so lowering alpha
        // alone would not dim it: at an alpha of 0.5 the colour has to be halved as well.
        if (!_core->software) {
            // Drawing cards mix premultiplied colours themselves: the fade goes into the colour too.
            modulate = Color{modulate.r * modulate.a, modulate.g * modulate.a, modulate.b * modulate.a, modulate.a};
        }
    }
    // SDL's copy takes its source rectangle in integers, so a fractional one would be cut to whole
    // pixels.
    const bool whole_pixels = source.x == std::floor(source.x) && source.y == std::floor(source.y) &&
                              source.w == std::floor(source.w) && source.h == std::floor(source.h);
    const SDL_Rect src{static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.w),
                       static_cast<int>(source.h)};
    const int flip = (flip_h ? SDL_FLIP_HORIZONTAL : 0) | (flip_v ? SDL_FLIP_VERTICAL : 0);
    // Draws the picture once with one tint and one blend mode. The tint's components must lie
    // within 0..1, which is why brighter colours call this several times.
    const auto copy_pass = [&](Color m, BlendMode mode) {
        const SDL_Color c = to_sdl(m);
        SDL_SetTextureColorMod(sdl, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(sdl, c.a);
        SDL_SetTextureBlendMode(sdl, to_sdl(mode));
        if (whole_pixels) {
            const SDL_FRect dst{d.x, d.y, d.w, d.h};
            _target_drawn();
            SDL_RenderCopyExF(_core->handle, sdl, &src, &dst, angle_degrees, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
            return;
        }
        // Fractional source: texture coordinates through geometry, rotated by hand.
        const float tw = static_cast<float>(texture.width());
        const float th = static_cast<float>(texture.height());
        float u0 = source.x / tw;
        float v0 = source.y / th;
        float u1 = (source.x + source.w) / tw;
        float v1 = (source.y + source.h) / th;
        // Swapping texture coordinates mirrors the picture while the corners stay where they are.
        if (flip_h) {
            std::swap(u0, u1);
        }
        if (flip_v) {
            std::swap(v0, v1);
        }
        const Vec2 centre = d.center();
        const float rad = angle_degrees * std::numbers::pi_v<float> / 180.0f;
        const float cs = std::cos(rad);
        const float sn = std::sin(rad);
        // Turns a corner about the rectangle's centre. With y down a positive angle is clockwise,
        // matching SDL's copy on the other path.
        const auto corner = [&](float x, float y) {
            const Vec2 r{x - centre.x, y - centre.y};
            return Vec2{centre.x + r.x * cs - r.y * sn, centre.y + r.x * sn + r.y * cs};
        };
        const Color white{m.r, m.g, m.b, m.a};
        const Vertex v[4] = {{corner(d.x, d.y), white, {u0, v0}},
                             {corner(d.x + d.w, d.y), white, {u1, v0}},
                             {corner(d.x + d.w, d.y + d.h), white, {u1, v1}},
                             {corner(d.x, d.y + d.h), white, {u0, v1}}};
        // The tint travels in the vertex colours here, so the texture's own modulation is set to
        // neutral. The modulate colour is neutral during submit too, because m already contains
        // it.
        SDL_SetTextureColorMod(sdl, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdl, 255);
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        const Color saved = _modulate;
        _modulate = Color{1, 1, 1, 1};
        submit(v, idx, &texture, mode);
        _modulate = saved;
    };
    copy_pass(Color{std::min(modulate.r, 1.0f), std::min(modulate.g, 1.0f), std::min(modulate.b, 1.0f), modulate.a},
              blend);
    // Components above 1 brighten: the surplus is added on top, one pass per whole unit.
    Color extra{modulate.r - 1, modulate.g - 1, modulate.b - 1, modulate.a};
    // A red of 2.5 draws the base at 1, then adds passes of 1 and 0.5. At most four passes are
    // added, so brightness tops out at five times the picture.
    for (int pass = 0; pass < 4 && (extra.r > 0 || extra.g > 0 || extra.b > 0); ++pass) {
        copy_pass(Color{std::clamp(extra.r, 0.0f, 1.0f), std::clamp(extra.g, 0.0f, 1.0f),
                        std::clamp(extra.b, 0.0f, 1.0f), extra.a},
                  BlendMode::add);
        extra = Color{extra.r - 1, extra.g - 1, extra.b - 1, extra.a};
    }
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
}

void Renderer::draw_texture(const Texture& texture, Vec2 position, Color modulate) {
    const float w = static_cast<float>(texture.width());
    const float h = static_cast<float>(texture.height());
    draw_texture(texture, FRect{0, 0, w, h}, FRect{position.x, position.y, w, h}, modulate);
}

namespace {

// Which source pixel each of `count` destination pixels shows along one axis.
// Source margins m0, m1 show as d0, d1 destination pixels (less when the box is smaller).
std::vector<int> patch_axis(int count, float src_size, float m0, float m1, float d0_want, float d1_want) {
    std::vector<int> map(static_cast<std::size_t>(count));
    const float want = d0_want + d1_want;
    // Margins wanting 6 + 6 pixels in a box of 8 shrink by 8/12 to 4 each, so they meet without
    // overlapping.
    const float shrink = want > static_cast<float>(count) && want > 0 ? static_cast<float>(count) / want : 1.0f;
    const float d0 = d0_want * shrink;
    const float d1 = static_cast<float>(count) - d1_want * shrink;
    // Samples are taken at pixel centres. With 10 pixels, a source of 9 and margins of 3 kept at
    // 3, pixel 0 reads source 0, pixel 5 reads int(3 + 2.5 * 3 / 4) = 4, and pixel 9 reads 8.
    for (int i = 0; i < count; ++i) {
        const float c = static_cast<float>(i) + 0.5f;
        float s = 0;
        if (c < d0) {
            s = d0 > 0 ? c / d0 * m0 : 0;
        } else if (c >= d1) {
            const float into = static_cast<float>(count) - d1;
            s = src_size - m1 + (into > 0 ? (c - d1) / into * m1 : 0);
        } else {
            s = m0 + (c - d0) * (src_size - m0 - m1) / std::max(d1 - d0, 1e-3f);
        }
        // Rounding could step just past the picture's edge, so the index is held inside it. The
        // source must be at least one pixel wide.
        map[static_cast<std::size_t>(i)] = std::clamp(static_cast<int>(s), 0, static_cast<int>(src_size) - 1);
    }
    return map;
}

// The largest composed nine-patch, in pixels on screen: 1600 by 1200 is kept as a copy, 1920 by
// 1080 is drawn in pieces.
constexpr float PATCH_AREA_LIMIT = 2.0e6f;

}  // namespace

// Margins are in texture pixels and dest in transformed coordinates. Usually the whole box is
// composed once at its screen size, cached and drawn as one picture. Textures without stored
// pixels, such as render targets, and very large boxes are drawn as up to nine stretched pieces.
void Renderer::draw_nine_patch(const Texture& texture, const FRect& dest, float left, float top, float right,
                               float bottom, Color modulate, bool draw_center) {
    const float tw = static_cast<float>(texture.width());
    const float th = static_cast<float>(texture.height());
    const FRect screen = _transform.apply(dest);
    const int pw = static_cast<int>(std::lround(screen.w));
    const int ph = static_cast<int>(std::lround(screen.h));
    if (pw <= 0 || ph <= 0) {
        return;
    }
    const float sx = _transform.scale.x;
    const float sy = _transform.scale.y;
    if (!texture.image().empty() && static_cast<float>(pw) * static_cast<float>(ph) <= PATCH_AREA_LIMIT) {
        // Fractional margins become integers so that keys compare exactly: a margin of 8 at scale
        // 1.25 is stored as 1000.
        const auto hundredths = [](float v) { return static_cast<int>(std::lround(v * 100.0f)); };
        const detail::TextCache::CopyKey key{
            texture.id(), texture.version(),
            {hundredths(left * sx), hundredths(top * sy), hundredths(right * sx), hundredths(bottom * sy)},
            pw,           ph,
            true,         !draw_center};
        auto& entry = _text_cache->patches[key];
        entry.last_frame = _frames;
        if (!entry.texture) {
            // Margins keep their size in pixels on screen; the source is sampled nearest.
            const std::vector<int> xs = patch_axis(pw, tw, left, right, left * sx, right * sx);
            const std::vector<int> ys = patch_axis(ph, th, top, bottom, top * sy, bottom * sy);
            const auto inv = [](float m, float s) { return m * s; };
            // The bounds of the centre in pixels of the composed picture, used to leave it out
            // when the patch is hollow.
            const float cl = inv(left, sx);
            const float cr = static_cast<float>(pw) - inv(right, sx);
            const float ct = inv(top, sy);
            const float cb = static_cast<float>(ph) - inv(bottom, sy);
            Image out(pw, ph);
            const Image& src = texture.image();
            for (int y = 0; y < ph; ++y) {
                for (int x = 0; x < pw; ++x) {
                    if (!draw_center && static_cast<float>(x) >= cl && static_cast<float>(x) < cr &&
                        static_cast<float>(y) >= ct && static_cast<float>(y) < cb) {
                        continue;
                    }
                    out.set_pixel(x, y, src.get_pixel(xs[static_cast<std::size_t>(x)], ys[static_cast<std::size_t>(y)]));
                }
            }
            entry.texture = Texture::from_image(std::move(out));
        }
        // The box is already in pixels, so the transform is set aside. The modulate colour stays,
        // since draw_texture still has to apply it.
        const Transform2D saved = _transform;
        _transform = {};
        draw_texture(*entry.texture, {0, 0, static_cast<float>(pw), static_cast<float>(ph)},
                     {std::round(screen.x), std::round(screen.y), static_cast<float>(pw), static_cast<float>(ph)}, modulate);
        _transform = saved;
        return;
    }
    // A widget smaller than the margins shrinks them evenly rather than folding them over.
    const float fx = (left + right) > dest.w && (left + right) > 0 ? dest.w / (left + right) : 1.0f;
    const float fy = (top + bottom) > dest.h && (top + bottom) > 0 ? dest.h / (top + bottom) : 1.0f;
    // With left and right margins of 8 in a box 12 wide, fx is 0.75 and both are drawn 6 wide,
    // leaving no middle column.
    const float dl = left * fx;
    const float dr = right * fx;
    const float dt = top * fy;
    const float db = bottom * fy;
    const float sxs[4] = {0, left, tw - right, tw};
    const float sys[4] = {0, top, th - bottom, th};
    const float dxs[4] = {dest.x, dest.x + dl, dest.x + dest.w - dr, dest.x + dest.w};
    const float dys[4] = {dest.y, dest.y + dt, dest.y + dest.h - db, dest.y + dest.h};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !draw_center) {
                continue;
            }
            const FRect src{sxs[i], sys[j], sxs[i + 1] - sxs[i], sys[j + 1] - sys[j]};
            const FRect dst{dxs[i], dys[j], dxs[i + 1] - dxs[i], dys[j + 1] - dys[j]};
            // Columns or rows with no size are skipped, such as the middle of a box that is all
            // margin.
            if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) {
                draw_texture(texture, src, dst, modulate);
            }
        }
    }
}

// Fills a rectangle; one without area draws nothing, not even a waiting clear. A multiply fill
// uses its colour as given, without the current modulate.
void Renderer::fill_rect(const FRect& rect, Color color, BlendMode blend) {
    if (rect.w <= 0 || rect.h <= 0) {
        return;
    }
    _settle_clear();
    const FRect r = _transform.apply(rect);
    if (blend != BlendMode::multiply) {
        color = Color{color.r * _modulate.r, color.g * _modulate.g, color.b * _modulate.b, color.a * _modulate.a};
    }
    const SDL_Color c = to_sdl(color);
    // An opaque fill lands the same blended or not; unblended, SDL fills whole rows at once.
    apply_blend(blend == BlendMode::alpha && c.a == 255 ? BlendMode::none : blend);
    SDL_SetRenderDrawColor(_core->handle, c.r, c.g, c.b, c.a);
    const SDL_FRect f{r.x, r.y, r.w, r.h};
    _target_drawn();
    SDL_RenderFillRectF(_core->handle, &f);
    // Other drawing counts on plain alpha blending being set, so it is restored here.
    apply_blend(BlendMode::alpha);
}

// The border lies inside the rectangle. The side strips stop short of the top and bottom ones, so
// a translucent colour is not laid twice in the corners: a 20 by 10 frame of width 2 has sides 2
// by 6.
void Renderer::draw_rect(const FRect& rect, Color color, float width) {
    fill_rect({rect.x, rect.y, rect.w, width}, color);
    fill_rect({rect.x, rect.y + rect.h - width, rect.w, width}, color);
    fill_rect({rect.x, rect.y + width, width, rect.h - 2 * width}, color);
    fill_rect({rect.x + rect.w - width, rect.y + width, width, rect.h - 2 * width}, color);
}

void Renderer::draw_line(Vec2 a, Vec2 b, Color color, float width, bool antialiased) {
    const Vec2 sa = _transform.apply(a);
    const Vec2 sb = _transform.apply(b);
    const Vec2 dir = normalized(sb - sa);
    float w = width * _transform.scale.y;
    // A line thinner than a pixel is drawn one pixel wide and fainter: 0.4 becomes width 1 at 40
    // percent of its alpha, which avoids gaps.
    if (w < 1.0f) {
        color.a *= std::max(w, 0.0f);
        w = 1.0f;
    }
    // Half the width to each side of the line. Two equal end points have no direction, so the quad
    // collapses and nothing shows.
    const Vec2 n = Vec2{-dir.y, dir.x} * (w / 2);
    const Vec2 quad[4] = {sa + n, sb + n, sb - n, sa - n};
    if (antialiased) {
        convex_aa(quad, color);
        return;
    }
    const Vertex v[4] = {{quad[0], color, {}}, {quad[1], color, {}}, {quad[2], color, {}}, {quad[3], color, {}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    submit(v, idx, nullptr, BlendMode::alpha);
}

// The outline is computed in pixels after the transform, with the radius scaled by the vertical
// scale alone, so the shape stays round even if the two scales differ.
void Renderer::fill_circle(Vec2 center, float radius, Color color, bool antialiased) {
    if (radius <= 0) {
        return;
    }
    const Vec2 c = _transform.apply(center);
    const float r = radius * _transform.scale.y;
    const int n = circle_segments(r);
    std::vector<Vec2> points(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        points[static_cast<std::size_t>(i)] = {c.x + std::cos(t) * r, c.y + std::sin(t) * r};
    }
    if (antialiased) {
        convex_aa(points, color);
        return;
    }
    std::vector<Vertex> v;
    std::vector<int> idx;
    // Vertex 0 is the centre and the rim follows from 1; the modulo joins the last rim point to
    // the first.
    v.push_back({c, color, {}});
    for (int i = 0; i < n; ++i) {
        v.push_back({points[static_cast<std::size_t>(i)], color, {}});
        idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
    }
    submit(v, idx, nullptr, BlendMode::alpha);
}

// Builds a band from an outer and an inner rim, half the width to each side of the radius. Angles
// are in radians. Widths below a pixel fade as in draw_line, but zero or less draws nothing.
void Renderer::draw_arc(Vec2 center, float radius, float start_angle, float end_angle, float width, Color color,
                        bool antialiased) {
    const Vec2 c = _transform.apply(center);
    const float r = radius * _transform.scale.y;
    float w = width * _transform.scale.y;
    if (w <= 0 || r <= 0) {
        return;
    }
    if (w < 1.0f) {
        color.a *= w;
        w = 1.0f;
    }
    const float sweep = end_angle - start_angle;
    // A sweep of a full turn, within a small tolerance, is closed: the last segment runs back to
    // the first points and no end is left open.
    const bool closed = std::abs(sweep) >= 2 * std::numbers::pi_v<float> - 1e-4f;
    const int full = circle_segments(r + w / 2);
    // The segment count is the arc's share of a full circle at the outer rim, rounded up, and at
    // least 2.
    const int n = std::max(2, static_cast<int>(std::ceil(full * std::abs(sweep) / (2 * std::numbers::pi_v<float>))));
    const int count = closed ? n : n + 1;
    std::vector<Vec2> outer;
    std::vector<Vec2> inner;
    for (int i = 0; i < count; ++i) {
        const float t = start_angle + sweep * static_cast<float>(i) / static_cast<float>(n);
        const Vec2 d{std::cos(t), std::sin(t)};
        outer.push_back(c + d * (r + w / 2));
        // A band wider than twice the radius would have a negative inner radius; it stops at the
        // centre.
        inner.push_back(c + d * std::max(r - w / 2, 0.0f));
    }
    const float fringe = antialiased ? 0.5f : 0.0f;
    std::vector<Vertex> v;
    std::vector<int> idx;
    const Color clear{color.r, color.g, color.b, 0};
    for (int i = 0; i < count; ++i) {
        const Vec2 d = normalized(outer[static_cast<std::size_t>(i)] - inner[static_cast<std::size_t>(i)]);
        const Vec2 o = outer[static_cast<std::size_t>(i)];
        const Vec2 in = inner[static_cast<std::size_t>(i)];
        // Four vertices per step, from outside in: faded, solid, solid, faded. The colour fades
        // over one pixel centred on each rim.
        v.push_back({o + d * fringe, clear, {}});
        v.push_back({o - d * fringe, color, {}});
        v.push_back({in + d * fringe, color, {}});
        v.push_back({in - d * fringe, clear, {}});
    }
    const int segs = closed ? count : count - 1;
    for (int i = 0; i < segs; ++i) {
        const int a = i * 4;
        const int b = ((i + 1) % count) * 4;
        // Strip 0 is the outer fade, 1 the body and 2 the inner fade. Without antialiasing only
        // the body is drawn, and the fringe is 0, so it reaches the true rims.
        for (int k = antialiased ? 0 : 1; k < (antialiased ? 3 : 2); ++k) {
            idx.insert(idx.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
        }
    }
    submit(v, idx, nullptr, BlendMode::alpha);
}

void Renderer::draw_ring(Vec2 center, float radius, float width, Color color, bool antialiased) {
    draw_arc(center, radius, 0, 2 * std::numbers::pi_v<float>, width, color, antialiased);
}

// Fewer than three points draw nothing. Only convex outlines get soft edges, because convex_aa
// fills with a fan; a dented one is cut into triangles and keeps hard edges even when antialiasing
// is asked for.
void Renderer::fill_polygon(std::span<const Vec2> points, Color color, bool antialiased) {
    if (points.size() < 3) {
        return;
    }
    std::vector<Vec2> screen(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        screen[i] = _transform.apply(points[i]);
    }
    if (antialiased && is_convex(screen)) {
        convex_aa(screen, color);
        return;
    }
    const std::vector<int> idx = triangulate(screen);
    std::vector<Vertex> v;
    v.reserve(screen.size());
    for (const Vec2 p : screen) {
        v.push_back({p, color, {}});
    }
    submit(v, idx, nullptr, BlendMode::alpha);
}

// Fills the space between two loops whose points correspond by index. Different counts, or fewer
// than three points, draw nothing.
void Renderer::fill_band(std::span<const Vec2> outer, std::span<const Vec2> inner, Color color, bool antialiased) {
    if (outer.size() < 3 || outer.size() != inner.size()) {
        return;
    }
    std::vector<Vec2> so(outer.size());
    std::vector<Vec2> si(inner.size());
    for (std::size_t i = 0; i < outer.size(); ++i) {
        so[i] = _transform.apply(outer[i]);
        si[i] = _transform.apply(inner[i]);
    }
    // Both sets of normals point outwards. That is why the inner loop's solid points are moved
    // along its normals and its faded points against them, into the hole.
    const std::vector<Vec2> no = loop_normals(so);
    const std::vector<Vec2> ni = loop_normals(si);
    const float fringe = antialiased ? 0.5f : 0.0f;
    const Color clear{color.r, color.g, color.b, 0};
    std::vector<Vertex> v;
    std::vector<int> idx;
    const int count = static_cast<int>(so.size());
    for (std::size_t i = 0; i < so.size(); ++i) {
        v.push_back({so[i] + no[i] * fringe, clear, {}});
        v.push_back({so[i] - no[i] * fringe, color, {}});
        v.push_back({si[i] + ni[i] * fringe, color, {}});
        v.push_back({si[i] - ni[i] * fringe, clear, {}});
    }
    for (int i = 0; i < count; ++i) {
        const int a = i * 4;
        const int b = ((i + 1) % count) * 4;
        for (int k = antialiased ? 0 : 1; k < (antialiased ? 3 : 2); ++k) {
            idx.insert(idx.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
        }
    }
    submit(v, idx, nullptr, BlendMode::alpha);
}

// Expects a convex outline in pixels. The solid fill ends half a pixel inside the edge and fades
// to clear half a pixel outside, so the true edge lies at half strength.
void Renderer::convex_aa(std::span<const Vec2> p, Color color) {
    if (p.size() < 3) {
        return;
    }
    const std::vector<Vec2> normals = loop_normals(p);
    const Color clear{color.r, color.g, color.b, 0};
    std::vector<Vertex> v;
    for (std::size_t i = 0; i < p.size(); ++i) {
        v.push_back({p[i] - normals[i] * 0.5f, color, {}});
        v.push_back({p[i] + normals[i] * 0.5f, clear, {}});
    }
    submit(v, soft_polygon_indices(static_cast<int>(p.size())), nullptr, BlendMode::alpha);
}

// Corner colours are blended across two triangles that share the diagonal from top left to bottom
// right.
void Renderer::draw_gradient_quad(const FRect& rect, Color top_left, Color top_right, Color bottom_right,
                                  Color bottom_left) {
    const FRect r = _transform.apply(rect);
    const Vertex v[4] = {{{r.x, r.y}, top_left, {}},
                         {{r.x + r.w, r.y}, top_right, {}},
                         {{r.x + r.w, r.y + r.h}, bottom_right, {}},
                         {{r.x, r.y + r.h}, bottom_left, {}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    submit(v, idx, nullptr, BlendMode::alpha);
}

void Renderer::draw_geometry(std::span<const Vertex> vertices, std::span<const int> indices, const Texture* texture,
                             BlendMode blend) {
    // The caller's vertices are copied, since submit expects positions in pixels and the originals
    // must stay as they are.
    std::vector<Vertex> screen(vertices.begin(), vertices.end());
    for (Vertex& v : screen) {
        v.position = _transform.apply(v.position);
    }
    submit(screen, indices, texture, blend);
}

// The shared exit for triangles: positions must already be in pixels, while the modulate colour is
// applied here. A caller that has multiplied it in must set it to white first, as the fractional
// path of draw_texture does.
void Renderer::submit(std::span<const Vertex> vertices, std::span<const int> indices, const Texture* texture,
                      BlendMode blend) {
    _settle_clear();
    if (vertices.empty() || indices.empty()) {
        return;
    }
    std::vector<SDL_Vertex> sdl(vertices.size());
    const float bias = _core->vertex_bias();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        sdl[i].position = SDL_FPoint{vertices[i].position.x + bias, vertices[i].position.y + bias};
        const Color c = vertices[i].color;
        sdl[i].color = to_sdl(Color{c.r * _modulate.r, c.g * _modulate.g, c.b * _modulate.b, c.a * _modulate.a});
        sdl[i].tex_coord = SDL_FPoint{vertices[i].uv.x, vertices[i].uv.y};
    }
    SDL_Texture* tex = texture != nullptr ? texture->handle(*this) : nullptr;
    // SDL takes the blend mode from the texture for textured triangles and from the renderer for
    // plain ones, so the matching one is set and afterwards restored.
    if (tex != nullptr) {
        SDL_SetTextureBlendMode(tex, to_sdl(blend));
    } else {
        apply_blend(blend);
    }
    _target_drawn();
    SDL_RenderGeometry(_core->handle, tex, sdl.data(), static_cast<int>(sdl.size()), indices.data(),
                       static_cast<int>(indices.size()));
    if (tex != nullptr) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    } else {
        apply_blend(BlendMode::alpha);
    }
}

namespace {

// One layer of a text picture: a white glyph mask in a colour, placed at an offset.
struct TextLayer {
    // Borrowed: the surfaces must outlive the composition. Positions are relative to the fill's
    // top left and may be negative.
    const SDL_Surface* mask;
    int x;
    int y;
    Color color;
};

// Composes the layers (first at the bottom) with straight-alpha "over" into one ARGB picture,
// so a line of text costs a single unmodulated copy per frame.
SDL_Surface* compose_text(const std::vector<TextLayer>& layers, int& origin_x, int& origin_y) {
    // The bounds start at the fill's origin and grow with each layer. A fill 40 wide with an edge
    // at -1 and a shadow at +2 spans -1..42, giving a picture 43 wide and an origin of -1. The
    // caller owns the returned surface; null means it could not be created.
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    for (const TextLayer& l : layers) {
        x0 = std::min(x0, l.x);
        y0 = std::min(y0, l.y);
        x1 = std::max(x1, l.x + l.mask->w);
        y1 = std::max(y1, l.y + l.mask->h);
    }
    const int w = x1 - x0;
    const int h = y1 - y0;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) {
        return nullptr;
    }
    std::vector<float> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0.0f);
    for (const TextLayer& l : layers) {
        const auto* base = static_cast<const std::uint8_t*>(l.mask->pixels);
        for (int y = 0; y < l.mask->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * l.mask->pitch);
            for (int x = 0; x < l.mask->w; ++x) {
                // Only the mask's alpha is read; the colour comes from the layer.
                const float a = static_cast<float>(row[x] >> 24) / 255.0f * l.color.a;
                if (a <= 0.0f) {
                    continue;
                }
                float* d = &rgba[(static_cast<std::size_t>(y + l.y - y0) * static_cast<std::size_t>(w) +
                                  static_cast<std::size_t>(x + l.x - x0)) * 4];
                // Half-covering ink over half-covering ink gives 0.5 + 0.5 * 0.5 = 0.75. The
                // colours are weighted by their share and divided by this alpha, which is above
                // zero because empty pixels were skipped.
                const float out_a = a + d[3] * (1 - a);
                for (int c = 0; c < 3; ++c) {
                    const float src = c == 0 ? l.color.r : c == 1 ? l.color.g : l.color.b;
                    d[c] = (src * a + d[c] * d[3] * (1 - a)) / out_a;
                }
                d[3] = out_a;
            }
        }
    }
    auto* dst = static_cast<std::uint8_t*>(out->pixels);
    const auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * out->pitch);
        for (int x = 0; x < w; ++x) {
            const float* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
            row[x] = (byte(p[3]) << 24) | (byte(p[0]) << 16) | (byte(p[1]) << 8) | byte(p[2]);
        }
    }
    // Tells the caller how far the picture's corner lies from the fill's, so the text itself stays
    // in place whatever surrounds it.
    origin_x = x0;
    origin_y = y0;
    return out;
}

}  // namespace

// Returns the line's advance in unscaled units, even when nothing is drawn, so layout does not
// depend on visibility. The first use of a text and style composes a picture; later frames draw it
// from the cache.
float Renderer::draw_text(const Font& font, std::string_view text, Vec2 position, const TextStyle& style) {
    if (text.empty() || !font.ok() || style.color.a <= 0.0f) {
        return font.text_width(text, style.size);
    }
    const float scale = _transform.scale.y;
    // Glyphs are rendered at their size on screen instead of being stretched, so scaled text stays
    // sharp.
    const int pixel_size = Font::clamp_size(static_cast<int>(std::lround(static_cast<float>(style.size) * scale)));
    // Half the outline size goes to each side: 4 at scale 1 gives a ring of 2 pixels. A visible
    // outline is at least one pixel.
    const int outline = style.outline_size > 0 && style.outline_color.a > 0
                            ? std::max(1, static_cast<int>(std::lround(style.outline_size * scale / 2.0f)))
                            : 0;
    const bool shadow = style.shadow_color.a > 0;
    const int sx = shadow ? static_cast<int>(std::floor(style.shadow_offset.x * scale)) : 0;
    const int sy = shadow ? static_cast<int>(std::floor(style.shadow_offset.y * scale)) : 0;
    // A logical pixel in whole pixels of what is drawn into.
    const int edge = style.edge_color.a > 0 ? std::max(1, static_cast<int>(std::lround(scale))) : 0;
    const auto pack = [](Color c) {
        const SDL_Color s8 = to_sdl(c);
        return (std::uint32_t{s8.r} << 24) | (std::uint32_t{s8.g} << 16) | (std::uint32_t{s8.b} << 8) | s8.a;
    };
    detail::TextCache::Key key{font.id(),
                               pixel_size,
                               pack(style.color),
                               outline,
                               outline > 0 ? pack(style.outline_color) : 0u,
                               sx,
                               sy,
                               shadow ? pack(style.shadow_color) : 0u,
                               edge,
                               edge > 0 ? pack(style.edge_color) : 0u,
                               std::string(text)};
    auto& entry = _text_cache->entries[key];
    entry.last_frame = _frames;
    if (!entry.texture) {
        const SurfacePtr fill = font.render_line(text, pixel_size, 0);
        if (!fill) {
            // The lookup has already added an empty entry. Removing it lets the next call try
            // again and keeps entries without a texture out of the cache.
            _text_cache->entries.erase(key);
            return font.text_width(text, style.size);
        }
        const SurfacePtr ring = outline > 0 ? font.render_line(text, pixel_size, outline) : nullptr;
        // Order matters, bottom first: shadow, outline, four copies of the fill shifted by the
        // edge width, then the fill on top.
        std::vector<TextLayer> layers;
        if (shadow) {
            layers.push_back({fill.get(), sx, sy, style.shadow_color});
        }
        if (ring) {
            layers.push_back({ring.get(), -outline, -outline, style.outline_color});
        }
        if (edge > 0) {
            for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
                layers.push_back({fill.get(), dx * edge, dy * edge, style.edge_color});
            }
        }
        layers.push_back({fill.get(), 0, 0, style.color});
        int ox = 0;
        int oy = 0;
        const SurfacePtr picture(compose_text(layers, ox, oy));
        if (!picture) {
            _text_cache->entries.erase(key);
            return font.text_width(text, style.size);
        }
        // Kept as pixels too, so the software road can mix the line in itself.
        Image image(picture->w, picture->h);
        SDL_ConvertPixels(picture->w, picture->h, SDL_PIXELFORMAT_ARGB8888, picture->pixels, picture->pitch,
                          SDL_PIXELFORMAT_RGBA32, image.bytes().data(), picture->w * 4);
        entry.texture = Texture::from_image(std::move(image));
        entry.offset = Vec2{static_cast<float>(ox), static_cast<float>(oy)};
        entry.advance = font.text_width(text, style.size);
    }
    // The position is floored to a whole pixel and the picture drawn at its own size, so the text
    // is not resampled.
    const Vec2 at = _transform.apply(position).floor() + entry.offset;
    const Transform2D saved = _transform;
    _transform = {};
    const float w = static_cast<float>(entry.texture->width());
    const float h = static_cast<float>(entry.texture->height());
    draw_texture(*entry.texture, {0, 0, w, h}, {at.x, at.y, w, h});
    _transform = saved;
    return entry.advance;
}

// Between begin_world and end_world the drawing is kept along with the transform and modulate of
// this moment; at other times it runs at once. Whatever the function captures must stay valid
// until end_world.
void Renderer::draw_over_world(std::function<void(Renderer&)> draw) {
    if (_collecting) {
        _waiting.push_back(WaitingDraw{_transform, _modulate, std::move(draw)});
        return;
    }
    draw(*this);
}

void Renderer::begin_world() {
    // Drawings left from a world that was not ended are dropped.
    _waiting.clear();
    _collecting = true;
}

void Renderer::end_world(const Transform2D& to_screen) {
    // Switched off before the loop, so a waiting drawing that calls draw_over_world itself draws
    // immediately instead of growing the list being walked.
    _collecting = false;
    const Transform2D saved = _transform;
    const Color saved_modulate = _modulate;
    for (WaitingDraw& w : _waiting) {
        // The recorded transform applies first and to_screen after it, which carries the drawing
        // from the world picture onto the screen.
        _transform = to_screen * w.transform;
        _modulate = w.modulate;
        w.draw(*this);
    }
    _waiting.clear();
    _transform = saved;
    _modulate = saved_modulate;
}

// Darkens the whole current picture by one colour factor per pixel, given as words with red, green
// and blue in the lower three bytes. The map must match the output size exactly; otherwise a
// message is printed and the picture stays as it was.
void Renderer::multiply_target(std::span<const std::uint32_t> factors, int width, int height) {
    _settle_clear();
    const Vec2 size = output_size();
    const int w = static_cast<int>(size.x);
    const int h = static_cast<int>(size.y);
    if (width != w || height != h || w <= 0 || h <= 0 ||
        factors.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        std::cerr << "renderer: a " << width << "x" << height << " light map for a " << w << "x" << h
                  << " picture; left out\n";
        return;
    }
    if (!_core->software || !_target) {
        // A drawing card multiplies for free.
        Image image(w, h);
        for (std::size_t i = 0; i < factors.size(); ++i) {
            const std::uint32_t k = factors[i];
            image.bytes()[i * 4] = static_cast<std::uint8_t>(k >> 16);
            image.bytes()[i * 4 + 1] = static_cast<std::uint8_t>(k >> 8);
            image.bytes()[i * 4 + 2] = static_cast<std::uint8_t>(k);
            image.bytes()[i * 4 + 3] = 255;
        }
        const auto texture = Texture::from_image(std::move(image));
        const Transform2D saved = _transform;
        const Color saved_modulate = _modulate;
        // The map covers the output pixel for pixel, so it must not be scaled or tinted by the
        // current state.
        _transform = {};
        _modulate = Color{1, 1, 1, 1};
        draw_texture(*texture, FRect{0, 0, size.x, size.y}, FRect{0, 0, size.x, size.y}, Color{1, 1, 1, 1}, 0.0f, false,
                     false, BlendMode::multiply);
        _transform = saved;
        _modulate = saved_modulate;
        return;
    }
    _scratch.resize(factors.size());
    SDL_RenderSetClipRect(_core->handle, nullptr);
    if (SDL_RenderReadPixels(_core->handle, nullptr, SDL_PIXELFORMAT_ARGB8888, _scratch.data(), w * 4) != 0) {
        std::cerr << "renderer: reading a picture to multiply failed: " << SDL_GetError() << '\n';
        apply_clip();
        return;
    }
    // Byte by byte over words of the same layout: plain enough to run wide. Alpha meets 255.
    auto* __restrict out = reinterpret_cast<std::uint8_t*>(_scratch.data());
    const auto* __restrict by = reinterpret_cast<const std::uint8_t*>(factors.data());
    const std::size_t bytes = _scratch.size() * 4;
    for (std::size_t j = 0; j < bytes; ++j) {
        // For 200 * 128 the sum is 25728, and (25728 + 100) >> 8 gives 100, the rounded value of
        // 100.39. A factor of 255 returns the byte unchanged.
        const unsigned v = out[j] * by[j] + 128u;  // x / 255, rounded
        out[j] = static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
    }
    if (SDL_UpdateTexture(_target->handle(*this), nullptr, _scratch.data(), w * 4) != 0) {
        std::cerr << "renderer: writing a multiplied picture back failed: " << SDL_GetError() << '\n';
    } else {
        // What was written is what a copy of the picture would read back, until it is drawn on.
        _target->_read_back.swap(_scratch);
        _target->_read_version = _target->_version;
    }
    apply_clip();
}

// Paints into a temporary target and returns the result as an ordinary texture with stored pixels,
// which the caching and software paths can use. Null is returned if the target cannot be made.
std::shared_ptr<Texture> Renderer::paint_picture(int width, int height, const std::function<void(Renderer&)>& paint) {
    const auto target = create_target(width, height);
    if (!target) {
        return nullptr;
    }
    // Saved here because push_target leaves the modulate colour alone; the painting must not take
    // on the caller's tint.
    const Color saved_modulate = _modulate;
    push_target(target);
    clear(Color{0, 0, 0, 0});
    _modulate = Color{1, 1, 1, 1};
    paint(*this);
    // Read before pop_target, since read_pixels reads whatever is currently drawn into.
    Image image = read_pixels();
    pop_target();
    _modulate = saved_modulate;
    // Blending into a clear picture leaves c = s * a >> 8 and an alpha of a * 255 >> 8, one
    // short of the drawn one: both are undone, so the copy mixes as the drawing did.
    for (std::size_t i = 0; i + 3 < image.bytes().size(); i += 4) {
        std::uint8_t* p = &image.bytes()[i];
        const unsigned kept = p[3];
        // Alpha 0 must stay clear instead of becoming 1, and 255 has no higher step.
        if (kept == 0 || kept == 255) {
            continue;
        }
        // White drawn at alpha 128 is read back as 127 in both colour and alpha. The alpha returns
        // to 128, and the colour becomes (127 * 256 + 64) / 128 = 254.
        const unsigned drawn = kept + 1;
        for (int c = 0; c < 3; ++c) {
            p[c] = static_cast<std::uint8_t>(std::min(255u, (p[c] * 256u + drawn / 2) / drawn));
        }
        p[3] = static_cast<std::uint8_t>(drawn);
    }
    return Texture::from_image(std::move(image));
}

// Copies the current target or frame as R, G, B, A bytes. A waiting clear is painted first, or its
// colour would be missing from the result. If SDL cannot read, a message is printed and the image
// is returned without the frame's pixels.
Image Renderer::read_pixels() {
    _settle_clear();
    const Vec2 size = output_size();
    Image image(static_cast<int>(size.x), static_cast<int>(size.y));
    if (image.empty()) {
        return image;
    }
    SDL_RenderSetClipRect(_core->handle, nullptr);
    if (SDL_RenderReadPixels(_core->handle, nullptr, SDL_PIXELFORMAT_RGBA32, image.bytes().data(),
                             image.width() * 4) != 0) {
        std::cerr << "renderer: reading the frame back failed: " << SDL_GetError() << '\n';
    }
    apply_clip();
    return image;
}

// Ends the frame: paints a clear still waiting, shows the picture and only then counts the frame.
// The caches are swept here, between frames, so no entry goes while a draw call is using it.
void Renderer::present() {
    _settle_clear();
    if (_core->software) {
        _core->show_frame();
    } else {
        SDL_RenderPresent(_core->handle);
    }
    ++_frames;
    _text_cache->evict(_frames);
    _text_cache->evict_patches(_frames);
}

}  // namespace quelmar
