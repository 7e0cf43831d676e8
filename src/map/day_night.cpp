/*
 * Turns the world clock into a tint and a set of lights, then multiplies both over the drawn
 * world. process moves the clock on and, at intervals, has apply_tint work out the tint and
 * darkness; from those _scan places pooled lights on light-giving items near the player. draw only
 * reads that state, changing nothing but its own light map and disc cache. start has to run first,
 * because it makes the lights. The player and the map view own them, so the code reaches them
 * through player_light and pool, which leave out the ones already gone.
 */
#include "map/day_night.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "engine/renderer.hpp"
#include "map/creature.hpp"
#include "map/map_data.hpp"
#include "map/map_view.hpp"
#include "map/things.hpp"

namespace quelmar {

namespace {
// The raw pointer would dangle once the owning parent is freed, so it is handed out only while the
// light's lifetime token has not expired.
LightSpot* alive_light(const std::weak_ptr<const void>& alive, LightSpot* light) {
    return alive.expired() ? nullptr : light;
}
}  // namespace

DayNight::DayNight(DayNightWorld& world) : CanvasItem("DayNight"), _world(world) { set_z_index(ORDER); }

DayNight::~DayNight() {
    // The lights live under the player and the map renderer; take them away if those remain.
    if (LightSpot* l = player_light()) {
        l->queue_free();
    }
    for (LightSpot* l : pool()) {
        l->queue_free();
    }
}

// Days beyond the first wrap: 1530 minutes are 25.5 hours, which gives 1.5. The fraction is kept
// so that sky_at can blend smoothly.
double DayNight::hour(double world_minutes) { return std::fmod(world_minutes / 60.0, 24.0); }

std::string DayNight::clock_text(double world_minutes) {
    long m = static_cast<long>(world_minutes) % 1440;
    // The remainder keeps the sign of its input, so time before midnight is moved up a day: -30
    // becomes 1410, shown as 23:30.
    if (m < 0) {
        m += 1440;
    }
    const long h = m / 60;
    char text[32];
    // The sun shows from 06:00 to 18:59 and the moon otherwise: 1110 minutes read 18:30 with the
    // sun, 1140 read 19:00 with the moon.
    std::snprintf(text, sizeof text, "%s %02ld:%02ld", (h >= 6 && h < 19) ? "☀" : "☾", h, m % 60);
    return text;
}

// Blends linearly between the two keyframes around the hour. At 5.25, halfway from 4.5 to 6.0, t
// is 0.5 and red is 0.25 + 0.60 x 0.5 = 0.55. The keys must stay in rising order, with no two at
// the same hour, or t would divide by zero.
Color DayNight::sky_at(double h) {
    for (std::size_t i = 0; i + 1 < SKY.size(); ++i) {
        const SkyKey& a = SKY[i];
        const SkyKey& b = SKY[i + 1];
        if (a.hour <= h && h <= b.hour) {
            const float t = static_cast<float>((h - a.hour) / (b.hour - a.hour));
            return Color{a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
                         a.color.b + (b.color.b - a.color.b) * t, 1.0f};
        }
    }
    // Reached only by an hour outside the keyframes' span of 0 to 24.
    return Color{1, 1, 1, 1};
}

// Losing three quarters of the mean brightness already counts as fully dark. The midnight sky
// averages 0.3, so it gives 0.7 / 0.75 = 0.93; white gives 0.
float DayNight::darkness_of(Color c) {
    return std::min(std::clamp(1.0f - (c.r + c.g + c.b) / 3.0f, 0.0f, 1.0f) / 0.75f, 1.0f);
}

Color DayNight::sky_color() const { return sky_at(hour(_world.world_minutes())); }

Image DayNight::make_light_image(int size) {
    Image image(size, size);
    const double radius = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measures from the pixel's middle, which keeps the disc symmetric at odd and even
            // sizes. The distance is a share of the radius, so corners come out above 1 and stay
            // transparent.
            const double d = std::hypot(x + 0.5 - radius, y + 0.5 - radius) / radius;
            double a = 0.0;
            if (d < 0.45) {
                a = 1.0 - (1.0 - 0.55) * d / 0.45;
            } else if (d < 1.0) {
                // Both slopes meet at 0.55, so no ring shows at the joint. At d = 0.725 the alpha
                // is 0.55 x 0.5 = 0.275, stored as 70; at the rim it reaches 0.
                a = 0.55 * (1.0 - (d - 0.45) / 0.55);
            }
            image.set_pixel(x, y, Rgba8{255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0))});
        }
    }
    return image;
}

void DayNight::enter_tree() { start(); }

