#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/sprite_flags.hpp"
#include "engine/color.hpp"
#include "engine/image.hpp"
#include "engine/json_util.hpp"
#include "engine/locked_cache.hpp"
#include "engine/signal.hpp"
#include "map/item_flag_source.hpp"
#include "map/sprite_view.hpp"
#include "map/tile_geometry.hpp"

namespace quelmar {

class ThreadPool;

struct SpriteCache;

// One sprite rectangle of a sheet; page -1 marks a slot without a sprite.
struct SpriteRect {
    int page = -1;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool has_sprite() const { return page >= 0; }
    bool operator==(const SpriteRect&) const = default;
};

// One appearance of the catalogue: an item, outfit, effect or missile.
struct ThingEntry {
    bool present = false;  // false for the empty record a failed look-up gives
    int w = 1;
    int h = 1;
    int px = 1;
    int py = 1;
    int pz = 1;
    int layers = 1;
    int frames = 1;
    std::vector<SpriteRect> r;
    int offset_x = 0;
    int offset_y = 0;
    bool ground = false;
    bool border = false;
    bool block = false;
    bool blockmis = false;
    bool top = false;
    int speed = 0;
    int minimap = -1;
    bool has_light = false;
    int light_intensity = 0;
    int light_color = 0;
    int elev = 0;
    bool outfit_pz1 = false;

    bool empty() const { return !present; }
    // The rectangle at an index, or a slot without sprite when the index is outside the list.
    SpriteRect rect(int index) const;

    static ThingEntry from_json(const Json& object);
    Json to_json() const;
    // Why the entry cannot be drawn safely (a size past the ceilings below, a rectangle outside
    // the sheet it names), or "" when it can. `sheets` are the pages' sizes; a page of size
    // zero (not loaded) checks only the ceilings.
    std::string fault(const std::vector<std::array<int, 2>>& sheets) const;

    // Ceilings far above any drawn catalogue: every loop and index over an entry stays small.
    static constexpr int MAX_PATTERN = 64;
    static constexpr int MAX_TILES = 16;
    static constexpr int MAX_RECTS = 4096;
    static constexpr int MAX_SPRITE_SIDE = 512;
    static constexpr int MAX_OFFSET = 1024;
};

// The frames of one look in one combination of colours and addons.
struct OutfitFrames {
    // One list per direction (north, east, south, west), each with "frames" pictures.
    std::vector<std::vector<SpriteView>> dirs;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    int w = 1;
    int h = 1;
    float feet_x = 0.0f;
    float feet_y = 0.0f;
    float foot_w = 8.0f;
    int size_w = 0;
    int size_h = 0;

    bool empty() const { return dirs.empty(); }
};

// The sprite catalogue (a service: one for the program's life): appearances, per-id item
// flags, item drawing, outfit frames with colours and addons, the shared 450 ms animation
// clock of map items, and the cache of what is made from its sheets.
class Things : public SpriteFlags {
public:
    static constexpr int TILE = TILE_SIDE;
    static constexpr double ANIM_MS = 450.0;
    // Colours of other players arrive over the network, so the outfit cache is bounded.
    static constexpr std::size_t OUTFIT_CACHE_LIMIT = 512;

    Things();
    ~Things() override;
    Things(const Things&) = delete;
    Things& operator=(const Things&) = delete;

    // Reads the catalogue from the packaged data folder; the server passes load_images false.
    // With a pool the sheets are read side by side on it. "" on success, else what failed (the
    // catalogue then stays empty).
    [[nodiscard]] std::string load(const std::filesystem::path& data_folder, bool load_images = true,
                                   ThreadPool* pool = nullptr);
    // The same from a parsed catalogue with its pages already in memory (tests, the forge).
    [[nodiscard]] std::string load_json(const Json& catalogue, std::vector<Image> pages);

    const ThingEntry& item(int id) const;

    static int rect_index(const ThingEntry& entry, int frame, int x, int y, int layer = 0, int z = 0);
    static Color palette_color(int index);

