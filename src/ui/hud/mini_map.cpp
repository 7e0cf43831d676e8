/*
 * Paints the minimap into a texture of its own and copies that texture to the screen each frame.
 * redraw stores a view and marks it dirty; the next draw repaints once and clears the mark, so
 * several views between two draws cost a single repaint. _paint cuts terrain and fog out of cached
 * pictures with draw_cut, then lays the markers on top in a fixed order. Without a target texture,
 * the same _paint runs straight onto the screen.
 */
#include "ui/hud/mini_map.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace quelmar {

namespace {

constexpr Color RIM{0, 0, 0, 0.6f};

// Every kind of dot the map shows: a disc in a darker rim, or (route) a gold pip.
struct DotKind {
    float radius;
    Color color;
    float rim_radius;
    Color rim;
};
// Indexed by the Dot values below: the rows and the enum must keep the same order, and DOT_KINDS
// must grow with them.
constexpr std::array<DotKind, MiniMap::DOT_KINDS> DOTS{{
    {4, Color{1, 0.85f, 0.4f}, 5, RIM},            // town
    {3, Color{0.85f, 0.4f, 1.0f}, 4, RIM},         // sealed dungeon
    {3, Color{1, 0.35f, 0.3f}, 4, RIM},            // dungeon
    {1.5f, Color{1, 0.2f, 0.2f, 0.9f}, 2.5f, RIM}, // monster
    {2, Color{0.4f, 0.8f, 1.0f}, 3, RIM},          // person
    {5, Color{0.85f, 0.3f, 1.0f}, 6, RIM},         // boss
    {3, Color{0.3f, 1.0f, 1.0f}, 4, RIM},          // party member
    {1.3f, MiniMap::ROUTE_GOLD, 2, Color{0, 0, 0, 0.7f}},  // the guide's route
    {2, Color{0.2f, 0.9f, 0.3f}, 3, Color{1, 1, 1}},       // the hero
}};
enum Dot : std::size_t { TOWN, SEALED, DUNGEON, MONSTER, PERSON, BOSS, PARTY, ROUTE, HERO };

// The rim goes first because the coloured disc covers its middle; what stays visible is the
// difference of the radii, 1 pixel for a town (5 - 4).
void paint_dot(Renderer& r, Vec2 at, const DotKind& kind) {
    r.fill_circle(at, kind.rim_radius, kind.rim);
    r.fill_circle(at, kind.radius, kind.color);
}

}  // namespace

MiniMap::MiniMap() : Control("MiniMap") {
    set_custom_minimum_size(SIZE);
    set_clip_contents(true);
    // It keeps its own picture and changes with every step: copied over its panel's picture
    // each frame, so a new view repaints the map alone and not the panel's buttons and frame.
    set_drawn_every_frame(true);
}

void MiniMap::redraw(MiniMapView view) {
    _view = std::move(view);
    _dirty = true;
    queue_redraw();
}

// Stretches d until it meets a box 8 pixels inside the edge; the smaller factor belongs to the
// side met first. For 176 by 150 the box reaches 80 and 67 from the centre, so d = (0.6, 0.8)
// gives min(133.3, 83.75) and a tip at (138.25, 142). The 0.001 floor avoids dividing by zero when
// d runs along an axis.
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
    // The destination shrinks by what was cut, at the same scale. A source 88 wide starting at
    // -10, drawn 176 wide, has kx = 2: the 78 columns left are drawn 156 wide, starting 20 pixels
    // further right.
    const FRect dest{d.x + (inside.x - s.x) * kx, d.y + (inside.y - s.y) * ky, inside.w * kx, inside.h * ky};
    renderer.draw_texture(texture, inside, dest);
}

