#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <iostream>
#include <vector>

#include "engine/renderer.hpp"
#include "engine/renderer_core.hpp"

// The software renderer's own roads onto the window: blended copies mixed here four pixels at
// a time, and scaled opaque copies placed pixel by pixel as SDL would place them.
namespace quelmar {

namespace {

// SDL's software blitter mixes a straight-alpha picture into a target as
// c = (s * a >> 8) + (d * (255 - a) >> 8) per colour and (a * 255 >> 8) + (d * (255 - a) >> 8)
// for alpha, copying opaque pixels and skipping clear ones. The same sums here, so a frame
// looks the same whichever road a copy takes. Pictures made from images hold RGBA bytes, render
// targets and the window ARGB words.
std::uint32_t argb_of(std::uint32_t rgba) {
    return (rgba & 0xFF00FF00u) | ((rgba & 0xFFu) << 16) | ((rgba >> 16) & 0xFFu);
}

// One pixel mixed channel by channel; clear source pixels keep the frame's, opaque ones are copied.
template <typename Mix>
std::uint32_t mixed_pixel(std::uint32_t s, std::uint32_t d, Mix mix) {
    const std::uint32_t a = s >> 24;
    if (a == 0) {
        return d;
    }
    if (a == 255) {
        return s;
    }
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= std::min(mix((s >> shift) & 0xFFu, (d >> shift) & 0xFFu, a, shift == 24), 255u) << shift;
    }
    return out;
}

std::uint32_t blend_pixel(std::uint32_t s, std::uint32_t d) {
    return mixed_pixel(s, d, [](std::uint32_t sc, std::uint32_t dc, std::uint32_t a, bool alpha) {
        return ((sc * (alpha ? 255u : a)) >> 8) + ((dc * (255u - a)) >> 8);
    });
}

#if defined(__SSE2__)
// Four pixels: clear source pixels keep the frame's, opaque ones are copied, the rest take the mix.
__m128i by_alpha(__m128i a, __m128i s, __m128i d, __m128i mixed) {
    const __m128i clear = _mm_cmpeq_epi32(a, _mm_setzero_si128());
    const __m128i full = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
    const __m128i picked = _mm_or_si128(_mm_and_si128(full, s), _mm_andnot_si128(full, mixed));
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, picked));
}
#endif

void blend_row(const std::uint32_t* src, std::uint32_t* dst, int count, bool rgba_source) {
    int i = 0;
#if defined(__SSE2__)
    // Words are read as bytes B, G, R, A from the lowest address up.
    static_assert(std::endian::native == std::endian::little, "the SSE2 mixing reads ARGB words as little-endian bytes");
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha_word = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i low_bytes = _mm_set1_epi16(0x00FF);
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i byte = _mm_set1_epi32(0xFF);
    for (; i + 4 <= count; i += 4) {
        const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i s =
            rgba_source ? _mm_or_si128(_mm_and_si128(loaded, keep),
                                       _mm_or_si128(_mm_slli_epi32(_mm_and_si128(loaded, byte), 16),
                                                    _mm_and_si128(_mm_srli_epi32(loaded, 16), byte)))
                        : loaded;
        const __m128i a = _mm_srli_epi32(s, 24);
        // Each pixel's alpha in all four of its 16-bit channels.
        const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        const auto mix = [&](__m128i sw, __m128i dw, __m128i aw) {
            const __m128i ms = _mm_or_si128(aw, alpha_word);
            const __m128i md = _mm_xor_si128(aw, low_bytes);
            return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sw, ms), 8),
                                 _mm_srli_epi16(_mm_mullo_epi16(dw, md), 8));
        };
        const __m128i lo = mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(a2, a2));
        const __m128i hi = mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(a2, a2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), by_alpha(a, s, d, _mm_packus_epi16(lo, hi)));
    }
#endif
    for (; i < count; ++i) {
        dst[i] = blend_pixel(rgba_source ? argb_of(src[i]) : src[i], dst[i]);
    }
}

