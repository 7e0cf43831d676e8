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
    const Font& f = _font();
    TextStyle dark{.size = LABEL_SIZE, .color = Color{0, 0, 0, 1}};
    for (const Vec2 step : {Vec2{-1, 0}, Vec2{1, 0}, Vec2{0, -1}, Vec2{0, 1}}) {
        r.draw_text(f, text, at + step, dark);
    }
    r.draw_text(f, text, at, TextStyle{.size = LABEL_SIZE, .color = color});
}

const Font& WorldMap::_font() const {
    const auto font = get_theme_font("font");
    return font ? *font : *Font::sans();
}

FRect WorldMap::label_box(const Font& font, const std::string& text, Vec2 dot, Vec2 beside, Vec2 area) {
    // The outline reaches a pixel past the text on every side.
    const Vec2 size{font.text_width(text, LABEL_SIZE) + 2, static_cast<float>(font.line_height(LABEL_SIZE)) + 2};
    Vec2 at{dot.x + beside.x, dot.y + beside.y - LABEL_SIZE * 0.9f - 1};
    if (at.x + size.x > area.x - LABEL_MARGIN) {
        // No room on the right: the label hangs under its dot, moved in from the edge; on the
        // dot's left it would run into the next town's name.
        at = Vec2{dot.x - size.x / 2, dot.y + beside.x};
        if (at.y + size.y > area.y - LABEL_MARGIN) {
            at.y = dot.y - beside.x - size.y;
        }
    }
    at.x = std::clamp(at.x, LABEL_MARGIN, std::max(LABEL_MARGIN, area.x - LABEL_MARGIN - size.x));
    at.y = std::clamp(at.y, LABEL_MARGIN, std::max(LABEL_MARGIN, area.y - LABEL_MARGIN - size.y));
    return {at.floor(), size};
}

std::vector<WorldMap::Label> WorldMap::labels() const {
    std::vector<Label> out;
    const MinimapCache* m = _view.surface;
    if (m == nullptr || m->empty()) {
        return out;
    }
    const Fit f = fit(size(), m->image.width(), m->image.height());
    const Font& font = _font();
    for (const auto& d : _view.dungeons) {
        if (d.explored) {
            const std::string text = d.name + " (Nv " + std::to_string(d.lvl) + ")";
            out.push_back({text, label_box(font, text, _place(f, *m, d.entrance), DUNGEON_BESIDE, size()),
                           Color{1, 0.8f, 0.75f}});
        }
    }
    for (const auto& t : _view.towns) {
        out.push_back({t.name, label_box(font, t.name, _place(f, *m, t.temple), TOWN_BESIDE, size()),
                       Color{1, 0.92f, 0.7f}});
    }
    return out;
}

Vec2 WorldMap::_place(const Fit& f, const MinimapCache& m, const TilePos& t) {
    return f.corner + Vec2{(static_cast<float>(t.x - m.origin_x) + 0.5f) * f.scale,
                           (static_cast<float>(t.y - m.origin_y) + 0.5f) * f.scale};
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
    // Dots first, the hero over them, and every name on top, so none is hidden.
    for (const auto& d : _view.dungeons) {
        if (d.explored) {
            const Vec2 at = _place(f, *m, d.entrance);
            r.fill_circle(at, 5, Color{0, 0, 0, 0.7f});
            r.fill_circle(at, 4, d.sealed ? Color{0.85f, 0.4f, 1.0f} : Color{1, 0.35f, 0.3f});
        }
    }
    for (const auto& t : _view.towns) {
        const Vec2 at = _place(f, *m, t.temple);
        r.fill_circle(at, 6, Color{0, 0, 0, 0.7f});
        r.fill_circle(at, 5, Color{1, 0.85f, 0.4f});
    }
    if (_view.player) {
        const Vec2 at = _place(f, *m, *_view.player);
        r.fill_circle(at, 5, Color{1, 1, 1});
        r.fill_circle(at, 3.5f, Color{0.2f, 0.9f, 0.3f});
    }
    for (const Label& label : labels()) {
        // Drawn from the text's own top: the box leaves a pixel round it for the outline.
        _label(r, label.text, label.box.position() + Vec2{1, 1}, label.color);
    }
    r.pop_clip();
}

}  // namespace quelmar
