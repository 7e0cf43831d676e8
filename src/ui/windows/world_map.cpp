#include "ui/windows/world_map.hpp"

#include <algorithm>

#include "engine/font.hpp"

namespace quelmar {

WorldMap::WorldMap() : Control("WorldMap") {
    set_custom_minimum_size(SIZE);
    set_clip_contents(true);
}

WorldMap::Fit WorldMap::fit(Vec2 area, int w, int h) {
    if (w <= 0 || h <= 0) {
        return {};
    }
    const float s = std::min(area.x / static_cast<float>(w), area.y / static_cast<float>(h));
    return {s, Vec2{(area.x - static_cast<float>(w) * s) / 2, (area.y - static_cast<float>(h) * s) / 2}};
}

void WorldMap::_label(Renderer& r, const std::string& text, Vec2 at, Color color) const {
    const auto font = get_theme_font("font");
    const Font& f = font ? *font : *Font::sans();
    TextStyle dark{.size = LABEL_SIZE, .color = Color{0, 0, 0, 1}};
    for (const Vec2 step : {Vec2{-1, 0}, Vec2{1, 0}, Vec2{0, -1}, Vec2{0, 1}}) {
        r.draw_text(f, text, at + step, dark);
    }
    r.draw_text(f, text, at, TextStyle{.size = LABEL_SIZE, .color = color});
}

void WorldMap::draw(Renderer& r) {
    const MinimapCache* m = _view.surface;
    if (m == nullptr || m->empty()) {
        return;
    }
    // The fog reaches past the surface picture; clipping children alone would not hold it in.
    r.push_clip(FRect{0, 0, size().x, size().y});
    const Fit f = fit(size(), m->image.width(), m->image.height());
    const float s = f.scale;
    r.draw_texture(*m->tex, FRect{0, 0, static_cast<float>(m->image.width()), static_cast<float>(m->image.height())},
                   FRect{f.corner.x, f.corner.y, m->image.width() * s, m->image.height() * s});
    if (_view.fog != nullptr && !_view.fog->empty()) {
        const FogCache& fog = *_view.fog;
        constexpr float CELL = FogCache::FOG_CELL;
        const Vec2 at = f.corner + Vec2{(fog.origin_x * CELL - m->origin_x) * s, (fog.origin_y * CELL - m->origin_y) * s};
        r.draw_texture(*fog.tex, FRect{0, 0, static_cast<float>(fog.img.width()), static_cast<float>(fog.img.height())},
                       FRect{at.x, at.y, fog.img.width() * CELL * s, fog.img.height() * CELL * s});
    }
    const auto place = [&](const TilePos& t) {
        return f.corner + Vec2{(static_cast<float>(t.x - m->origin_x) + 0.5f) * s,
                               (static_cast<float>(t.y - m->origin_y) + 0.5f) * s};
    };
    const auto text_top = [](Vec2 baseline_offset) { return baseline_offset - Vec2{0, LABEL_SIZE * 0.9f}; };
    for (const auto& d : _view.dungeons) {
        if (!d.explored) {
            continue;
        }
        const Vec2 at = place(d.entrance);
        r.fill_circle(at, 5, Color{0, 0, 0, 0.7f});
        r.fill_circle(at, 4, d.sealed ? Color{0.85f, 0.4f, 1.0f} : Color{1, 0.35f, 0.3f});
        _label(r, d.name + " (Nv " + std::to_string(d.lvl) + ")", text_top(at + Vec2{7, 4}), Color{1, 0.8f, 0.75f});
    }
    for (const auto& t : _view.towns) {
        const Vec2 at = place(t.temple);
        r.fill_circle(at, 6, Color{0, 0, 0, 0.7f});
        r.fill_circle(at, 5, Color{1, 0.85f, 0.4f});
        _label(r, t.name, text_top(at + Vec2{8, 5}), Color{1, 0.92f, 0.7f});
    }
    if (_view.player) {
        const Vec2 at = place(*_view.player);
        r.fill_circle(at, 5, Color{1, 1, 1});
        r.fill_circle(at, 3.5f, Color{0.2f, 0.9f, 0.3f});
    }
    r.pop_clip();
}

}  // namespace quelmar