// At an opacity SDL takes another road: a = a * m / 255, then c = s * a / 255 + d * (255 - a) / 255
// (its generic blitter with the alpha modulated). The same sums here.
void faded_row(const std::uint32_t* src, std::uint32_t* dst, int count, bool rgba_source, std::uint32_t opacity) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t s = rgba_source ? argb_of(src[i]) : src[i];
        const std::uint32_t a = ((s >> 24) * opacity) / 255;
        if (a == 0) {
            continue;
        }
        const std::uint32_t d = dst[i];
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t sc = shift == 24 ? a : a < 255 ? (((s >> shift) & 0xFFu) * a) / 255 : (s >> shift) & 0xFFu;
            out |= (sc + ((255 - a) * ((d >> shift) & 0xFFu)) / 255) << shift;
        }
        dst[i] = out;
    }
}

// A picture of blended drawings holds each colour already multiplied by its alpha, and an alpha
// one short of the drawn one (SDL's a * 255 >> 8): c = s + (d * (254 - a) >> 8) lays it down as
// the drawings would have been laid one by one, to a level or two where several overlap. Clear
// pixels leave the frame alone, opaque ones are copied.
std::uint32_t premultiplied_pixel(std::uint32_t s, std::uint32_t d) {
    return mixed_pixel(s, d, [](std::uint32_t sc, std::uint32_t dc, std::uint32_t a, bool) {
        return sc + ((dc * (254u - a)) >> 8);
    });
}

// The same at an opacity (a fading picture): colours and alpha scaled by it first.
std::uint32_t faded(std::uint32_t s, std::uint32_t opacity) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= ((((s >> shift) & 0xFFu) * opacity) >> 8) << shift;
    }
    return out;
}

void premultiplied_row(const std::uint32_t* src, std::uint32_t* dst, int count, std::uint32_t opacity) {
    int i = 0;
    if (opacity < 255) {
        for (; i < count; ++i) {
            dst[i] = premultiplied_pixel(faded(src[i], opacity), dst[i]);
        }
        return;
    }
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep_of = _mm_set1_epi16(254);
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i a = _mm_srli_epi32(s, 24);
        const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        const auto mix = [&](__m128i sw, __m128i dw, __m128i aw) {
            return _mm_add_epi16(sw, _mm_srli_epi16(_mm_mullo_epi16(dw, _mm_sub_epi16(keep_of, aw)), 8));
        };
        const __m128i lo = mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(a2, a2));
        const __m128i hi = mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(a2, a2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), by_alpha(a, s, d, _mm_packus_epi16(lo, hi)));
    }
#endif
    for (; i < count; ++i) {
        dst[i] = premultiplied_pixel(src[i], dst[i]);
    }
}

// Where SDL's nearest scaled copy takes its pixels along one axis: it cuts the destination to
// the clip in floating point, moving the source's ends by the scale and rounding both, then
// walks the source in 16.16 steps from half a step in. `at` gets the source index of every
// destination pixel from `first` on; false when nothing is drawn.
bool scaled_axis(int src, int src_len, int picture_len, int dst, int dst_len, int clip, int clip_len,
                 bool through_picture, int& first, std::vector<int>& at) {
    int fs = src;
    int fs_len = src_len;
    int fd = dst;
    int fd_len = dst_len;
    if (!through_picture) {
        // SDL_BlitScaled straight into the frame.
        const double scale = static_cast<double>(dst_len) / src_len;
        double s0 = src;
        double s1 = static_cast<double>(src) + src_len;
        double d0 = static_cast<double>(dst) - clip;
        double d1 = static_cast<double>(dst) + dst_len - clip;
        if (d0 < 0) {
            s0 -= d0 / scale;
            d0 = 0;
        }
        if (d1 > clip_len) {
            s1 -= (d1 - clip_len) / scale;
            d1 = clip_len;
        }
        fs = static_cast<int>(std::round(s0));
        fs_len = static_cast<int>(std::round(s1 - s0));
        fd = static_cast<int>(std::round(d0 + clip));
        fd_len = static_cast<int>(std::round(d1 - d0));
        // Rounding may reach a pixel past either; both are cut again before the walk.
        const int s_end = std::min(fs + fs_len, picture_len);
        fs = std::max(fs, 0);
        fs_len = s_end - fs;
        const int d_end = std::min(fd + fd_len, clip + clip_len);
        fd = std::max(fd, clip);
        fd_len = d_end - fd;
    }
    if (fs_len <= 0 || fd_len <= 0) {
        return false;
    }
    // Scaled whole into a picture of the destination's size, which is then copied clipped.
    const int lo = std::max(fd, clip);
    const int hi = std::min(fd + fd_len, clip + clip_len);
    if (lo >= hi) {
        return false;
    }
    const std::int64_t step = (static_cast<std::int64_t>(fs_len) << 16) / fd_len;
    first = lo;
    at.resize(static_cast<std::size_t>(hi - lo));
    for (int i = lo; i < hi; ++i) {
        at[static_cast<std::size_t>(i - lo)] = fs + static_cast<int>((step / 2 + (i - fd) * step) >> 16);
    }
    return true;
}

}  // namespace

