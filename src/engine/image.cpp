/*
 * Implements pixel drawing on an in-memory RGBA image, its PNG reading and writing, and a writer
 * for WAV sound. Pixels sit in one byte vector, four bytes each, row after row without padding,
 * and the size of that vector must match the width and height. The copying, blending and scaling
 * methods go through the bounds-checked pixel accessors, while filling, bounds search and PNG
 * transfer work on the bytes directly. Both file writers build the whole file in memory before
 * handing it to write_file_atomic, and report failure as text.
 */
#include "engine/image.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/files.hpp"

namespace quelmar {

// Negative sizes become 0. The pixel count uses the clamped members, which works because _width
// and _height are declared before _pixels and so are initialised first.
Image::Image(int width, int height, Rgba8 fill_colour)
    : _width(std::max(width, 0)), _height(std::max(height, 0)),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4) {
    fill(fill_colour);
}

Rgba8 Image::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return {};
    }
    // Widening y first makes the whole product std::size_t, so a large image does not overflow
    // int. In an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::size_t i = (static_cast<std::size_t>(y) * _width + x) * 4;
    return Rgba8{_pixels[i], _pixels[i + 1], _pixels[i + 2], _pixels[i + 3]};
}

void Image::set_pixel(int x, int y, Rgba8 c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return;
    }
    const std::size_t i = (static_cast<std::size_t>(y) * _width + x) * 4;
    _pixels[i] = c.r;
    _pixels[i + 1] = c.g;
    _pixels[i + 2] = c.b;
    _pixels[i + 3] = c.a;
}

void Image::fill(Rgba8 c) {
    for (std::size_t i = 0; i < _pixels.size(); i += 4) {
        _pixels[i] = c.r;
        _pixels[i + 1] = c.g;
        _pixels[i + 2] = c.b;
        _pixels[i + 3] = c.a;
    }
}

// A zero or negative width or height draws nothing, and set_pixel drops the parts that lie off the
// image.
void Image::fill_rect(const IntRect& rect, Rgba8 c) {
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        for (int x = rect.x; x < rect.x + rect.w; ++x) {
            set_pixel(x, y, c);
        }
    }
}

void Image::blit(const Image& source, const IntRect& region_rect, int x, int y) {
    for (int sy = 0; sy < region_rect.h; ++sy) {
        for (int sx = 0; sx < region_rect.w; ++sx) {
            const int px = region_rect.x + sx;
            const int py = region_rect.y + sy;
            // Skipping leaves the destination as it was. Without this test get_pixel would return
            // transparent black, and set_pixel would erase what is there.
            if (px < 0 || py < 0 || px >= source._width || py >= source._height) {
                continue;
            }
            set_pixel(x + sx, y + sy, source.get_pixel(px, py));
        }
    }
}

// Colours are stored without being multiplied by alpha, so the mix weights them by alpha and
// divides by the combined alpha. Red 255 at alpha 128 over opaque black gives da = 127, out_a =
// 255 and red (255 * 128 + 127) / 255 = 128. Leaving early on alpha 0 also keeps out_a above zero
// for that division.
void Image::blend_pixel(int x, int y, Rgba8 src) {
    if (src.a == 0 || x < 0 || y < 0 || x >= _width || y >= _height) {
        return;
    }
    if (src.a == 255) {
        set_pixel(x, y, src);
        return;
    }
    const Rgba8 dst = get_pixel(x, y);
    const int sa = src.a;
    const int da = dst.a * (255 - sa) / 255;
    const int out_a = sa + da;
    auto mix = [&](int s, int d) { return static_cast<std::uint8_t>((s * sa + d * da + out_a / 2) / out_a); };
    set_pixel(x, y, Rgba8{mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), static_cast<std::uint8_t>(out_a)});
}

// Needs no test of the source bounds: pixels outside it read as alpha 0, which blend_pixel
// ignores.
void Image::blend(const Image& source, const IntRect& region_rect, int x, int y) {
    for (int sy = 0; sy < region_rect.h; ++sy) {
        for (int sx = 0; sx < region_rect.w; ++sx) {
            blend_pixel(x + sx, y + sy, source.get_pixel(region_rect.x + sx, region_rect.y + sy));
        }
    }
}

// The result has the size of rect even where rect reaches past this image; those parts keep the
// transparent black the constructor filled in.
Image Image::region(const IntRect& rect) const {
    Image out(rect.w, rect.h);
    out.blit(*this, rect, 0, 0);
    return out;
}

IntRect Image::visible_bounds() const {
    // The starting values lie beyond the opposite edges, so the first visible pixel replaces all
    // four. A max_x still at -1 afterwards means that none was found.
    int min_x = _width, min_y = _height, max_x = -1, max_y = -1;
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            if (_pixels[(static_cast<std::size_t>(y) * _width + x) * 4 + 3] > 0) {
                min_x = std::min(min_x, x);
                min_y = std::min(min_y, y);
                max_x = std::max(max_x, x);
                max_y = std::max(max_y, y);
            }
        }
    }
    if (max_x < 0) {
        return {};
    }
    // Both ends are inclusive, hence the + 1: columns 3 to 5 make a width of 3.
    return IntRect{min_x, min_y, max_x - min_x + 1, max_y - min_y + 1};
}

