/*
 * Measures and draws single lines of text with SDL_ttf, using further font files for characters
 * the main one lacks. text_width and render_line cut the text with split_runs into stretches that
 * share a face, then get each opened font from face. The private helpers fill the mutable caches
 * without locking, so _mutex must be held when they are called; it is not recursive, so one
 * locking method must not call another. The path list is fixed by the constructor, which keeps a
 * face index valid as a cache key.
 */
#include "engine/font.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>

#include "engine/files.hpp"

namespace quelmar {

namespace {

// Atomic, so fonts made on different threads at once still get different ids.
std::atomic<std::uint32_t> next_font_id{1};

bool ttf_ready() {
    // Runs once, even with several threads calling, so a failed start is reported once and not
    // tried again. Each Font locks only its own mutex, which would not guard this.
    static const bool ready = [] {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            std::cerr << "font: TTF_Init failed: " << TTF_GetError() << '\n';
            return false;
        }
        return true;
    }();
    return ready;
}

constexpr std::size_t WIDTH_CACHE_LIMIT = 4096;

}  // namespace

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

// The caller must ensure i < text.size(). The lead byte gives the number of continuation bytes; a
// broken sequence moves i by one byte only, so decoding resumes at the very next byte and a loop
// still makes progress.
std::uint32_t utf8_next(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    }
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        // Bytes 0x80 to 0xBF and those from 0xF8 up cannot start a character.
        ++i;
        return 0xFFFD;
    }
    // i + extra is the index of the last byte needed. A three-byte character cut to two bytes at i
    // = 0 gives 0 + 2 >= 2 and is refused before anything past the end is read.
    if (i + extra >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: C3 A9 starts with 3, then 3 << 6 | 0x29 gives
        // 0xE9.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// The bold flag is only recorded; the drawn weight comes from the font file.
Font::Font(std::vector<std::filesystem::path> faces, bool bold) : _bold(bold), _id(next_font_id++) {
    for (const char* fallback : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"}) {
        faces.push_back(font_path(fallback));
    }
    for (auto& path : faces) {
        std::error_code error;
        // Missing files and repeats are dropped, as when sans names a face that is also a
        // fallback. If the main file is missing, the next one found takes index 0 and acts as the
        // main face.
        if (!path.empty() && std::filesystem::exists(path, error) &&
            std::find(_paths.begin(), _paths.end(), path) == _paths.end()) {
            _paths.push_back(std::move(path));
        }
    }
    if (_paths.empty()) {
        std::cerr << "font: no font file found (looked in " << (data_dir() / "fonts").string() << ")\n";
    }
}

Font::~Font() {
    // Fonts must not be closed after TTF_Quit, and the shared static ones can live on until the
    // process exits.
    if (TTF_WasInit() != 0) {
        for (auto& [key, font] : _open) {
            TTF_CloseFont(font);
        }
    }
}

std::filesystem::path Font::font_path(std::string_view file_name) {
    const std::filesystem::path packaged = data_dir() / "fonts" / file_name;
    std::error_code error;
    if (std::filesystem::exists(packaged, error)) {
        return packaged;
    }
    return std::filesystem::path("/usr/share/fonts/truetype/dejavu") / file_name;
}

// Created on the first call and held by the static, so callers share one set of opened faces and
// caches.
std::shared_ptr<Font> Font::sans() {
    static const auto font = std::make_shared<Font>(std::vector<std::filesystem::path>{font_path("DejaVuSans.ttf")});
    return font;
}

std::shared_ptr<Font> Font::sans_bold() {
    static const auto font =
        std::make_shared<Font>(std::vector<std::filesystem::path>{font_path("DejaVuSans-Bold.ttf")}, true);
    return font;
}

std::shared_ptr<Font> Font::serif_bold() {
    static const auto font =
        std::make_shared<Font>(std::vector<std::filesystem::path>{font_path("DejaVuSerif-Bold.ttf")}, true);
    return font;
}

int Font::clamp_size(int size) { return std::clamp(size, MIN_SIZE, MAX_SIZE); }

// The returned font stays owned by _open until the destructor, so callers must not close it. Null
// means no such face, no library or a failed open.
TTF_Font* Font::face(std::size_t index, int size, int outline) const {
    if (index >= _paths.size() || !ttf_ready()) {
        return nullptr;
    }
    // Clamping comes before the lookup, so sizes 92 and 200 share one entry. The outline belongs
    // to the key because it is a setting stored in the TTF_Font itself.
    const auto key = std::make_tuple(index, clamp_size(size), std::max(outline, 0));
    if (const auto found = _open.find(key); found != _open.end()) {
        return found->second;
    }
    TTF_Font* font = TTF_OpenFont(_paths[index].c_str(), std::get<1>(key));
    if (font == nullptr) {
        std::cerr << "font: cannot open " << _paths[index].string() << ": " << TTF_GetError() << '\n';
    } else {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
        TTF_SetFontKerning(font, 1);
        if (std::get<2>(key) > 0) {
            TTF_SetFontOutline(font, std::get<2>(key));
        }
    }
    // A null is stored too, so a file that cannot be opened is reported once for each size and
    // outline rather than on every call.
    _open.emplace(key, font);
    return font;
}

std::size_t Font::face_for(std::uint32_t code_point) const {
    if (code_point < 0x80 || code_point == ' ') {
        return 0;
    }
    if (const auto found = _glyph_face.find(code_point); found != _glyph_face.end()) {
        return found->second;
    }
    // Stays 0 when no face has the character, leaving the main face to draw its substitute; that
    // result is cached as well.
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < _paths.size(); ++i) {
        // One fixed size is enough for this test, since the characters a font file covers do not
        // depend on the size.
        TTF_Font* font = face(i, 16, 0);
        if (font != nullptr && TTF_GlyphIsProvided32(font, code_point) != 0) {
            chosen = i;
            break;
        }
    }
    _glyph_face.emplace(code_point, chosen);
    return chosen;
}

