#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace quelmar {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A typeface with its fallbacks: each character is drawn with the first face that has it, so
// symbols and accents draw whatever the main face lacks. Faces are opened per size on first
// use and kept. Sizes are clamped to 7..92.
class Font {
public:
    static constexpr int MIN_SIZE = 7;
    static constexpr int MAX_SIZE = 92;

    // The first file is the main face; the DejaVu faces are added behind it as fallbacks.
    explicit Font(std::vector<std::filesystem::path> faces, bool bold = false);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The packaged DejaVu faces (data folder "fonts/", else the system's copy); shared.
    static std::shared_ptr<Font> sans();
    static std::shared_ptr<Font> sans_bold();
    static std::shared_ptr<Font> serif_bold();
    // Where a packaged font file is: the data folder's "fonts/", else the system folder.
    static std::filesystem::path font_path(std::string_view file_name);

    bool ok() const { return !_paths.empty(); }
    std::uint32_t id() const { return _id; }
    bool bold() const { return _bold; }

    static int clamp_size(int size);
    int line_height(int size) const;
    int ascent(int size) const;
    // Width of one line of text in pixels at that size (no outline).
    float text_width(std::string_view text, int size) const;
    // The line in white on transparent, `outline` pixels grown on every side when above 0.
    SurfacePtr render_line(std::string_view text, int size, int outline = 0) const;
    // Whether some face of the chain has the character.
    bool has_glyph(std::uint32_t code_point) const;

private:
    struct Run {
        std::size_t face;
        std::string text;
    };
    TTF_Font* face(std::size_t index, int size, int outline) const;
    std::size_t face_for(std::uint32_t code_point) const;
    std::vector<Run> split_runs(std::string_view text) const;

    std::vector<std::filesystem::path> _paths;
    bool _bold = false;
    std::uint32_t _id = 0;
    mutable std::mutex _mutex;
    mutable std::map<std::tuple<std::size_t, int, int>, TTF_Font*> _open;
    mutable std::unordered_map<std::uint32_t, std::size_t> _glyph_face;
    mutable std::unordered_map<std::string, float> _widths;
};

// Decodes one code point of UTF-8 at `i`, moving `i` past it; a broken byte gives U+FFFD.
std::uint32_t utf8_next(std::string_view text, std::size_t& i);

}  // namespace quelmar
