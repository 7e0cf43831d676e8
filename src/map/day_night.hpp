#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas_item.hpp"
#include "engine/color.hpp"
#include "engine/texture.hpp"
#include "map/tile_geometry.hpp"
#include "map/tile_pos.hpp"

namespace quelmar {

class Creature;
class MapView;
class Things;

// What the world clock needs of the world: the hero's clock, the player, the map renderer,
// the sprite catalogue's light tables and the night-light setting.
class DayNightWorld {
public:
    virtual ~DayNightWorld() = default;
    virtual double world_minutes() const = 0;
    virtual void set_world_minutes(double minutes) = 0;
    virtual Creature* player() const = 0;
    virtual MapView* map_view() const = 0;
    virtual const Things& things() const = 0;
    virtual bool night_light() const = 0;
};

// A light on the map: a soft disc of the shared radial texture, added over the tint.
class LightSpot : public CanvasItem {
public:
    explicit LightSpot(std::string name = "Light") : CanvasItem(std::move(name)) {}
    Color color{1, 1, 1, 1};
    float energy = 1.0f;
    float texture_scale = 1.0f;  // of the 128-pixel texture
};

// A light candidate of the scan.
struct LightCandidate {
    int x = 0;
    int y = 0;
    int distance_sq = 0;
    int intensity = 0;
    int color_index = 0;
};

// The world clock and the time of day: one game minute per real second, a sky tint from
// keyframes (a dim colour underground), a soft light round the player and up to 28 pooled
// lights at the nearest light-giving items once it gets dark.
//
// Lights compose as out = base x clamp(tint + sum of lights): the tint fills a light map, the
// lights are added into it, and the map multiplies everything the world drew.
class DayNight : public CanvasItem {
public:
    struct SkyKey {
        double hour;
        Color color;
    };
    static constexpr int T = TILE_SIDE;
    static constexpr double MINUTES_PER_SEC = 1.0;
    static constexpr int MAX_LIGHTS = 28;
    static constexpr int SCAN_RADIUS = 16;
    static constexpr Color UNDERGROUND{0.3f, 0.29f, 0.34f};
    static constexpr Color NO_NIGHT_UNDERGROUND{0.82f, 0.82f, 0.86f};
    static constexpr Color PLAYER_LIGHT{1.0f, 0.9f, 0.75f};
    static constexpr Color BLACK_LIGHT_FALLBACK{1.0f, 0.8f, 0.5f};
    static constexpr double TINT_INTERVAL = 0.25;
    static constexpr int LIGHT_TEXTURE_SIZE = 128;
    static constexpr int ORDER = 100;  // over everything the world draws
    static constexpr std::array<SkyKey, 8> SKY{{
        {0.0, Color{0.24f, 0.26f, 0.4f}},
        {4.5, Color{0.25f, 0.27f, 0.41f}},
        {6.0, Color{0.85f, 0.62f, 0.52f}},
        {7.5, Color{1, 1, 1}},
        {17.5, Color{1, 1, 1}},
        {19.0, Color{0.92f, 0.58f, 0.45f}},
        {20.5, Color{0.28f, 0.29f, 0.43f}},
        {24.0, Color{0.24f, 0.26f, 0.4f}},
    }};

    explicit DayNight(DayNightWorld& world);
    ~DayNight() override;

    static double hour(double world_minutes);
    static std::string clock_text(double world_minutes);
    static Color sky_at(double hour);
    static float darkness_of(Color tint);
    // The scan's candidates around a tile, nearest first (the first light item of each tile).
    static std::vector<LightCandidate> scan_candidates(const class MapData& map, const Things& things, TilePos p);
    // The soft disc of a light, `size` pixels across.
    static Image make_light_image(int size = LIGHT_TEXTURE_SIZE);

    Color sky_color() const;
    void refresh();
    // Makes the lights and applies the tint; done when it enters the world.
    void start();
    // Applies the tint now; `force` rescans the lights.
    void apply_tint(bool force);

    Color tint() const { return _tint; }
    float darkness() const { return _darkness; }
    LightSpot* player_light() const;
    std::vector<LightSpot*> pool() const;
    int scans_done() const { return _scans; }

    void draw(Renderer& renderer) override;

protected:
    void enter_tree() override;
    void process(double dt) override;

private:
    void _scan(TilePos p);
    // The disc of a light at a size, made once per size in use.
    const Image& _disc(int side);
    static std::uint32_t _word(Color c);

    DayNightWorld& _world;
    Color _tint{1, 1, 1, 1};
    float _darkness = 0.0f;
    struct Held {
        LightSpot* light = nullptr;
        std::weak_ptr<const void> alive;
    };
    Held _player_light;
    std::vector<Held> _pool;
    TilePos _last_scan{1 << 20, 0, -100};
    double _accumulator = 0.0;
    bool _started = false;
    int _scans = 0;
    std::vector<std::pair<int, Image>> _discs;
    std::vector<std::uint32_t> _light_map;  // 0xAARRGGBB words, as the renderer multiplies by
};

}  // namespace quelmar