bool Font::has_glyph(std::uint32_t code_point) const {
    const std::lock_guard lock(_mutex);
    // Asks the faces directly because face_for returns 0 both when the main face has the character
    // and when none does.
    for (std::size_t i = 0; i < _paths.size(); ++i) {
        TTF_Font* font = face(i, 16, 0);
        if (font != nullptr && TTF_GlyphIsProvided32(font, code_point) != 0) {
            return true;
        }
    }
    return false;
}

std::vector<Font::Run> Font::split_runs(std::string_view text) const {
    std::vector<Run> runs;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const std::uint32_t cp = utf8_next(text, i);
        // Spaces join whatever run they follow, so a fallback symbol does not split words.
        const std::size_t f = (cp == ' ' && !runs.empty()) ? runs.back().face : face_for(cp);
        if (runs.empty() || runs.back().face != f) {
            runs.push_back(Run{f, {}});
        }
        // The original bytes are copied, so the runs joined together give back the text. If * is
        // found only in face 1, "a * b" splits into "a " (face 0), "* " (face 1) and "b" (face 0).
        runs.back().text.append(text.substr(start, i - start));
    }
    return runs;
}

int Font::line_height(int size) const {
    const std::lock_guard lock(_mutex);
    TTF_Font* font = face(0, size, 0);
    // Taken from the main face alone, so a rendered line with a taller fallback can exceed it.
    return font != nullptr ? TTF_FontHeight(font) : clamp_size(size);
}

int Font::ascent(int size) const {
    const std::lock_guard lock(_mutex);
    TTF_Font* font = face(0, size, 0);
    return font != nullptr ? TTF_FontAscent(font) : clamp_size(size);
}

float Font::text_width(std::string_view text, int size) const {
    if (text.empty()) {
        return 0.0f;
    }
    const std::lock_guard lock(_mutex);
    std::string key = std::to_string(clamp_size(size));
    // The separator keeps size and text apart: without it, size 9 with "12" and size 91 with "2"
    // would share the key "912".
    key += '\x1f';
    key.append(text);
    if (const auto found = _widths.find(key); found != _widths.end()) {
        return found->second;
    }
    float total = 0.0f;
    for (const Run& run : split_runs(text)) {
        TTF_Font* font = face(run.face, size, 0);
        int w = 0;
        int h = 0;
        // A run that cannot be opened or measured adds no width, and the rest still count.
        if (font != nullptr && TTF_SizeUTF8(font, run.text.c_str(), &w, &h) == 0) {
            total += static_cast<float>(w);
        }
    }
    // Emptying everything bounds the cache without tracking use; as the test precedes the insert,
    // it holds at most 4097 entries.
    if (_widths.size() > WIDTH_CACHE_LIMIT) {
        _widths.clear();
    }
    _widths.emplace(std::move(key), total);
    return total;
}

SurfacePtr Font::render_line(std::string_view text, int size, int outline) const {
    if (text.empty()) {
        return nullptr;
    }
    const std::lock_guard lock(_mutex);
    const SDL_Color white{255, 255, 255, 255};
    std::vector<SurfacePtr> parts;
    std::vector<int> lifts;
    int total_w = 0;
    int max_ascent = 0;
    int max_below = 0;
    for (const Run& run : split_runs(text)) {
        TTF_Font* font = face(run.face, size, outline);
        if (font == nullptr) {
            continue;
        }
        SDL_Surface* part = TTF_RenderUTF8_Blended(font, run.text.c_str(), white);
        if (part == nullptr) {
            continue;
        }
        // Runs are aligned on their baselines. Ascents 12 and 15 with heights 16 and 18 give 15
        // above and 4 below, so the line is 19 high and the first run starts 3 pixels down.
        const int asc = TTF_FontAscent(font);
        max_ascent = std::max(max_ascent, asc);
        max_below = std::max(max_below, part->h - asc);
        // Neighbouring outlined runs overlap by the outline so the ring stays continuous.
        total_w += part->w - (parts.empty() ? 0 : 2 * outline);
        lifts.push_back(asc);
        parts.emplace_back(part);
    }
    if (parts.empty() || total_w <= 0) {
        return nullptr;
    }
    if (parts.size() == 1) {
        return std::move(parts.front());
    }
    SurfacePtr line(SDL_CreateRGBSurfaceWithFormat(0, total_w, max_ascent + max_below, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!line) {
        return nullptr;
    }
    // Transparent white, so the blended edges keep the glyph colour instead of greying.
    SDL_FillRect(line.get(), nullptr, SDL_MapRGBA(line->format, 255, 255, 255, 0));
    int x = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Blending keeps the transparent margin of one part from wiping out its neighbour where
        // they overlap.
        SDL_SetSurfaceBlendMode(parts[i].get(), SDL_BLENDMODE_BLEND);
        SDL_Rect dest{x, max_ascent - lifts[i], parts[i]->w, parts[i]->h};
        SDL_BlitSurface(parts[i].get(), nullptr, line.get(), &dest);
        // Must match the width sum above: parts 30 and 20 wide with outline 2 total 46, and the
        // second one runs from 26 to 46.
        x += parts[i]->w - 2 * outline;
    }
    return line;
}

}  // namespace quelmar