void DayNight::start() {
    // start is public and also runs on entering the tree; without this guard a second call would
    // add another full set of lights.
    if (_started) {
        return;
    }
    _started = true;
    if (Creature* player = _world.player()) {
        auto light = std::make_unique<LightSpot>("PlayerLight");
        light->color = PLAYER_LIGHT;
        // Makes the disc 3.2 tiles across, since the scale is relative to the texture's own size.
        light->texture_scale = 3.2f * T / LIGHT_TEXTURE_SIZE;
        light->set_position(Vec2{16, -16});
        light->hide();
        // Ownership passes to the player here, so only a plain pointer and the token that tells
        // whether it still lives are kept.
        _player_light.light = static_cast<LightSpot*>(player->add_child(std::move(light)));
        _player_light.alive = _player_light.light->lifetime();
    }
    if (MapView* view = _world.map_view()) {
        // The whole pool is made hidden up front; _scan then only moves, shows and hides these
        // lights and never creates any.
        for (int i = 0; i < MAX_LIGHTS; ++i) {
            auto light = std::make_unique<LightSpot>("MapLight");
            light->hide();
            auto* added = static_cast<LightSpot*>(view->add_child(std::move(light)));
            _pool.push_back(Held{added, added->lifetime()});
        }
    }
    apply_tint(true);
}

void DayNight::refresh() {
    // A position no player stands on. If there is no player now, apply_tint returns before
    // scanning, and this value makes the next call with a player scan even without force.
    _last_scan = TilePos{1 << 20, 0, -100};
    apply_tint(true);
}

LightSpot* DayNight::player_light() const { return alive_light(_player_light.alive, _player_light.light); }

std::vector<LightSpot*> DayNight::pool() const {
    std::vector<LightSpot*> out;
    for (const Held& h : _pool) {
        if (LightSpot* l = alive_light(h.alive, h.light)) {
            out.push_back(l);
        }
    }
    return out;
}

void DayNight::process(double dt) {
    // The clock wraps at midnight: 1439.5 plus one minute becomes 0.5.
    _world.set_world_minutes(std::fmod(_world.world_minutes() + dt * MINUTES_PER_SEC, 1440.0));
    _accumulator += dt;
    if (_accumulator >= TINT_INTERVAL) {
        _accumulator = 0.0;
        apply_tint(false);
    }
}

// Order matters: the darkness must be set before _scan, which reads it to decide whether lights
// are wanted. Without a player the old tint stays.
void DayNight::apply_tint(bool force) {
    const Creature* player = _world.player();
    if (player == nullptr) {
        return;
    }
    const TilePos p = player->tile;
    const bool underground = p.z > 7;
    Color c = underground ? UNDERGROUND : sky_color();
    // With the night setting off, the surface is plain white at any hour, while underground keeps
    // a pale tint. Its darkness, 0.167 / 0.75 = 0.22, is still enough to show lights.
    if (!_world.night_light()) {
        c = underground ? NO_NIGHT_UNDERGROUND : Color{1, 1, 1, 1};
    }
    _tint = Color{c.r, c.g, c.b, 1.0f};
    _darkness = darkness_of(_tint);
    if (LightSpot* l = player_light()) {
        l->set_visible(_darkness > 0.05f);
        l->energy = 0.55f * _darkness;
    }
    // Steps are summed over both axes: two right and two down make 4 and rescan, three straight
    // ahead do not. A change of floor always rescans.
    if (force || p.z != _last_scan.z || std::abs(p.x - _last_scan.x) + std::abs(p.y - _last_scan.y) >= 4) {
        _scan(p);
    }
    // Runs after the scan and replaces the energy it set, so lights already placed dim and
    // brighten with the sky without a new scan.
    for (LightSpot* l : pool()) {
        if (l->is_visible()) {
            l->energy = 0.9f * _darkness;
        }
    }
}

std::vector<LightCandidate> DayNight::scan_candidates(const MapData& map, const Things& things, TilePos p) {
    std::vector<LightCandidate> out;
    const auto& intensity = things.lut_light();
    const auto& colors = things.lut_light_color();
    for (int y = p.y - SCAN_RADIUS; y <= p.y + SCAN_RADIUS; ++y) {
        for (int x = p.x - SCAN_RADIUS; x <= p.x + SCAN_RADIUS; ++x) {
            const std::vector<MapData::Id> ids = map.get_tile(TilePos{x, y, p.z});
            for (const MapData::Id id : ids) {
                // An id past the end of the light table counts as giving no light.
                if (id < intensity.size() && intensity[id] > 0) {
                    const int dx = x - p.x;
                    const int dy = y - p.y;
                    out.push_back(LightCandidate{x, y, dx * dx + dy * dy, intensity[id],
                                                 id < colors.size() ? colors[id] : 0});
                    break;
                }
            }
        }
    }
    // Nearest first, so that the limited pool goes to the closest items. The stable sort keeps
    // equal distances in scan order, top row first, so ties fall the same way each time.
    std::stable_sort(out.begin(), out.end(),
                     [](const LightCandidate& a, const LightCandidate& b) { return a.distance_sq < b.distance_sq; });
    return out;
}