Image Image::scaled_nearest(int width, int height) const {
    Image out(width, height);
    if (empty() || out.empty()) {
        return out;
    }
    for (int y = 0; y < out._height; ++y) {
        // Rounding down keeps sy below _height. Going from 2 rows to 4 picks rows 0, 0, 1, 1, and
        // from 4 to 2 picks 0 and 2. The product is 64-bit because it can exceed int.
        const int sy = static_cast<int>(static_cast<std::int64_t>(y) * _height / out._height);
        for (int x = 0; x < out._width; ++x) {
            const int sx = static_cast<int>(static_cast<std::int64_t>(x) * _width / out._width);
            out.set_pixel(x, y, get_pixel(sx, sy));
        }
    }
    return out;
}

namespace {
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
}

std::optional<Image> Image::load_png(const std::filesystem::path& path, std::string* error) {
    // The library readies its PNG reader once, before threads may read side by side.
    static const int ready = IMG_Init(IMG_INIT_PNG);
    (void)ready;
    SurfacePtr loaded(IMG_Load(path.c_str()), SDL_FreeSurface);
    if (!loaded) {
        if (error != nullptr) {
            *error = "cannot read image " + path.string() + ": " + IMG_GetError();
        }
        return std::nullopt;
    }
    // PNG files decode to various layouts, so everything is brought to the one four-byte layout
    // that save_png also uses.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ABGR8888, 0), SDL_FreeSurface);
    if (!rgba) {
        if (error != nullptr) {
            *error = "cannot convert image " + path.string() + ": " + SDL_GetError();
        }
        return std::nullopt;
    }
    Image out(rgba->w, rgba->h);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    // Copied row by row because pitch, the surface's bytes per row, may include padding that
    // _pixels does not have.
    for (int y = 0; y < rgba->h; ++y) {
        std::copy_n(src + static_cast<std::size_t>(y) * rgba->pitch, static_cast<std::size_t>(rgba->w) * 4,
                    out._pixels.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    return out;
}

// The SDL surface borrows _pixels instead of copying them, so it must not outlive this call. The
// const_cast is only there to fit SDL's signature; encoding reads the pixels.
std::string Image::save_png(const std::filesystem::path& path) const {
    if (empty()) {
        return "cannot write image " + path.string() + ": the image is empty";
    }
    // ABGR8888 is R, G, B, A in memory on little-endian machines, our byte order.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(_pixels.data()), _width, _height,
                                                          32, _width * 4, SDL_PIXELFORMAT_ABGR8888),
                       SDL_FreeSurface);
    if (!surface) {
        return "cannot write image " + path.string() + ": " + SDL_GetError();
    }
    // Encoded in memory, then written whole like every other file. Deflate never grows data by
    // more than a small fraction, so the raw size plus a margin always holds the PNG.
    const std::size_t raw = _pixels.size() + static_cast<std::size_t>(_height);
    // The height is part of raw because PNG puts a filter byte before each row. For 100 by 100
    // pixels, raw is 40100 and the buffer 40100 + 626 + 4096 = 44822 bytes.
    std::vector<std::uint8_t> encoded(raw + raw / 64 + 4096);
    const auto stream = SDL_RWFromMem(encoded.data(), static_cast<int>(encoded.size()));
    // The last argument 0 leaves the stream open, so its position can still be read; both outcomes
    // then close it here.
    if (stream == nullptr || IMG_SavePNG_RW(surface.get(), stream, 0) != 0) {
        if (stream != nullptr) {
            SDL_RWclose(stream);
        }
        return "cannot encode image " + path.string() + ": " + IMG_GetError();
    }
    // The position after encoding is the length of the PNG. Only that many bytes are written out,
    // not the whole buffer.
    const auto size = static_cast<std::size_t>(SDL_RWtell(stream));
    SDL_RWclose(stream);
    if (std::string error = write_file_atomic(path, std::string_view(reinterpret_cast<const char*>(encoded.data()), size));
        !error.empty()) {
        return "cannot write image: " + error;
    }
    return "";
}

// Puts a 44-byte header before the samples. The lambdas emit the low byte first by shifting, so
// the file is little-endian whatever the machine's own order.
std::string write_wav_mono16(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
                             int sample_rate) {
    std::string out;
    auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out += static_cast<char>((v >> (8 * i)) & 0xFFu);
        }
    };
    auto u16 = [&out](std::uint16_t v) {
        out += static_cast<char>(v & 0xFFu);
        out += static_cast<char>(v >> 8u);
    };
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out += "RIFF";
    // This size leaves out the first 8 bytes of the file: 36 remaining header bytes plus the data.
    // Three samples give 6 data bytes, a value of 42 and a file of 50 bytes.
    u32(36 + data_bytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(sample_rate));
    // Bytes per second, then bytes per sample frame and bits per sample; all three follow from
    // 16-bit mono and must change together.
    u32(static_cast<std::uint32_t>(sample_rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(data_bytes);
    for (const std::int16_t s : samples) {
        u16(static_cast<std::uint16_t>(s));
    }
    return write_file_atomic(path, out);
}

}  // namespace quelmar
