/*
 * Reads the sprite catalogue from JSON, checks its entries, and serves them as flag tables, sheet
 * views, canvas drawings and assembled outfit pictures. Data flows from load through load_json,
 * where from_json parses an entry and fault decides whether it is kept; the kept maps then feed
 * _build_tables. Drawing code finds an entry, turns frame and pattern into a list index, and
 * resolves that rectangle against _pages. Outfit frames are made on demand and kept in a bounded
 * cache with its own lock, while the maps, tables and pages have none, so a load must not overlap
 * with readers.
 */
#include "map/things.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <limits>
#include <tuple>

#include "engine/files.hpp"
#include "engine/thread_pool.hpp"
#include "map/pack_paths.hpp"
#include "map/sprite_cache.hpp"

namespace quelmar {

namespace {

// Clamped, not wrapped: a huge number must stay huge for the size checks to see it.
int clamp_int(std::int64_t value) {
    // 5,000,000,000 becomes 2,147,483,647 here, which fault then rejects, while a plain cast could
    // wrap it to 705,032,704 or, for other inputs, to a small number that passes.
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

int read_int(const Json& object, const char* key, int fallback) { return clamp_int(json_int(object, key, fallback)); }

int int_of(const Json& value, int fallback = 0) { return clamp_int(as_int(value, fallback)); }

bool is_white(const Color& c) {
    return c.r == 1.0f && c.g == 1.0f && c.b == 1.0f && c.a == 1.0f;
}

// Makes the part of the outfit cache key that stands for one colour, such as "0.2,0.4,1,1".
// Colours that agree to six significant digits give the same text and so share one cached outfit.
std::string colour_text(const Color& c) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.6g,%.6g,%.6g,%.6g", c.r, c.g, c.b, c.a);
    return buffer;
}

// Keeps the result in 0 to count - 1 for tiles left of or above the origin: -1 with a count of 4
// gives 3, where the plain remainder would be -1 and lead to a wrong rectangle index.
int positive_mod(int value, int count) {
    if (count <= 0) {
        return 0;
    }
    const int m = value % count;
    return m < 0 ? m + count : m;
}

}  // namespace

// Lists may be shorter than the pattern sizes promise, since fault does not compare the two. The
// bounds check here turns such a gap into a slot without sprite, so callers can pass a computed
// index directly.
SpriteRect ThingEntry::rect(int index) const {
    if (index < 0 || index >= static_cast<int>(r.size())) {
        return {};
    }
    return r[static_cast<std::size_t>(index)];
}

// Anything but an object gives a record with present false, which fault accepts, so load_json
// still stores it and look-ups treat it as empty.
ThingEntry ThingEntry::from_json(const Json& object) {
    ThingEntry e;
    if (!object.is_object()) {
        return e;
    }
    e.present = true;
    e.w = read_int(object, "w", 1);
    e.h = read_int(object, "h", 1);
    // The pattern sizes, layers and frames are raised to at least 1 because they serve as divisors
    // and loop counts later. Width and height are not raised, so a zero there reaches fault and
    // drops the entry.
    e.px = std::max(1, read_int(object, "px", 1));
    e.py = std::max(1, read_int(object, "py", 1));
    e.pz = std::max(1, read_int(object, "pz", 1));
    e.layers = std::max(1, read_int(object, "layers", 1));
    e.frames = std::max(1, read_int(object, "frames", 1));
    if (const auto it = object.find("r"); it != object.end() && it->is_array()) {
        e.r.reserve(it->size());
        for (const Json& rect : *it) {
            // A malformed rectangle still takes its place in the list as a blank slot. Skipping it
            // would shift the later ones and make computed indices point at the wrong sprites.
            SpriteRect sr;
            if (rect.is_array() && rect.size() >= 5) {
                sr.page = int_of(rect[0], -1);
                sr.x = int_of(rect[1]);
                sr.y = int_of(rect[2]);
                sr.w = int_of(rect[3]);
                sr.h = int_of(rect[4]);
            }
            // Resets the whole rectangle, so that has_sprite, which looks only at the page, also
            // implies a positive width and height.
            if (sr.page < 0 || sr.w <= 0 || sr.h <= 0) {
                sr = SpriteRect{};
            }
            e.r.push_back(sr);
        }
    }
    if (const auto it = object.find("offset"); it != object.end() && it->is_array() && it->size() >= 2) {
        e.offset_x = int_of((*it)[0]);
        e.offset_y = int_of((*it)[1]);
    }
    e.ground = json_bool(object, "ground");
    e.border = json_bool(object, "border");
    e.block = json_bool(object, "block");
    e.blockmis = json_bool(object, "blockmis");
    e.top = json_bool(object, "top");
    e.speed = read_int(object, "speed", 0);
    e.minimap = read_int(object, "minimap", -1);
    if (const auto it = object.find("light"); it != object.end() && it->is_array() && it->size() >= 2) {
        e.has_light = true;
        e.light_intensity = static_cast<int>(as_int((*it)[0]));
        e.light_color = static_cast<int>(as_int((*it)[1]));
    }
    e.elev = read_int(object, "elev", 0);
    // The mere presence of the key counts, whatever its value; to_json therefore writes it only
    // when the flag is set.
    e.outfit_pz1 = object.contains("outfit_pz1");
    return e;
}

// Checks run from cheap ranges to the rectangles and stop at the first failure, whose text
// load_json prints before it skips the entry. The pattern ranges must hold before the slot product
// below is worked out, as they keep it small enough for 64 bits.
std::string ThingEntry::fault(const std::vector<std::array<int, 2>>& sheets) const {
    for (const auto& [name, value, low, high] :
         {std::tuple<const char*, int, int, int>{"w", w, 1, MAX_TILES}, {"h", h, 1, MAX_TILES},
          {"px", px, 1, MAX_PATTERN}, {"py", py, 1, MAX_PATTERN}, {"pz", pz, 1, MAX_PATTERN},
          {"layers", layers, 1, MAX_PATTERN}, {"frames", frames, 1, MAX_PATTERN},
          {"offset x", offset_x, -MAX_OFFSET, MAX_OFFSET}, {"offset y", offset_y, -MAX_OFFSET, MAX_OFFSET},
          {"elev", elev, -MAX_OFFSET, MAX_OFFSET}}) {
        if (value < low || value > high) {
            return std::string(name) + " = " + std::to_string(value) + " outside " + std::to_string(low) + "-" +
                   std::to_string(high);
        }
    }
    // Each factor may pass alone and the product still be too large: 64 x 64 patterns with 2
    // frames make 8192 slots, past the limit of 4096.
    const std::int64_t slots = static_cast<std::int64_t>(px) * py * pz * layers * frames;
    if (slots > MAX_RECTS || r.size() > static_cast<std::size_t>(MAX_RECTS)) {
        return "more than " + std::to_string(MAX_RECTS) + " sprite slots";
    }
    for (const SpriteRect& sr : r) {
        if (!sr.has_sprite()) {
            continue;
        }
        if (sr.x < 0 || sr.y < 0 || sr.w > MAX_SPRITE_SIDE || sr.h > MAX_SPRITE_SIDE) {
            return "rectangle " + std::to_string(sr.w) + "x" + std::to_string(sr.h) + " at " + std::to_string(sr.x) +
                   "," + std::to_string(sr.y) + " is not a sprite";
        }
        // A page number beyond the list is accepted, because a catalogue loaded without images has
        // no sheets at all. region_view and draw_item repeat the page check before they touch
        // pixels.
        if (sr.page < static_cast<int>(sheets.size())) {
            const auto [sheet_w, sheet_h] = sheets[static_cast<std::size_t>(sr.page)];
            const bool loaded = sheet_w > 0 && sheet_h > 0;
            // The sums use 64 bits because x and y have no upper limit yet: x = 2,147,483,647 plus
            // a width of 32 would overflow an int and could seem to fit. A rectangle ending
            // exactly on the sheet's edge is allowed.
            if (loaded && (static_cast<std::int64_t>(sr.x) + sr.w > sheet_w ||
                           static_cast<std::int64_t>(sr.y) + sr.h > sheet_h)) {
                return "rectangle at " + std::to_string(sr.x) + "," + std::to_string(sr.y) + " outside sheet " +
                       std::to_string(sr.page);
            }
        }
    }
    return "";
}

// Writes a form that from_json reads back. The sizes and the rectangle list are written even at
// their defaults, while flags and optional numbers are left out when they hold the value from_json
// would assume.
Json ThingEntry::to_json() const {
    Json out = Json::object();
    out["w"] = w;
    out["h"] = h;
    out["px"] = px;
    out["py"] = py;
    out["pz"] = pz;
    out["layers"] = layers;
    out["frames"] = frames;
    Json rects = Json::array();
    for (const SpriteRect& sr : r) {
        // Blank slots are written too, since a rectangle's meaning comes from its position in the
        // list.
        rects.push_back(sr.has_sprite() ? Json::array({sr.page, sr.x, sr.y, sr.w, sr.h})
                                        : Json::array({-1, 0, 0, 0, 0}));
    }
    out["r"] = std::move(rects);
    if (offset_x != 0 || offset_y != 0) {
        out["offset"] = Json::array({offset_x, offset_y});
    }
    if (ground) out["ground"] = true;
    if (border) out["border"] = true;
    if (block) out["block"] = true;
    if (blockmis) out["blockmis"] = true;
    if (top) out["top"] = true;
    if (speed != 0) out["speed"] = speed;
    // Zero is a real value here and must be written; only a negative number means none.
    if (minimap >= 0) out["minimap"] = minimap;
    if (has_light) out["light"] = Json::array({light_intensity, light_color});
    if (elev != 0) out["elev"] = elev;
    if (outfit_pz1) out["outfit_pz1"] = true;
    return out;
}

Things::Things() : _sprite_cache(std::make_unique<SpriteCache>()) {}

// Defined here because the header only declares SpriteCache, and unique_ptr needs the complete
// type to delete it.
Things::~Things() = default;

// Reads the text and the sheets, then hands both to load_json. A missing or unparsable catalogue
// returns before any member changes, whereas an unreadable sheet is only reported on stderr and
// does not fail the load.
std::string Things::load(const std::filesystem::path& data_folder, bool load_images, ThreadPool* pool) {
    const std::filesystem::path file = data_folder / pack_paths::THINGS_FILE;
    std::string error;
    const auto text = read_file(file, &error);
    if (!text) {
        return "sprite catalogue: " + error;
    }
    const auto doc = parse_json(*text, &error);
    if (!doc || !doc->is_object()) {
        return "sprite catalogue " + file.string() + " is not a JSON object" + (error.empty() ? "" : ": " + error);
    }
    std::vector<Image> pages;
    if (load_images) {
        if (const auto it = doc->find("pages"); it != doc->end() && it->is_array()) {
            const auto read = [](const std::filesystem::path& path) {
                std::string why;
                auto image = Image::load_png(path, &why);
                if (!image) {
                    // Keep the page numbers in step: a missing sheet only blanks its own sprites.
                    std::fprintf(stderr, "sprite catalogue: %s\n", why.c_str());
                    return Image();
                }
                return std::move(*image);
            };
            std::vector<std::filesystem::path> paths;
            for (const Json& page : *it) {
                // A page that is not a string becomes the folder's own path, which cannot be read
                // as a picture, so its number is still taken by a blank image.
                paths.push_back(data_folder / (page.is_string() ? page.get<std::string>() : ""));
            }
            // Every sheet after the first is read on the pool while this thread reads the first.
            std::vector<std::future<Image>> reading;
            for (std::size_t i = 1; pool != nullptr && i < paths.size(); ++i) {
                // The task takes its own copy of the path, so it does not depend on the vector
                // while it waits in the pool.
                reading.push_back(pool->submit([read, path = paths[i]] { return read(path); }));
            }
            for (std::size_t i = 0; i < paths.size(); ++i) {
                // Results are collected in page order, not in order of completion, because
                // rectangles name their sheet by position. Page i waits on reading[i - 1], as page
                // 0 has no future; without a pool the pages are read here one by one.
                pages.push_back(i == 0 || pool == nullptr ? read(paths[i]) : reading[i - 1].get());
            }
        }
    }
    return load_json(*doc, std::move(pages));
}

// Replaces the whole catalogue. One bad id or entry is skipped with a message and the rest still
// loads, so the only error returned is for a catalogue that is not an object.
std::string Things::load_json(const Json& catalogue, std::vector<Image> pages) {
    if (!catalogue.is_object()) {
        return "sprite catalogue is not a JSON object";
    }
    std::vector<std::array<int, 2>> sheets;
    for (const Image& page : pages) {
        sheets.push_back({page.width(), page.height()});
    }
    auto read_record = [&catalogue, &sheets](const char* key, std::map<int, ThingEntry>& into) {
        into.clear();
        const auto it = catalogue.find(key);
        if (it == catalogue.end() || !it->is_object()) {
            return;
        }
        for (const auto& [id_text, value] : it->items()) {
            char* end = nullptr;
            const long id = std::strtol(id_text.c_str(), &end, 10);
            // The whole key must be a number: "12a" stops at the letter and "" reads nothing, so
            // both are skipped. The upper limit matters because _build_tables allocates one slot
            // per id up to the highest.
            if (end == id_text.c_str() || *end != '\0' || id < 0 || id > 1'000'000) {
                std::fprintf(stderr, "sprite catalogue: skipping %s id \"%s\"\n", key, id_text.c_str());
                continue;
            }
            ThingEntry entry = ThingEntry::from_json(value);
            if (const std::string why = entry.fault(sheets); !why.empty()) {
                std::fprintf(stderr, "sprite catalogue: skipping %s %ld: %s\n", key, id, why.c_str());
                continue;
            }
            into[static_cast<int>(id)] = std::move(entry);
        }
    };
    read_record("items", _items);
    read_record("outfits", _outfits);
    read_record("effects", _effects);
    read_record("missiles", _missiles);
    _pages.clear();
    for (Image& page : pages) {
        _pages.push_back(std::make_shared<const Image>(std::move(page)));
    }
    // Both caches hold things made from the previous sheets, so they are emptied once the new
    // pages are in place. Frames that callers still hold stay valid through their shared pointers.
    _outfit_cache.clear();
    _sprite_cache->clear();
    // Must come after the item map is final, as the table stores pointers into it; the pointers
    // from the previous load dangle from the moment the map is cleared.
    _build_tables();
    return "";
}

// Spreads the item map into arrays indexed by id, so a look-up costs one access instead of a tree
// search. They reach the highest id: items 3 and 7 alone give 8 slots, and the gaps hold null,
// zero or, for the minimap, -1.
void Things::_build_tables() {
    const std::size_t n = _items.empty() ? 0 : static_cast<std::size_t>(_items.rbegin()->first) + 1;
    _item_table.assign(n, nullptr);
    _lut_block.assign(n, 0);
    _lut_ground.assign(n, 0);
    _lut_border.assign(n, 0);
    _lut_blockmis.assign(n, 0);
    _lut_speed.assign(n, 0);
    _lut_minimap.assign(n, -1);
    _lut_light.assign(n, 0);
    _lut_light_color.assign(n, 0);
    for (const auto& [id, e] : _items) {
        const auto i = static_cast<std::size_t>(id);
        // Addresses of map elements stay put until the element is erased, so these pointers last
        // until the next load.
        _item_table[i] = &e;
        _lut_block[i] = e.block ? 1 : 0;
        _lut_ground[i] = e.ground ? 1 : 0;
        _lut_border[i] = e.border ? 1 : 0;
        _lut_blockmis[i] = e.blockmis ? 1 : 0;
        _lut_speed[i] = e.speed;
        _lut_minimap[i] = e.minimap;
        _lut_light[i] = e.has_light ? e.light_intensity : 0;
        _lut_light_color[i] = e.has_light ? e.light_color : 0;
    }
}

// Unknown ids give a shared empty record instead of an error, so the reference can be used without
// a null check. A reference to a real item ends with the next load.
const ThingEntry& Things::item(int id) const {
    static const ThingEntry EMPTY;
    if (id < 0 || id >= static_cast<int>(_item_table.size()) || _item_table[static_cast<std::size_t>(id)] == nullptr) {
        return EMPTY;
    }
    return *_item_table[static_cast<std::size_t>(id)];
}

// Layer varies fastest, then x, y, z and frame. With px = 2, py = 2 and one layer, frame 1 at x =
// 1, y = 0 gives (1 * 2 + 0) * 2 + 1 = 5. Callers keep the parts in range; an index past the list
// ends as a blank slot in ThingEntry::rect.
int Things::rect_index(const ThingEntry& entry, int frame, int x, int y, int layer, int z) {
    const int pz = entry.outfit_pz1 ? 1 : entry.pz;
    return (((frame * pz + z) * entry.py + y) * entry.px + x) * entry.layers + layer;
}

// Reads the index as three base-6 digits, red first, each scaled to 0-1. Index 47 has the digits
// 1, 1, 5 and gives (0.2, 0.2, 1.0); 215 is white, and 216 starts again at black.
Color Things::palette_color(int index) {
    return Color(static_cast<float>((index / 36) % 6) / 5.0f, static_cast<float>((index / 6) % 6) / 5.0f,
                 static_cast<float>(index % 6) / 5.0f);
}

void Things::draw_item(Image& canvas, int id, int x, int y, int tile_x, int tile_y, int elevation, Color modulate,
                       int forced_frame) const {
    const ThingEntry& e = item(id);
    if (e.empty()) {
        return;
    }
    int frame = e.frames > 1 ? static_cast<int>(_anim_tick % e.frames) : 0;
    // A forced frame replaces the shared clock and wraps around, so frame 5 of a 4-frame item
    // draws frame 1.
    if (forced_frame >= 0) {
        frame = forced_frame % e.frames;
    }
    // The tile's map position picks the pattern cell, so neighbouring tiles show adjoining parts
    // of a repeating pattern.
    const SpriteRect sr = e.rect(rect_index(e, frame, positive_mod(tile_x, e.px), positive_mod(tile_y, e.py)));
    if (!sr.has_sprite() || sr.page >= static_cast<int>(_pages.size())) {
        return;
    }
    const Image& page = *_pages[static_cast<std::size_t>(sr.page)];
    // Sprites are anchored at the tile's bottom-right corner, so one wider or taller than a tile
    // reaches left and up. Offset and elevation move it further the same way on both axes.
    const int dx = x + TILE - sr.w - e.offset_x - elevation;
    const int dy = y + TILE - sr.h - e.offset_y - elevation;
    if (is_white(modulate)) {
        canvas.blend(page, IntRect{sr.x, sr.y, sr.w, sr.h}, dx, dy);
        return;
    }
    // Tinted sprites go pixel by pixel, since the sheet is shared and must not be changed. The
    // product is cut to a whole number, so 255 at 0.5 gives 127, and the clamp holds factors above
    // 1 at 255.
    auto channel = [](std::uint8_t v, float m) {
        return static_cast<std::uint8_t>(std::clamp(static_cast<int>(static_cast<float>(v) * m), 0, 255));
    };
    for (int sy = 0; sy < sr.h; ++sy) {
        for (int sx = 0; sx < sr.w; ++sx) {
            const Rgba8 p = page.get_pixel(sr.x + sx, sr.y + sy);
            canvas.blend_pixel(dx + sx, dy + sy,
                               Rgba8{channel(p.r, modulate.r), channel(p.g, modulate.g), channel(p.b, modulate.b),
                                     channel(p.a, modulate.a)});
        }
    }
}

SpriteView Things::region_view(const SpriteRect& rect) const {
    if (!rect.has_sprite() || rect.page >= static_cast<int>(_pages.size())) {
        return {};
    }
    // The view shares ownership of the sheet, so it stays usable after a later load has replaced
    // _pages.
    return SpriteView{_pages[static_cast<std::size_t>(rect.page)], IntRect{rect.x, rect.y, rect.w, rect.h}};
}

SpriteView Things::item_texture(int id) const {
    const ThingEntry& e = item(id);
    if (e.empty()) {
        return {};
    }
    return region_view(e.rect(0));
}

std::shared_ptr<const Image> Things::region_image(const SpriteRect& rect) const {
    const SpriteView view = region_view(rect);
    if (view.empty()) {
        return nullptr;
    }
    return std::make_shared<const Image>(view.to_image());
}

// Frames without a sprite are left out, so the list can be shorter than the entry's frame count
// and a position in it need not equal the frame number.
std::vector<SpriteView> Things::effect_frames(int id) const {
    std::vector<SpriteView> out;
    const auto it = _effects.find(id);
    if (it == _effects.end()) {
        return out;
    }
    const ThingEntry& e = it->second;
    for (int f = 0; f < e.frames; ++f) {
        SpriteView view = region_view(e.rect(rect_index(e, f, 0, 0)));
        if (!view.empty()) {
            out.push_back(std::move(view));
        }
    }
    return out;
}

// A missing body sprite becomes an empty tile-sized picture, which gives colouring and addons
// something to work on and keeps the frame count intact.
Image Things::_image_or_blank(const SpriteRect& rect) const {
    const SpriteView view = region_view(rect);
    return view.empty() ? Image(TILE, TILE) : view.to_image();
}

// Recolours the parts of a picture that its mask marks: yellow takes colour 0, red 1, green 2 and
// blue 3. Other mask colours leave the pixel alone, and alpha is never changed. Pixels are paired
// by byte offset, so picture and mask need the same width to line up.
void Things::_colorize(Image& image, const Image& mask, const std::array<Color, 4>& colors) {
    auto& pixels = image.bytes();
    const auto& mask_pixels = mask.bytes();
    const std::size_t n = std::min(pixels.size(), mask_pixels.size());
    for (std::size_t i = 0; i + 3 < n; i += 4) {
        if (mask_pixels[i + 3] <= 127) {
            continue;
        }
        const bool r = mask_pixels[i] > 127;
        const bool g = mask_pixels[i + 1] > 127;
        const bool b = mask_pixels[i + 2] > 127;
        int which = -1;
        if (r && g && !b) {
            which = 0;
        } else if (r && !g && !b) {
            which = 1;
        } else if (!r && g && !b) {
            which = 2;
        } else if (!r && !g && b) {
            which = 3;
        }
        if (which < 0) {
            continue;
        }
        const Color& c = colors[static_cast<std::size_t>(which)];
        // The original brightness survives as shading. A grey of 128 gives lum 0.502 and factor
        // 0.728, so a full colour component becomes 185; from a lum of about 0.86 the factor stays
        // at 1.25.
        const double lum = (0.3 * pixels[i] + 0.59 * pixels[i + 1] + 0.11 * pixels[i + 2]) / 255.0;
        const double factor = std::min(lum * 1.45, 1.25);
        auto channel = [factor](float component) {
            return static_cast<std::uint8_t>(std::clamp(static_cast<int>(component * factor * 255.0), 0, 255));
        };
        pixels[i] = channel(c.r);
        pixels[i + 1] = channel(c.g);
        pixels[i + 2] = channel(c.b);
    }
}

std::shared_ptr<const OutfitFrames> Things::build_outfit(int look, const std::vector<Color>& colors, int addons) {
    static const auto EMPTY = std::make_shared<const OutfitFrames>();
    const auto it = _outfits.find(look);
    if (it == _outfits.end()) {
        return EMPTY;
    }
    // Missing colours stay at the default white and extra ones are ignored, so a short list and
    // the same list padded with white share a cache key.
    std::array<Color, 4> four{};
    for (std::size_t i = 0; i < four.size() && i < colors.size(); ++i) {
        four[i] = colors[i];
    }
    std::string key = std::to_string(look);
    for (const Color& c : four) {
        key += '|';
        key += colour_text(c);
    }
    key += '|';
    key += std::to_string(addons);

    // The frames are made outside the lock (they take a while); the use counter is kept under it.
    const auto held = _outfit_cache.with([&](auto& cache) -> std::shared_ptr<const OutfitFrames> {
        const auto cached = cache.find(key);
        if (cached == cache.end()) {
            return nullptr;
        }
        // Marks the entry as recently used, which protects it from the eviction below.
        cached->second.last_use = ++_outfit_uses;
        return cached->second.frames;
    });
    if (held) {
        return held;
    }
    const ThingEntry& entry = it->second;
    const bool all_white = std::all_of(four.begin(), four.end(), is_white);
    // White in all four places means the sprite's own colours, so the mask is not applied and the
    // frames can remain plain views of the sheet.
    const bool colouring = entry.layers > 1 && !all_white;
    std::shared_ptr<const OutfitFrames> made = _make_outfit(entry, four, colouring, addons);

    return _outfit_cache.with([&](auto& cache) {
        // The lock was released while the frames were made, so the key is looked up again. The
        // copy already stored wins, which lets callers share one set of frames.
        if (const auto cached = cache.find(key); cached != cache.end()) {
            return cached->second.frames;  // another thread made it meanwhile
        }
        if (cache.size() >= OUTFIT_CACHE_LIMIT) {
            // Removes the entry with the lowest use number through a scan of the whole cache,
            // which runs only when a new outfit is added to a full one. Callers that hold the
            // evicted frames keep them alive.
            auto oldest = cache.begin();
            for (auto c = cache.begin(); c != cache.end(); ++c) {
                if (c->second.last_use < oldest->second.last_use) {
                    oldest = c;
                }
            }
            cache.erase(oldest);
        }
        cache[key] = CachedOutfit{made, ++_outfit_uses};
        return made;
    });
}

// Builds one list of frames per direction, then measures where the figure stands. It changes no
// member, which is why build_outfit can run it without holding the cache lock.
std::shared_ptr<OutfitFrames> Things::_make_outfit(const ThingEntry& entry, const std::array<Color, 4>& colors,
                                                   bool colouring, int addons) const {
    const bool with_addons = addons != 0 && entry.py > 1;
    auto out = std::make_shared<OutfitFrames>();
    // Outfits index their rectangles as if pz were 1, whatever the entry says.
    auto index = [&entry](int f, int row, int d) { return ((f * entry.py + row) * entry.px + d) * entry.layers; };
    for (int d = 0; d < entry.px; ++d) {
        std::vector<SpriteView> frames;
        for (int f = 0; f < entry.frames; ++f) {
            const SpriteRect base = entry.rect(index(f, 0, d));
            // With nothing to change, the frame refers straight to the sheet and no pixels are
            // copied. It may be an empty view, but it is kept so that frame numbers stay in step.
            if (!colouring && !with_addons) {
                frames.push_back(region_view(base));
                continue;
            }
            Image picture = _image_or_blank(base);
            if (colouring && entry.layers > 1) {
                if (const SpriteView mask = region_view(entry.rect(index(f, 0, d) + 1)); !mask.empty()) {
                    _colorize(picture, mask.to_image(), colors);
                }
            }
            if (with_addons) {
                // The row number doubles as its addon bit: addons = 3 draws both rows, 2 only the
                // second. Row 2 is passed over when the entry has just two rows.
                for (const int row : {1, 2}) {
                    if ((addons & row) == 0 || row >= entry.py) {
                        continue;
                    }
                    const SpriteView part_view = region_view(entry.rect(index(f, row, d)));
                    if (part_view.empty()) {
                        continue;
                    }
                    Image part = part_view.to_image();
                    // An addon is coloured by its own mask before it is blended, because
                    // afterwards its pixels could no longer be told from the body's.
                    if (colouring && entry.layers > 1) {
                        if (const SpriteView mask = region_view(entry.rect(index(f, row, d) + 1)); !mask.empty()) {
                            _colorize(part, mask.to_image(), colors);
                        }
                    }
                    // The addon is lined up with the body's bottom-right corner: a 48-pixel part
                    // on a 64-pixel body starts at 16.
                    picture.blend(part, IntRect{0, 0, part.width(), part.height()}, picture.width() - part.width(),
                                  picture.height() - part.height());
                }
            }
            // The size must be taken before the picture is moved into the shared pointer on the
            // next line.
            const IntRect whole{0, 0, picture.width(), picture.height()};
            frames.push_back(SpriteView{std::make_shared<const Image>(std::move(picture)), whole});
        }
        out->dirs.push_back(std::move(frames));
    }
    out->offset_x = static_cast<float>(entry.offset_x);
    out->offset_y = static_cast<float>(entry.offset_y);
    out->w = entry.w;
    out->h = entry.h;

    // The figure is measured facing south, direction 2, or in the last direction when there are
    // fewer than three. The first frame's body is used without addons, so putting one on does not
    // shift the feet.
    const int south = std::min(2, entry.px - 1);
    const SpriteRect south_rect = entry.rect(index(0, 0, south));
    out->size_w = south_rect.w;
    out->size_h = south_rect.h;
    // Fallback values for a sprite that is missing or fully transparent: the bottom centre of the
    // entry's size in tiles.
    out->feet_x = static_cast<float>(entry.w * TILE) * 0.5f;
    out->feet_y = static_cast<float>(entry.h * TILE);
    out->foot_w = 8.0f;
    if (const SpriteView view = region_view(south_rect); !view.empty()) {
        const Image picture = view.to_image();
        const IntRect box = picture.visible_bounds();
        if (box.w > 0 && box.h > 0) {
            // The feet's centre is the mean x of the solid pixels in the lowest three visible
            // rows, so an arm or weapon held out higher up does not pull it sideways. If those
            // rows hold only faint pixels, the middle of the visible box is used.
            const int rows = std::min(3, box.h);
            double sum = 0.0;
            int count = 0;
            for (int y = box.y + box.h - rows; y < box.y + box.h; ++y) {
                for (int x = box.x; x < box.x + box.w; ++x) {
                    if (picture.get_pixel(x, y).a > 127) {
                        sum += x;
                        ++count;
                    }
                }
            }
            out->feet_x = count > 0 ? static_cast<float>(sum / count) : static_cast<float>(box.x) + box.w * 0.5f;
            out->feet_y = static_cast<float>(box.y + box.h);
            // Foot width follows the visible width within limits: 30 pixels give 9.6, while 50
            // would give 16 and are held at 14.
            out->foot_w = std::clamp(static_cast<float>(box.w) * 0.32f, 6.0f, 14.0f);
        }
    }
    return out;
}

// Moves the clock on by at most one step a call and carries the remainder over, so uneven frame
// times do not make it drift: 440 ms followed by 20 ms gives one step and leaves 10 ms.
void Things::process(double delta_seconds) {
    _anim_accum_ms += delta_seconds * 1000.0;
    if (_anim_accum_ms >= ANIM_MS) {
        _anim_accum_ms -= ANIM_MS;
        // The tick goes up before the signal is sent, so listeners that read anim_tick or draw
        // items already see the new frame.
        ++_anim_tick;
        anim_step.emit();
    }
}

}  // namespace quelmar
