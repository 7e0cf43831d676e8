#include "map/day_night.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/renderer.hpp"
#include "map/creature.hpp"
#include "map/map_data.hpp"
#include "map/map_view.hpp"
#include "map/things.hpp"

namespace quelmar {

namespace {
LightSpot* alive_light(const std::weak_ptr<const void>& alive, LightSpot* light) {
    return alive.expired() ? nullptr : light;
}
}  // namespace

DayNight::DayNight(DayNightWorld& world) : CanvasItem("DayNight"), world_(world) { set_z_index(ORDER); }

DayNight::~DayNight() {
    // The lights live under the player and the map renderer; take them away if those remain.
    if (LightSpot* l = player_light()) {
        l->queue_free();
    }
    for (LightSpot* l : pool()) {
        l->queue_free();
    }
}

double DayNight::hour(double world_minutes) { return std::fmod(world_minutes / 60.0, 24.0); }

std::string DayNight::clock_text(double world_minutes) {
    long m = static_cast<long>(world_minutes) % 1440;
    if (m < 0) {
        m += 1440;
    }
    const long h = m / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%s %02ld:%02ld", (h >= 6 && h < 19) ? "☀" : "☾", h, m % 60);
    return text;
}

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
    return Color{1, 1, 1, 1};
}

float DayNight::darkness_of(Color c) {
    return std::min(std::clamp(1.0f - (c.r + c.g + c.b) / 3.0f, 0.0f, 1.0f) / 0.75f, 1.0f);
}

Color DayNight::sky_color() const { return sky_at(hour(world_.world_minutes())); }

Image DayNight::make_light_image() {
    Image image(LIGHT_TEXTURE_SIZE, LIGHT_TEXTURE_SIZE);
    const double radius = LIGHT_TEXTURE_SIZE / 2.0;
    for (int y = 0; y < LIGHT_TEXTURE_SIZE; ++y) {
        for (int x = 0; x < LIGHT_TEXTURE_SIZE; ++x) {
            const double d = std::hypot(x + 0.5 - radius, y + 0.5 - radius) / radius;
            double a = 0.0;
            if (d < 0.45) {
                a = 1.0 - (1.0 - 0.55) * d / 0.45;
            } else if (d < 1.0) {
                a = 0.55 * (1.0 - (d - 0.45) / 0.55);
            }
            image.set_pixel(x, y, Rgba8{255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0))});
        }
    }
    return image;
}

void DayNight::enter_tree() { start(); }

void DayNight::start() {
    if (started_) {
        return;
    }
    started_ = true;
    light_texture_ = Texture::from_image(make_light_image());
    if (Creature* player = world_.player()) {
        auto light = std::make_unique<LightSpot>("PlayerLight");
        light->color = PLAYER_LIGHT;
        light->texture_scale = 3.2f * T / LIGHT_TEXTURE_SIZE;
        light->set_position(Vec2{16, -16});
        light->hide();
        player_light_.light = static_cast<LightSpot*>(player->add_child(std::move(light)));
        player_light_.alive = player_light_.light->lifetime();
    }
    if (MapView* view = world_.map_view()) {
        for (int i = 0; i < MAX_LIGHTS; ++i) {
            auto light = std::make_unique<LightSpot>("MapLight");
            light->hide();
            auto* added = static_cast<LightSpot*>(view->add_child(std::move(light)));
            pool_.push_back(Held{added, added->lifetime()});
        }
    }
    apply_tint(true);
}

void DayNight::refresh() {
    last_scan_ = TilePos{1 << 20, 0, -100};
    apply_tint(true);
}

LightSpot* DayNight::player_light() const { return alive_light(player_light_.alive, player_light_.light); }

std::vector<LightSpot*> DayNight::pool() const {
    std::vector<LightSpot*> out;
    for (const Held& h : pool_) {
        if (LightSpot* l = alive_light(h.alive, h.light)) {
            out.push_back(l);
        }
    }
    return out;
}

void DayNight::process(double dt) {
    world_.set_world_minutes(std::fmod(world_.world_minutes() + dt * MINUTES_PER_SEC, 1440.0));
    accumulator_ += dt;
    if (accumulator_ >= TINT_INTERVAL) {
        accumulator_ = 0.0;
        apply_tint(false);
    }
}

