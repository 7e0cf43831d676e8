#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quelmar {

struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    bool operator==(const Rgba8&) const = default;
};

struct IntRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const IntRect&) const = default;
};

// An RGBA8 picture in memory, rows top to bottom. Reads outside it give transparent black and
// writes outside it are ignored, so drawing code never has to clip by hand.
class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba8 fill = {});

    int width() const { return _width; }
    int height() const { return _height; }
    bool empty() const { return _width <= 0 || _height <= 0; }
    const std::vector<std::uint8_t>& bytes() const { return _pixels; }
    std::vector<std::uint8_t>& bytes() { return _pixels; }

    Rgba8 get_pixel(int x, int y) const;
    void set_pixel(int x, int y, Rgba8 colour);
    void fill(Rgba8 colour);
    void fill_rect(const IntRect& rect, Rgba8 colour);

    // Copies the region of `source` to (x, y), replacing what is there.
    void blit(const Image& source, const IntRect& region, int x, int y);
    // Draws the region of `source` at (x, y) over this image with alpha ("over").
    void blend(const Image& source, const IntRect& region, int x, int y);
    // Draws one colour over a pixel with alpha.
    void blend_pixel(int x, int y, Rgba8 colour);

    Image region(const IntRect& rect) const;
    // The smallest rectangle holding every pixel with alpha > 0; empty for an empty image.
    IntRect visible_bounds() const;
    Image cropped_to_visible() const { return region(visible_bounds()); }
    Image scaled_nearest(int width, int height) const;

    // PNG through SDL2_image (no window needed). "" on success, else what failed.
    [[nodiscard]] static std::optional<Image> load_png(const std::filesystem::path& path, std::string* error = nullptr);
    // Written whole (write_file_atomic).
    [[nodiscard]] std::string save_png(const std::filesystem::path& path) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};

// A 16-bit mono PCM WAV file, written whole. "" on success, else what failed.
[[nodiscard]] std::string write_wav_mono16(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
                             int sample_rate);

}  // namespace quelmar