// ---- The software frame

bool detail::RendererCore::open_frame() {
    // The window's surface is drawn into by us alone: no renderer is made for the window.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (shown == nullptr) {
        std::cerr << "renderer: the window has no surface to draw into: " << SDL_GetError() << '\n';
        return false;
    }
    const bool same_layout = !SDL_MUSTLOCK(shown) && shown->format->BytesPerPixel == 4 &&
                             shown->format->Rmask == 0xFF0000u && shown->format->Gmask == 0xFF00u &&
                             shown->format->Bmask == 0xFFu;
    own_frame = !same_layout;
    frame = same_layout ? shown : SDL_CreateRGBSurfaceWithFormat(0, shown->w, shown->h, 32, SDL_PIXELFORMAT_RGB888);
    if (frame == nullptr) {
        std::cerr << "renderer: cannot make a " << shown->w << "x" << shown->h << " frame: " << SDL_GetError() << '\n';
        return false;
    }
    handle = SDL_CreateSoftwareRenderer(frame);
    if (handle == nullptr) {
        std::cerr << "renderer: SDL_CreateSoftwareRenderer failed: " << SDL_GetError() << '\n';
        _close_frame();
        return false;
    }
    return true;
}

void detail::RendererCore::_close_frame() {
    if (own_frame && frame != nullptr) {
        SDL_FreeSurface(frame);
    }
    frame = nullptr;
}

bool detail::RendererCore::fit_window() {
    int w = 0;
    int h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    if (frame == nullptr || (frame->w == w && frame->h == h) || w <= 0 || h <= 0) {
        return true;
    }
    // The targets' pixels, read while their renderer still stands.
    struct Moving {
        std::shared_ptr<GpuTexture> gpu;
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
    };
    std::vector<Moving> moving;
    for (const auto& weak : textures) {
        const auto gpu = weak.lock();
        if (!gpu || gpu->handle == nullptr) {
            continue;
        }
        if (gpu->target) {
            Moving m{gpu, 0, 0, {}};
            SDL_QueryTexture(gpu->handle, nullptr, nullptr, &m.width, &m.height);
            m.pixels.resize(static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height));
            SDL_SetRenderTarget(handle, gpu->handle);
            SDL_RenderReadPixels(handle, nullptr, SDL_PIXELFORMAT_ARGB8888, m.pixels.data(), m.width * 4);
            moving.push_back(std::move(m));
        }
        gpu->release();
    }
    SDL_SetRenderTarget(handle, nullptr);
    SDL_DestroyRenderer(handle);
    handle = nullptr;
    // Only now may the window make its new surface: the old one was the renderer's.
    _close_frame();
    textures.clear();
    if (!open_frame()) {
        return false;
    }
    for (Moving& m : moving) {
        SDL_Texture* sdl =
            SDL_CreateTexture(handle, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, m.width, m.height);
        if (sdl == nullptr) {
            continue;
        }
        SDL_UpdateTexture(sdl, nullptr, m.pixels.data(), m.width * 4);
        SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(sdl, SDL_ScaleModeNearest);
        m.gpu->handle = sdl;
        live_texture_bytes += m.gpu->bytes;
        textures.push_back(m.gpu);
    }
    return true;
}

