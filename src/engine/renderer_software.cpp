#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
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

std::uint32_t blend_pixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    if (a == 0) {
        return d;
    }
    if (a == 255) {
        return s;
    }
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sc = (s >> shift) & 0xFFu;
        const std::uint32_t dc = (d >> shift) & 0xFFu;
        const std::uint32_t mixed = ((sc * (shift == 24 ? 255u : a)) >> 8) + ((dc * (255u - a)) >> 8);
        out |= std::min(mixed, 255u) << shift;
    }
    return out;
}

void blend_row(const std::uint32_t* src, std::uint32_t* dst, int count, bool rgba_source) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha_word = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i low_bytes = _mm_set1_epi16(0x00FF);
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i opaque = _mm_set1_epi32(255);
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
        const __m128i mixed = _mm_packus_epi16(lo, hi);
        const __m128i clear = _mm_cmpeq_epi32(a, zero);
        const __m128i full = _mm_cmpeq_epi32(a, opaque);
        const __m128i picked = _mm_or_si128(_mm_and_si128(full, s), _mm_andnot_si128(full, mixed));
        const __m128i out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, picked));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < count; ++i) {
        dst[i] = blend_pixel(rgba_source ? argb_of(src[i]) : src[i], dst[i]);
    }
}

}  // namespace

SDL_Surface* Renderer::_window_pixels() const {
    if (_target || _core->vertex_bias <= 0) {
        return nullptr;
    }
    SDL_Window* window = SDL_RenderGetWindow(_core->handle);
    SDL_Surface* screen = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (screen == nullptr || SDL_MUSTLOCK(screen) || screen->format->BytesPerPixel != 4 ||
        screen->format->Rmask != 0xFF0000u || screen->format->Gmask != 0xFF00u || screen->format->Bmask != 0xFFu) {
        return nullptr;
    }
    return screen;
}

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

bool Renderer::_blend_onto_window(const Texture& texture, const FRect& source, const FRect& d) {
    const Image& image = texture.image();
    const bool target = texture.is_render_target();
    if (_target || _core->vertex_bias <= 0 ||
        (!target && (image.empty() || image.width() != texture.width() || image.height() != texture.height())) ||
        d.w != source.w || d.h != source.h || d.x != std::floor(d.x) || d.y != std::floor(d.y) ||
        source.x != std::floor(source.x) || source.y != std::floor(source.y) || source.w != std::floor(source.w) ||
        source.h != std::floor(source.h) || source.x < 0 || source.y < 0 ||
        source.x + source.w > static_cast<float>(texture.width()) ||
        source.y + source.h > static_cast<float>(texture.height())) {
        return false;
    }
    // Uploaded all the same, as any drawn picture is (the memory watch counts it).
    SDL_Surface* screen = _window_pixels();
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
        blend_row(src, dst, x1 - x0, !target);
    }
    return true;
}


namespace {

// A picture whose every pixel names its own column (or row), to see where SDL puts them.
std::shared_ptr<Texture> index_picture(int width, int height, bool rows) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int v = rows ? y : x;
            image.set_pixel(x, y, Rgba8{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8), 0, 255});
        }
    }
    return Texture::from_image(std::move(image));
}

}  // namespace