    // Draws one item sprite on a canvas at the tile whose top-left corner is (x, y).
    void draw_item(Image& canvas, int id, int x, int y, int tile_x = 0, int tile_y = 0, int elevation = 0,
                   Color modulate = {}, int forced_frame = -1) const;
    // The first rectangle of the item, or an empty view.
    SpriteView item_texture(int id) const;
    // A separate picture of one rectangle, or nothing when it has no sprite.
    std::shared_ptr<const Image> region_image(const SpriteRect& rect) const;
    // A view of one rectangle on its sheet (empty without sprite).
    SpriteView region_view(const SpriteRect& rect) const;
    std::vector<SpriteView> effect_frames(int id) const;
    // The frames of a look in four colours (an empty list is all white) with addon bits.
    std::shared_ptr<const OutfitFrames> build_outfit(int look, const std::vector<Color>& colors = {},
                                                     int addons = 0);

    // The animation clock: call once a frame with the frame's time.
    void process(double delta_seconds);
    std::int64_t anim_tick() const { return _anim_tick; }
    Signal<> anim_step;

    const std::map<int, ThingEntry>& items() const { return _items; }
    const std::map<int, ThingEntry>& outfits() const { return _outfits; }
    const std::map<int, ThingEntry>& effects() const { return _effects; }
    const std::map<int, ThingEntry>& missiles() const { return _missiles; }
    const std::vector<std::shared_ptr<const Image>>& pages() const { return _pages; }
    // What is made from this catalogue and kept; safe from any thread, emptied on every load.
    SpriteCache& sprite_cache() const { return *_sprite_cache; }

    const std::vector<std::uint8_t>& lut_block() const { return _lut_block; }
    const std::vector<std::uint8_t>& lut_ground() const { return _lut_ground; }
    const std::vector<std::uint8_t>& lut_border() const { return _lut_border; }
    const std::vector<std::uint8_t>& lut_blockmis() const { return _lut_blockmis; }
    const std::vector<std::int32_t>& lut_speed() const { return _lut_speed; }
    const std::vector<std::int32_t>& lut_minimap() const { return _lut_minimap; }
    const std::vector<int>& lut_light() const { return _lut_light; }
    const std::vector<int>& lut_light_color() const { return _lut_light_color; }

    // The same tables as the map's queries read them.
    std::span<const std::uint8_t> block_flags() const override { return _lut_block; }
    std::span<const std::uint8_t> ground_flags() const override { return _lut_ground; }
    std::span<const std::uint8_t> border_flags() const override { return _lut_border; }
    std::span<const std::uint8_t> missile_block_flags() const override { return _lut_blockmis; }
    std::span<const std::int32_t> ground_speeds() const override { return _lut_speed; }
    std::span<const std::int32_t> minimap_colors() const override { return _lut_minimap; }

private:
    struct CachedOutfit {
        std::shared_ptr<const OutfitFrames> frames;
        std::uint64_t last_use = 0;
    };

    void _build_tables();
    std::shared_ptr<OutfitFrames> _make_outfit(const ThingEntry& entry, const std::array<Color, 4>& colors,
                                               bool colouring, int addons) const;
    static void _colorize(Image& image, const Image& mask, const std::array<Color, 4>& colors);
    Image _image_or_blank(const SpriteRect& rect) const;

    std::map<int, ThingEntry> _items;
    std::map<int, ThingEntry> _outfits;
    std::map<int, ThingEntry> _effects;
    std::map<int, ThingEntry> _missiles;
    std::vector<std::shared_ptr<const Image>> _pages;

    std::vector<const ThingEntry*> _item_table;
    std::vector<std::uint8_t> _lut_block;
    std::vector<std::uint8_t> _lut_ground;
    std::vector<std::uint8_t> _lut_border;
    std::vector<std::uint8_t> _lut_blockmis;
    std::vector<std::int32_t> _lut_speed;
    std::vector<std::int32_t> _lut_minimap;
    std::vector<int> _lut_light;
    std::vector<int> _lut_light_color;

    std::unique_ptr<SpriteCache> _sprite_cache;
    LockedCache<std::string, CachedOutfit> _outfit_cache;
    std::uint64_t _outfit_uses = 0;  // counted under the outfit cache's lock

    double _anim_accum_ms = 0.0;
    std::int64_t _anim_tick = 0;
};

}  // namespace quelmar