void detail::RendererCore::show_frame() {
    if (frame == nullptr) {
        return;
    }
    SDL_RenderFlush(handle);
    if (own_frame) {
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        if (shown == nullptr || shown->w != frame->w || shown->h != frame->h) {
            return;
        }
        SDL_BlitSurface(frame, nullptr, shown, nullptr);
    }
    // Fails only while a new size waits for fit_window; the next frame shows.
    SDL_UpdateWindowSurface(window);
}

SDL_Surface* Renderer::_frame_pixels() const { return _target || !_core->software ? nullptr : _core->frame; }

const std::uint32_t* Renderer::_target_pixels(const Texture& texture) {
    if (texture._read_version == texture._version && !texture._read_back.empty()) {
        return texture._read_back.data();
    }
    SDL_Texture* sdl = texture.handle(*this);
    if (sdl == nullptr) {
        return nullptr;
    }
    texture._read_back.resize(static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()));
    SDL_SetRenderTarget(_core->handle, sdl);
    const int read = SDL_RenderReadPixels(_core->handle, nullptr, SDL_PIXELFORMAT_ARGB8888, texture._read_back.data(),
                                          texture.width() * 4);
    SDL_SetRenderTarget(_core->handle, nullptr);
    apply_clip();
    if (read != 0) {
        std::cerr << "renderer: reading a " << texture.width() << "x" << texture.height()
                  << " picture back failed: " << SDL_GetError() << "; copied by SDL\n";
        texture._read_back.clear();
        return nullptr;
    }
    texture._read_version = texture._version;
    return texture._read_back.data();
}

bool Renderer::_blend_onto_frame(const Texture& texture, const FRect& source, const FRect& d, bool premultiplied,
                                 std::uint8_t opacity) {
    const Image& image = texture.image();
    const bool target = texture.is_render_target();
    if (_target || !_core->software || (premultiplied && !target) ||
        (!target && (image.empty() || image.width() != texture.width() || image.height() != texture.height())) ||
        d.w != source.w || d.h != source.h || d.x != std::floor(d.x) || d.y != std::floor(d.y) ||
        source.x != std::floor(source.x) || source.y != std::floor(source.y) || source.w != std::floor(source.w) ||
        source.h != std::floor(source.h) || source.x < 0 || source.y < 0 ||
        source.x + source.w > static_cast<float>(texture.width()) ||
        source.y + source.h > static_cast<float>(texture.height())) {
        return false;
    }
    // Uploaded all the same, as any drawn picture is (the memory watch counts it).
    SDL_Surface* screen = _frame_pixels();
    if (screen == nullptr || texture.handle(*this) == nullptr) {
        return false;
    }
    SDL_RenderFlush(_core->handle);
    const std::uint32_t* pixels =
        target ? _target_pixels(texture) : reinterpret_cast<const std::uint32_t*>(image.bytes().data());
    if (pixels == nullptr) {
        return false;
    }
    SDL_Rect area{0, 0, screen->w, screen->h};
    if (!_clips.empty()) {
        const SDL_Rect clip = _clip_pixels();
        if (!SDL_IntersectRect(&area, &clip, &area)) {
            return true;
        }
    }
    const int x0 = std::max(static_cast<int>(d.x), area.x);
    const int y0 = std::max(static_cast<int>(d.y), area.y);
    const int x1 = std::min(static_cast<int>(d.x + d.w), area.x + area.w);
    const int y1 = std::min(static_cast<int>(d.y + d.h), area.y + area.h);
    if (x0 >= x1 || y0 >= y1) {
        return true;
    }
    const int sx = static_cast<int>(source.x) + x0 - static_cast<int>(d.x);
    const int sy = static_cast<int>(source.y) + y0 - static_cast<int>(d.y);
    auto* out = static_cast<std::uint8_t*>(screen->pixels);
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* src = pixels +
                                   static_cast<std::size_t>(sy + y - y0) * static_cast<std::size_t>(texture.width()) +
                                   static_cast<std::size_t>(sx);
        auto* dst = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * screen->pitch) + x0;
        if (premultiplied) {
            premultiplied_row(src, dst, x1 - x0, opacity);
        } else if (opacity < 255) {
            faded_row(src, dst, x1 - x0, !target, opacity);
        } else {
            blend_row(src, dst, x1 - x0, !target);
        }
    }
    return true;
}