bool Renderer::_stretch_onto_window(const Texture& texture, const FRect& source, const FRect& d) {
    const auto whole = [](float v) { return v == std::floor(v) && std::abs(v) < 65536.0f; };
    if (!texture.is_render_target() || !whole(source.x) || !whole(source.y) || !whole(source.w) ||
        !whole(source.h) || !whole(d.x) || !whole(d.y) || !whole(d.w) || !whole(d.h) || source.w <= 0 ||
        source.h <= 0 || d.w <= 0 || d.h <= 0 || texture.width() > 8192 || texture.height() > 8192) {
        return false;
    }
    SDL_Surface* screen = _window_pixels();
    SDL_Texture* sdl = texture.handle(*this);
    if (screen == nullptr || sdl == nullptr) {
        return false;
    }
    const SDL_Rect clip = _clips.empty() ? SDL_Rect{0, 0, screen->w, screen->h} : _clip_pixels();
    const SDL_Rect src{static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.w),
                       static_cast<int>(source.h)};
    const SDL_FRect dst{d.x, d.y, d.w, d.h};
    const std::array<int, 12> key{texture.width(), texture.height(), src.x, src.y, src.w, src.h,
                                  static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w),
                                  static_cast<int>(d.h), clip.x + clip.y * 65536, clip.w + clip.h * 65536};
    auto& maps = _core->stretch_maps;
    auto found = std::find_if(maps.begin(), maps.end(), [&](const auto& m) { return m.key == key; });
    SDL_RenderFlush(_core->handle);
    if (found == maps.end()) {
        // Ask SDL once: copy pictures of column and row numbers the same way and read back
        // what landed where. What they leave bare, or anything odd, keeps this copy with SDL.
        if (maps.size() >= 16) {
            maps.erase(maps.begin());
        }
        detail::RendererCore::StretchMap map;
        map.key = key;
        SDL_Rect area{0, 0, screen->w, screen->h};
        const SDL_Rect target_rect{static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w),
                                   static_cast<int>(d.h)};
        const bool any = SDL_IntersectRect(&area, &clip, &area) && SDL_IntersectRect(&area, &target_rect, &area);
        map.area = area;
        if (any) {
            const auto row_of = [&](int y) {
                return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(screen->pixels) +
                                                        static_cast<std::ptrdiff_t>(y) * screen->pitch);
            };
            std::vector<std::uint32_t> saved(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h));
            for (int y = 0; y < area.h; ++y) {
                std::copy_n(row_of(area.y + y) + area.x, area.w, saved.begin() + static_cast<std::ptrdiff_t>(y) * area.w);
            }
            map.usable = true;
            for (const bool rows : {false, true}) {
                constexpr std::uint32_t BARE = 0x00FFFFFFu;
                for (int y = 0; y < area.h; ++y) {
                    std::fill_n(row_of(area.y + y) + area.x, area.w, BARE);
                }
                const auto probe = index_picture(texture.width(), texture.height(), rows);
                SDL_Texture* probe_sdl = probe->handle(*this);
                if (probe_sdl == nullptr) {
                    map.usable = false;
                    break;
                }
                SDL_SetTextureBlendMode(probe_sdl, SDL_BLENDMODE_NONE);
                SDL_RenderCopyF(_core->handle, probe_sdl, &src, &dst);
                SDL_RenderFlush(_core->handle);
                std::vector<int>& out = rows ? map.ys : map.xs;
                out.assign(static_cast<std::size_t>(rows ? area.h : area.w), -1);
                const int limit = rows ? texture.height() : texture.width();
                for (int y = 0; y < area.h && map.usable; ++y) {
                    const std::uint32_t* line = row_of(area.y + y) + area.x;
                    for (int x = 0; x < area.w; ++x) {
                        const std::uint32_t v = line[x] & 0x00FFFFFFu;
                        const int index = static_cast<int>(((v >> 16) & 0xFF) | (v & 0xFF00));
                        if ((v & 0xFF) != 0 || index >= limit) {
                            map.usable = false;
                            break;
                        }
                        int& slot = out[static_cast<std::size_t>(rows ? y : x)];
                        if (slot >= 0 && slot != index) {
                            map.usable = false;
                            break;
                        }
                        slot = index;
                    }
                }
                if (!map.usable) {
                    break;
                }
            }
            for (int y = 0; y < area.h; ++y) {
                std::copy_n(saved.begin() + static_cast<std::ptrdiff_t>(y) * area.w, area.w, row_of(area.y + y) + area.x);
            }
        }
        maps.push_back(std::move(map));
        found = maps.end() - 1;
    }
    const auto& map = *found;
    if (!map.usable) {
        return false;
    }
    const SDL_Rect& area = map.area;
    if (area.w <= 0 || area.h <= 0) {
        return true;
    }
    // The target's pixels, read as they are (the same layout), then placed by the map.
    const int tw = texture.width();
    const std::uint32_t* pixels = _target_pixels(texture);
    if (pixels == nullptr) {
        return false;
    }
    auto* base = static_cast<std::uint8_t*>(screen->pixels);
    const std::uint32_t* previous = nullptr;
    int previous_row = -1;
    for (int y = 0; y < area.h; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(area.y + y) * screen->pitch) + area.x;
        const int sy = map.ys[static_cast<std::size_t>(y)];
        if (sy == previous_row && previous != nullptr) {
            std::copy_n(previous, area.w, line);
            continue;
        }
        const std::uint32_t* from = pixels + static_cast<std::size_t>(sy) * static_cast<std::size_t>(tw);
        for (int x = 0; x < area.w; ++x) {
            line[x] = from[map.xs[static_cast<std::size_t>(x)]];
        }
        previous = line;
        previous_row = sy;
    }
    return true;
}

}  // namespace quelmar