void DayNight::_scan(TilePos p) {
    _last_scan = p;
    ++_scans;
    const std::vector<LightSpot*> lights = pool();
    if (_darkness <= 0.05f) {
        for (LightSpot* l : lights) {
            l->hide();
        }
        return;
    }
    const MapView* view = _world.map_view();
    const MapData* map = view != nullptr ? view->map() : nullptr;
    std::vector<LightCandidate> found;
    if (map != nullptr) {
        found = scan_candidates(*map, _world.things(), p);
    }
    // Light i takes candidate i. With 40 candidates and 28 lights the 12 farthest are dropped;
    // with fewer candidates the spare lights are hidden.
    for (std::size_t i = 0; i < lights.size(); ++i) {
        LightSpot* l = lights[i];
        if (i >= found.size()) {
            l->hide();
            continue;
        }
        const LightCandidate& c = found[i];
        l->set_position(Vec2{static_cast<float>(T * c.x + 16), static_cast<float>(T * c.y + 16)});
        l->color = c.color_index == 0 ? BLACK_LIGHT_FALLBACK : Things::palette_color(c.color_index);
        // The width is (1 + intensity) x 1.4 tiles: intensity 5 gives 8.4 tiles, and the cap at 9
        // limits it to 14.
        l->texture_scale = static_cast<float>(1 + std::min(c.intensity, 9)) * T / LIGHT_TEXTURE_SIZE * 1.4f;
        l->energy = 0.9f;
        l->show();
    }
}

namespace {

// Adds a row of a light's disc (straight RGBA bytes) to the light map's words (blue, green, red
// from the lowest byte up, alpha 255), each channel saturating: the map's own weight is
// alpha x k / 256 per channel.
void add_light_row(std::uint32_t* dst, const std::uint8_t* src, int count, const std::array<int, 3>& k) {
    // Both loops share x: the vector loop takes whole groups of four and the plain loop the rest,
    // so 10 pixels split into 8 and 2. Without SSE2 the plain loop does them all.
    int x = 0;
#if defined(__SSE2__)
    static_assert(std::endian::native == std::endian::little, "the light map's words are read as little-endian bytes");
    // Four pixels at a time: the alpha spread over the three channels, times k in the high byte
    // of 16 bits, keeps the high half: alpha x k / 256, as the plain loop rounds it.
    const auto lane = [&k](std::size_t c) { return static_cast<short>(std::clamp(k[c], 0, 255) << 8); };
    // The fourth weight is 0, so the map's alpha stays 255. For alpha 200 and k 128, 200 x 32768 /
    // 65536 gives 100, the same as 200 x 128 / 256.
    const __m128i weights = _mm_setr_epi16(lane(0), lane(1), lane(2), 0, lane(0), lane(1), lane(2), 0);
    const __m128i zero = _mm_setzero_si128();
    // Clipping can start a row at any pixel, so loads and stores must be the unaligned kind.
    for (; x + 4 <= count; x += 4) {
        const __m128i alpha = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x)), 24);
        const __m128i spread =
            _mm_or_si128(_mm_or_si128(alpha, _mm_slli_epi32(alpha, 8)), _mm_slli_epi32(alpha, 16));
        const __m128i low = _mm_mulhi_epu16(_mm_unpacklo_epi8(spread, zero), weights);
        const __m128i high = _mm_mulhi_epu16(_mm_unpackhi_epi8(spread, zero), weights);
        auto* at = reinterpret_cast<__m128i*>(dst + x);
        _mm_storeu_si128(at, _mm_adds_epu8(_mm_loadu_si128(at), _mm_packus_epi16(low, high)));
    }
#endif
    for (; x < count; ++x) {
        const int a = src[4 * x + 3];
        std::uint32_t word = 0xff000000u;
        for (int c = 0; c < 3; ++c) {
            const int was = static_cast<int>((dst[x] >> (8 * c)) & 0xffu);
            const int now = std::min(255, was + ((a * std::clamp(k[static_cast<std::size_t>(c)], 0, 255)) >> 8));
            word |= static_cast<std::uint32_t>(now) << (8 * c);
        }
        dst[x] = word;
    }
}

}  // namespace

