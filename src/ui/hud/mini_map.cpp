#include "ui/hud/mini_map.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace quelmar {

namespace {

constexpr Color RIM{0, 0, 0, 0.6f};

void dot(Renderer& r, Vec2 at, float radius, Color color) {
    r.fill_circle(at, radius + 1, RIM);
    r.fill_circle(at, radius, color);
}

}  // namespace

MiniMap::MiniMap() : Control("MiniMap") {
    set_custom_minimum_size(SIZE);
    set_clip_contents(true);
}

void MiniMap::redraw(MiniMapView view) {
    _view = std::move(view);
    _dirty = true;
    queue_redraw();
}

Vec2 MiniMap::arrow_tip(Vec2 size, Vec2 d) {
    const float t = std::min((size.x / 2 - 8) / std::max(std::abs(d.x), 0.001f),
                             (size.y / 2 - 8) / std::max(std::abs(d.y), 0.001f));
    return size / 2 + d * t;
}

void MiniMap::draw_cut(Renderer& renderer, const Texture& texture, FRect s, FRect d) {
    if (s.w <= 0 || s.h <= 0) {
        return;
    }
    const float kx = d.w / s.w;
    const float ky = d.h / s.h;
    const FRect inside = s.intersection(FRect{0, 0, static_cast<float>(texture.width()),
                                              static_cast<float>(texture.height())});
    if (inside.w <= 0 || inside.h <= 0) {
        return;
    }
    const FRect dest{d.x + (inside.x - s.x) * kx, d.y + (inside.y - s.y) * ky, inside.w * kx, inside.h * ky};
    renderer.draw_texture(texture, inside, dest);
}

void MiniMap::draw(Renderer& renderer) {
    const Vec2 area = size();
    if (area.x <= 0 || area.y <= 0) {
        return;
    }
    if (!_target || _target->width() != static_cast<int>(area.x) || _target->height() != static_cast<int>(area.y)) {
        _target = renderer.create_target(static_cast<int>(area.x), static_cast<int>(area.y));
        _dirty = true;
    }
    if (!_target) {
        _paint(renderer);
        return;
    }
    if (_dirty) {
        renderer.push_target(_target);
        _paint(renderer);
        renderer.pop_target();
        _dirty = false;
        ++_redraws;
    }
    renderer.draw_texture(*_target, FRect{0, 0, area.x, area.y}, FRect{0, 0, area.x, area.y});
}

void MiniMap::_paint(Renderer& r) const {
    const Vec2 area = size();
    r.fill_rect(FRect{0, 0, area.x, area.y}, BACKGROUND, BlendMode::none);
    const TilePos& p = _view.player;
    const Vec2 half = area / (2 * SCALE_PX);
    const FRect whole{0, 0, area.x, area.y};
    if (_view.minimap != nullptr && !_view.minimap->empty()) {
        const MinimapCache& m = *_view.minimap;
        draw_cut(r, *m.tex,
                 FRect{static_cast<float>(p.x - m.origin_x) - half.x, static_cast<float>(p.y - m.origin_y) - half.y,
                       2 * half.x, 2 * half.y},
                 whole);
    }
    if (_view.fog != nullptr && !_view.fog->empty()) {
        const FogCache& f = *_view.fog;
        constexpr float CELL = FogCache::FOG_CELL;
        draw_cut(r, *f.tex,
                 FRect{(static_cast<float>(p.x) - f.origin_x * CELL - half.x) / CELL,
                       (static_cast<float>(p.y) - f.origin_y * CELL - half.y) / CELL, 2 * half.x / CELL,
                       2 * half.y / CELL},
                 whole);
    }
    const Vec2 centre = area / 2;
    const FRect inner = whole.grown(-2, -2, -2, -2);
    const auto place = [&](const TilePos& t) {
        return centre + Vec2{static_cast<float>(t.x - p.x), static_cast<float>(t.y - p.y)} * SCALE_PX;
    };
    const auto marker = [&](const TilePos& t, float radius, Color color) {
        if (t.z != p.z) {
            return;
        }
        const Vec2 at = place(t);
        if (inner.contains(at)) {
            dot(r, at, radius, color);
        }
    };
    for (const TilePos& town : _view.towns) {
        marker(town, 4, Color{1, 0.85f, 0.4f});
    }
    if (p.z == SURFACE_Z) {
        for (const auto& d : _view.dungeons) {
            marker(TilePos{d.entrance.x, d.entrance.y, SURFACE_Z}, 3,
                   d.sealed ? Color{0.85f, 0.4f, 1.0f} : Color{1, 0.35f, 0.3f});
        }
    }
    for (const TilePos& m : _view.monsters) {
        if (std::abs(m.x - p.x) <= half.x && std::abs(m.y - p.y) <= half.y) {
            marker(m, 1.5f, Color{1, 0.2f, 0.2f, 0.9f});
        }
    }
    for (const TilePos& n : _view.npcs) {
        marker(n, 2, Color{0.4f, 0.8f, 1.0f});
    }
    _paint_route(r, centre);
    if (_view.boss && _view.boss->x >= 0) {
        marker(*_view.boss, 5, Color{0.85f, 0.3f, 1.0f});
    }
    for (const TilePos& member : _view.party) {
        marker(member, 3, Color{0.3f, 1.0f, 1.0f});
    }
    r.fill_circle(centre, 3, Color{1, 1, 1});
    r.fill_circle(centre, 2, Color{0.2f, 0.9f, 0.3f});
}

void MiniMap::_paint_route(Renderer& r, Vec2 centre) const {
    const auto& route = _view.route;
    if (route.empty()) {
        return;
    }
    const Vec2 area = size();
    const FRect inner = FRect{0, 0, area.x, area.y}.grown(-3, -3, -3, -3);
    const TilePos& p = _view.player;
    const auto place = [&](const std::pair<int, int>& t) {
        return centre + Vec2{static_cast<float>(t.first - p.x), static_cast<float>(t.second - p.y)} * SCALE_PX;
    };
    for (std::size_t i = 2; i < route.size(); i += 2) {
        const Vec2 at = place(route[i]);
        if (inner.contains(at)) {
            r.fill_circle(at, 2, Color{0, 0, 0, 0.7f});
            r.fill_circle(at, 1.3f, ROUTE_GOLD);
        }
    }
    const Vec2 end = place(route.back());
    if (inner.contains(end)) {
        const auto diamond = [&](float h, Color c) {
            const std::array<Vec2, 4> pts{end + Vec2{0, -h}, end + Vec2{h, 0}, end + Vec2{0, h}, end + Vec2{-h, 0}};
            r.fill_polygon(pts, c, true);
        };
        diamond(5, Color{0, 0, 0, 0.75f});
        diamond(3.6f, ROUTE_GOLD);
        return;
    }
    const Vec2 to = end - centre;
    const float len = to.length();
    if (len < 1e-4f) {
        return;
    }
    const Vec2 d = to / len;
    const Vec2 side{-d.y, d.x};
    const Vec2 tip = arrow_tip(area, d);
    const std::array<Vec2, 3> outer{tip + d * 6, tip - d * 4 + side * 5, tip - d * 4 - side * 5};
    r.fill_polygon(outer, Color{0, 0, 0, 0.75f}, true);
    const std::array<Vec2, 3> gold{tip + d * 4, tip - d * 2.5f + side * 3.4f, tip - d * 2.5f - side * 3.4f};
    r.fill_polygon(gold, ROUTE_GOLD, true);
}

}  // namespace quelmar