void DayNight::apply_tint(bool force) {
    const Creature* player = world_.player();
    if (player == nullptr) {
        return;
    }
    const TilePos p = player->tile;
    const bool underground = p.z > 7;
    Color c = underground ? UNDERGROUND : sky_color();
    if (!world_.night_light()) {
        c = underground ? NO_NIGHT_UNDERGROUND : Color{1, 1, 1, 1};
    }
    tint_ = Color{c.r, c.g, c.b, 1.0f};
    darkness_ = darkness_of(tint_);
    if (LightSpot* l = player_light()) {
        l->set_visible(darkness_ > 0.05f);
        l->energy = 0.55f * darkness_;
    }
    if (force || p.z != last_scan_.z || std::abs(p.x - last_scan_.x) + std::abs(p.y - last_scan_.y) >= 4) {
        _scan(p);
    }
    for (LightSpot* l : pool()) {
        if (l->is_visible()) {
            l->energy = 0.9f * darkness_;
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
    std::stable_sort(out.begin(), out.end(),
                     [](const LightCandidate& a, const LightCandidate& b) { return a.distance_sq < b.distance_sq; });
    return out;
}

void DayNight::_scan(TilePos p) {
    last_scan_ = p;
    ++scans_;
    const std::vector<LightSpot*> lights = pool();
    if (darkness_ <= 0.05f) {
        for (LightSpot* l : lights) {
            l->hide();
        }
        return;
    }
    const MapView* view = world_.map_view();
    const MapData* map = view != nullptr ? view->map() : nullptr;
    std::vector<LightCandidate> found;
    if (map != nullptr) {
        found = scan_candidates(*map, world_.things(), p);
    }
    for (std::size_t i = 0; i < lights.size(); ++i) {
        LightSpot* l = lights[i];
        if (i >= found.size()) {
            l->hide();
            continue;
        }
        const LightCandidate& c = found[i];
        l->set_position(Vec2{static_cast<float>(T * c.x + 16), static_cast<float>(T * c.y + 16)});
        l->color = c.color_index == 0 ? BLACK_LIGHT_FALLBACK : Things::palette_color(c.color_index);
        l->texture_scale = static_cast<float>(1 + std::min(c.intensity, 9)) * T / LIGHT_TEXTURE_SIZE * 1.4f;
        l->energy = 0.9f;
        l->show();
    }
}

void DayNight::draw(Renderer& renderer) {
    std::vector<LightSpot*> lights;
    auto take = [&](LightSpot* l) {
        if (l != nullptr && l->energy > 0.004f && l->is_visible_in_tree()) {
            lights.push_back(l);
        }
    };
    take(player_light());
    for (LightSpot* l : pool()) {
        take(l);
    }
    const bool white = tint_.r >= 1.0f && tint_.g >= 1.0f && tint_.b >= 1.0f;
    if (white && lights.empty()) {
        return;
    }
    const Vec2 size = renderer.output_size();
    if (size.x <= 0 || size.y <= 0 || !light_texture_) {
        return;
    }
    // Each light on whole pixels at a whole size, so the renderer copies a picture made once at
    // that size rather than scaling every frame; lights off the picture cost nothing.
    const Transform2D world = renderer.transform();
    struct Spot {
        FRect dest;
        Color color;
    };
    std::vector<Spot> spots;
    for (const LightSpot* l : lights) {
        const Vec2 centre = world.apply(to_local(l->local_to_layer().apply(Vec2{})));
        const float side = std::round(static_cast<float>(LIGHT_TEXTURE_SIZE) * l->texture_scale * world.scale.x);
        const FRect dest{std::round(centre.x - side / 2), std::round(centre.y - side / 2), side, side};
        if (side < 1 || dest.x >= size.x || dest.y >= size.y || dest.x + side <= 0 || dest.y + side <= 0) {
            continue;
        }
        const float e = l->energy;
        spots.push_back(Spot{dest, Color{l->color.r * e, l->color.g * e, l->color.b * e, 1.0f}});
    }
    const Color saved_modulate = renderer.modulate();
    renderer.set_modulate(Color{1, 1, 1, 1});
    renderer.set_transform(Transform2D{});
    const FRect whole{0, 0, size.x, size.y};
    if (spots.empty()) {
        if (!white) {
            renderer.fill_rect(whole, tint_, BlendMode::multiply);  // no light in view: the tint alone
        }
    } else if (_light_map_for(renderer, size)) {
        // out = base x clamp(tint + sum of lights): the additions saturate in the map, which then
        // multiplies the world in one pass of the same size.
        renderer.push_target(light_map_);
        renderer.clear(tint_);
        const FRect source{0, 0, static_cast<float>(LIGHT_TEXTURE_SIZE), static_cast<float>(LIGHT_TEXTURE_SIZE)};
        for (const Spot& spot : spots) {
            renderer.draw_texture(*light_texture_, source, spot.dest, spot.color, 0.0f, false, false, BlendMode::add);
        }
        renderer.pop_target();
        renderer.draw_texture(*light_map_, whole, whole, Color{1, 1, 1, 1}, 0.0f, false, false, BlendMode::multiply);
    }
    renderer.set_transform(world);
    renderer.set_modulate(saved_modulate);
}

bool DayNight::_light_map_for(Renderer& renderer, Vec2 size) {
    const int w = static_cast<int>(std::ceil(size.x));
    const int h = static_cast<int>(std::ceil(size.y));
    if (!light_map_ || light_map_->width() != w || light_map_->height() != h) {
        light_map_ = renderer.create_target(w, h);
        if (!light_map_) {
            std::fprintf(stderr, "DayNight: no render target for the light map (%d x %d); the night goes untinted\n", w,
                         h);
        }
    }
    return light_map_ != nullptr;
}

}  // namespace quelmar