bool Renderer::_stretch_onto_frame(const Texture& texture, const FRect& source, const FRect& d) {
    const auto whole = [](float v) { return v == std::floor(v) && std::abs(v) < 65536.0f; };
    if (!texture.is_render_target() || !whole(source.x) || !whole(source.y) || !whole(source.w) ||
        !whole(source.h) || !whole(d.x) || !whole(d.y) || !whole(d.w) || !whole(d.h) || source.w <= 0 ||
        source.h <= 0 || d.w <= 0 || d.h <= 0 || source.x < 0 || source.y < 0 ||
        source.x + source.w > static_cast<float>(texture.width()) ||
        source.y + source.h > static_cast<float>(texture.height())) {
        return false;
    }
    SDL_Surface* screen = _frame_pixels();
    if (screen == nullptr || texture.handle(*this) == nullptr) {
        return false;
    }
    SDL_Rect clip{0, 0, screen->w, screen->h};
    if (!_clips.empty()) {
        const SDL_Rect cut = _clip_pixels();
        if (!SDL_IntersectRect(&clip, &cut, &clip)) {
            return true;
        }
    }
    const SDL_Rect src{static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.w),
                       static_cast<int>(source.h)};
    const SDL_Rect dst{static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w), static_cast<int>(d.h)};
    // A copy reaching past the frame is scaled whole into a picture first, then copied clipped.
    const bool through_picture = dst.x < 0 || dst.y < 0 || dst.x + dst.w > screen->w || dst.y + dst.h > screen->h;
    int x0 = 0;
    int y0 = 0;
    std::vector<int>& xs = _stretch_columns;
    std::vector<int>& ys = _stretch_rows;
    if (!scaled_axis(src.x, src.w, texture.width(), dst.x, dst.w, clip.x, clip.w, through_picture, x0, xs) ||
        !scaled_axis(src.y, src.h, texture.height(), dst.y, dst.h, clip.y, clip.h, through_picture, y0, ys)) {
        return true;
    }
    const std::uint32_t* pixels = _target_pixels(texture);
    if (pixels == nullptr) {
        return false;
    }
    SDL_RenderFlush(_core->handle);
    const auto tw = static_cast<std::size_t>(texture.width());
    auto* base = static_cast<std::uint8_t*>(screen->pixels);
    if (src.w == dst.w && src.h == dst.h) {
        // Not scaled: whole rows.
        for (std::size_t y = 0; y < ys.size(); ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y0 + static_cast<int>(y)) *
                                                                     screen->pitch) + x0;
            std::copy_n(pixels + static_cast<std::size_t>(ys[y]) * tw + static_cast<std::size_t>(xs.front()), xs.size(),
                        line);
        }
        return true;
    }
    const std::uint32_t* previous = nullptr;
    int previous_row = -1;
    for (std::size_t y = 0; y < ys.size(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y0 + static_cast<int>(y)) *
                                                                 screen->pitch) + x0;
        const int sy = ys[y];
        if (sy == previous_row) {
            std::copy_n(previous, xs.size(), line);
            continue;
        }
        const std::uint32_t* from = pixels + static_cast<std::size_t>(sy) * tw;
        for (std::size_t x = 0; x < xs.size(); ++x) {
            line[x] = from[xs[x]];
        }
        previous = line;
        previous_row = sy;
    }
    return true;
}

}  // namespace quelmar