void MiniMap::draw(Renderer& renderer) {
    const Vec2 area = size();
    if (area.x <= 0 || area.y <= 0) {
        return;
    }
    // A new target holds no picture yet, so a change of size forces a repaint even without a new
    // view.
    if (!_target || _target->width() != static_cast<int>(area.x) || _target->height() != static_cast<int>(area.y)) {
        _target = renderer.create_target(static_cast<int>(area.x), static_cast<int>(area.y));
        _dirty = true;
    }
    if (!_target) {
        _paint(renderer);
        return;
    }
    // The first slot stands for the whole set: while it is empty, each repaint tries to make the
    // dot pictures again.
    if (_dirty && !_dots[0]) {
        // Dozens of dots a view: each a copy of its ready picture, not two smoothed discs.
        for (std::size_t i = 0; i < DOTS.size(); ++i) {
            // One pixel beyond the rim leaves room for its smoothed edge, and the odd side gives a
            // whole-pixel centre: a rim of 5 gives half = 6, a side of 13 and the centre at 6.
            const int half = static_cast<int>(std::ceil(DOTS[i].rim_radius + 1));
            _dots[i] = renderer.paint_picture(2 * half + 1, 2 * half + 1, [&](Renderer& into) {
                paint_dot(into, Vec2{static_cast<float>(half), static_cast<float>(half)}, DOTS[i]);
            });
        }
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

void MiniMap::_dot(Renderer& r, Vec2 at, std::size_t kind) const {
    const Texture* picture = _dots[kind].get();
    if (picture == nullptr) {
        paint_dot(r, at, DOTS[kind]);
        return;
    }
    // Dots stand on whole pixels (the centre and the scale are whole), as in the picture.
    const float half = static_cast<float>(picture->width() / 2);
    const float side = static_cast<float>(picture->width());
    r.draw_texture(*picture, FRect{0, 0, side, side},
                   FRect{std::round(at.x - half), std::round(at.y - half), side, side});
}

void MiniMap::_paint(Renderer& r) const {
    const Vec2 area = size();
    // Without blending, the fill replaces the previous picture outright.
    r.fill_rect(FRect{0, 0, area.x, area.y}, BACKGROUND, BlendMode::none);
    const TilePos& p = _view.player;
    // Half the visible area in tiles: 176 by 150 pixels at 2 per tile gives 44 by 37.5.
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
        // The fog picture has one pixel per cell of CELL tiles and its origin is counted in cells,
        // so the origin is turned into tiles for the subtraction and the result back into cells.
        // The fractional start lets the fog move tile by tile with the player.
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
    const auto marker = [&](const TilePos& t, std::size_t kind) {
        // Markers on another floor are dropped here, so the lists in the view may mix floors.
        if (t.z != p.z) {
            return;
        }
        const Vec2 at = place(t);
        if (inner.contains(at)) {
            _dot(r, at, kind);
        }
    };
    for (const TilePos& town : _view.towns) {
        marker(town, TOWN);
    }
    if (p.z == SURFACE_Z) {
        for (const auto& d : _view.dungeons) {
            // The entrance is given the surface floor explicitly, so it passes marker's floor test
            // whatever z it carries.
            marker(TilePos{d.entrance.x, d.entrance.y, SURFACE_Z}, d.sealed ? SEALED : DUNGEON);
        }
    }
    for (const TilePos& m : _view.monsters) {
        if (std::abs(m.x - p.x) <= half.x && std::abs(m.y - p.y) <= half.y) {
            marker(m, MONSTER);
        }
    }
    for (const TilePos& n : _view.npcs) {
        marker(n, PERSON);
    }
    // Later marks cover earlier ones: the route lies over monsters and people but under the boss
    // and the party, and the hero comes last so nothing hides it.
    _paint_route(r, centre);
    // A negative x counts as no known place, even when the optional is filled.
    if (_view.boss && _view.boss->x >= 0) {
        marker(*_view.boss, BOSS);
    }
    for (const TilePos& member : _view.party) {
        marker(member, PARTY);
    }
    _dot(r, centre, HERO);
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
    // Every second tile gets a pip, which on a straight stretch puts them 4 pixels apart; the
    // first two tiles get none, so the start of the route stays clear.
    for (std::size_t i = 2; i < route.size(); i += 2) {
        const Vec2 at = place(route[i]);
        if (inner.contains(at)) {
            _dot(r, at, ROUTE);
        }
    }
    const Vec2 end = place(route.back());
    // A goal on the map gets a diamond; one outside it gets an arrow at the edge instead.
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
    // d turned by a right angle, which spreads the arrow's base. For d = (1, 0) the dark
    // triangle's corners lie at (6, 0), (-4, 5) and (-4, -5) from the tip; the tip's 8-pixel inset
    // keeps the point inside the map. The smaller gold triangle leaves a dark border.
    const Vec2 side{-d.y, d.x};
    const Vec2 tip = arrow_tip(area, d);
    const std::array<Vec2, 3> outer{tip + d * 6, tip - d * 4 + side * 5, tip - d * 4 - side * 5};
    r.fill_polygon(outer, Color{0, 0, 0, 0.75f}, true);
    const std::array<Vec2, 3> gold{tip + d * 4, tip - d * 2.5f + side * 3.4f, tip - d * 2.5f - side * 3.4f};
    r.fill_polygon(gold, ROUTE_GOLD, true);
}

}  // namespace quelmar