void DayNight::draw(Renderer& renderer) {
    std::vector<LightSpot*> lights;
    auto take = [&](LightSpot* l) {
        // At an energy of 0.004 a colour channel of up to 1 gives k of at most 1, and alpha x 1 /
        // 256 rounds down to nothing.
        if (l != nullptr && l->energy > 0.004f && l->is_visible_in_tree()) {
            lights.push_back(l);
        }
    };
    take(player_light());
    for (LightSpot* l : pool()) {
        take(l);
    }
    const bool white = _tint.r >= 1.0f && _tint.g >= 1.0f && _tint.b >= 1.0f;
    if (white && lights.empty()) {
        return;
    }
    const Vec2 size = renderer.output_size();
    const int w = static_cast<int>(size.x);
    const int h = static_cast<int>(size.y);
    if (w <= 0 || h <= 0) {
        return;
    }
    // The light map is laid out in output pixels, so drawing goes on with an identity transform.
    // The caller's transform and modulate are put back at the end, and no return lies between.
    const Transform2D world = renderer.transform();
    const Color saved_modulate = renderer.modulate();
    renderer.set_modulate(Color{1, 1, 1, 1});
    renderer.set_transform(Transform2D{});
    // out = base x clamp(tint + sum of lights): the map starts as the tint, each light in view
    // adds its disc (saturating), and the map multiplies the world in one pass.
    bool lit = false;
    for (const LightSpot* l : lights) {
        const Vec2 centre = world.apply(to_local(l->local_to_layer().apply(Vec2{})));
        const int side = static_cast<int>(std::lround(LIGHT_TEXTURE_SIZE * l->texture_scale * world.scale.x));
        const int x0 = static_cast<int>(std::lround(centre.x - static_cast<float>(side) / 2));
        const int y0 = static_cast<int>(std::lround(centre.y - static_cast<float>(side) / 2));
        // Besides skipping unseen lights, this guarantees a non-empty overlap for the clipping
        // below and bounds the size of disc that _disc is asked to make.
        if (side < 1 || side > 4096 || x0 >= w || y0 >= h || x0 + side <= 0 || y0 + side <= 0) {
            continue;  // lights off the picture cost nothing
        }
        if (!lit) {
            lit = true;
            _light_map.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), _word(_tint));
        }
        // The reference holds only until the next _disc call, which may clear or move the cache,
        // so it is not kept past this light.
        const Image& disc = _disc(side);
        const float e = l->energy;
        // Per channel of the map's words (blue, green, red from the lowest byte up).
        const std::array<int, 3> k{static_cast<int>(std::lround(std::max(l->color.b * e, 0.0f) * 256)),
                                   static_cast<int>(std::lround(std::max(l->color.g * e, 0.0f) * 256)),
                                   static_cast<int>(std::lround(std::max(l->color.r * e, 0.0f) * 256))};
        // Clips the disc to the output: with x0 = -20, side 100 and a wide output, columns 0 to 79
        // are drawn and reading starts at the disc's column 20.
        const int left = std::max(x0, 0);
        const int right = std::min(x0 + side, w);
        for (int y = std::max(y0, 0); y < std::min(y0 + side, h); ++y) {
            const std::uint8_t* src = disc.bytes().data() + (static_cast<std::size_t>(y - y0) * side + (left - x0)) * 4;
            std::uint32_t* dst = _light_map.data() + static_cast<std::size_t>(y) * w + left;
            add_light_row(dst, src, right - left, k);
        }
    }
    if (lit) {
        renderer.multiply_target(_light_map, w, h);
    } else if (!white) {
        renderer.fill_rect(FRect{0, 0, size.x, size.y}, _tint, BlendMode::multiply);  // no light in view: the tint alone
    }
    renderer.set_transform(world);
    renderer.set_modulate(saved_modulate);
}

// Packs a colour as 0xAARRGGBB with full alpha, so pure red is 0xffff0000. Clamping first keeps a
// channel from spilling into its neighbour.
std::uint32_t DayNight::_word(Color c) {
    const auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return 0xff000000u | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

const Image& DayNight::_disc(int side) {
    for (const auto& [size, image] : _discs) {
        if (size == side) {
            return image;
        }
    }
    if (_discs.size() >= 16) {
        _discs.clear();  // light sizes follow the zoom; only the few of now are kept
    }
    _discs.emplace_back(side, make_light_image(side));
    return _discs.back().second;
}

}  // namespace quelmar
