#include "ui/windows/world_map.hpp"

#include <algorithm>
#include <cmath>

#include "engine/font.hpp"

namespace quelmar {

namespace {

// Where a tile's middle falls in the control.
Vec2 place_of(const WorldMap::Fit& f, const MinimapCache& m, const TilePos& t) {
    return f.corner + Vec2{(static_cast<float>(t.x - m.origin_x) + 0.5f) * f.scale,
                           (static_cast<float>(t.y - m.origin_y) + 0.5f) * f.scale};
}

// The hero's mark over the map's picture, drawn every frame: it moves with every step.
class HeroMark : public Control {
public:
    explicit HeroMark(const WorldMap& map) : Control("HeroMark"), _map(map) {
        set_mouse_filter(MouseFilter::ignore);
        set_drawn_every_frame(true);
    }

    void draw(Renderer& r) override {
        const WorldMapView& view = _map.view();
        const MinimapCache* m = view.surface;
        if (!view.player || m == nullptr || m->empty()) {
            return;
        }
        const Vec2 at = place_of(WorldMap::fit(_map.size(), m->image.width(), m->image.height()), *m, *view.player);
        r.fill_circle(at, 5, Color{1, 1, 1});
        r.fill_circle(at, 3.5f, Color{0.2f, 0.9f, 0.3f});
        // A name the mark covers is drawn over it again, so it stays whole.
        const FRect mark{at - Vec2{5, 5}, Vec2{10, 10}};
        for (const WorldMap::Label& label : _map.labels()) {
            if (!label.box.intersection(mark).empty()) {
                _map.draw_label(r, label);
            }
        }
    }

private:
    const WorldMap& _map;
};

}  // namespace

WorldMap::WorldMap() : Control("WorldMap") {
    set_custom_minimum_size(SIZE);
    set_clip_contents(true);
    add<HeroMark>(*this)->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
}

WorldMap::Fit WorldMap::fit(Vec2 area, int w, int h) {
    if (w <= 0 || h <= 0) {
        return {};
    }
    const float s = std::min(area.x / static_cast<float>(w), area.y / static_cast<float>(h));
    const Vec2 drawn{std::floor(static_cast<float>(w) * s), std::floor(static_cast<float>(h) * s)};
    return {s, ((area - drawn) / 2).floor(), drawn};
}

WorldMap::Shown WorldMap::_shown_of(const WorldMapView& view) const {
    Shown shown;
    if (view.surface != nullptr && view.surface->tex) {
        shown.surface = view.surface->tex.get();
        shown.surface_version = view.surface->tex->version();
    }
    if (view.fog != nullptr && view.fog->tex) {
        shown.fog = view.fog->tex.get();
        shown.fog_version = view.fog->tex->version();
    }
    shown.dungeons = view.dungeons;
    shown.towns = view.towns;
    return shown;
}

void WorldMap::set_view(WorldMapView view) {
    _view = std::move(view);
    if (!(_shown_of(_view) == _painted)) {
        _stale = true;
        queue_redraw();
    }
}

void WorldMap::draw_label(Renderer& r, const Label& label) const {
    // Drawn from the text's own top: the box leaves a pixel round it for the outline.
    const Vec2 at = label.box.position() + Vec2{1, 1};
    r.draw_text(_font(), label.text, at, TextStyle{.size = LABEL_SIZE, .color = label.color, .edge_color = Color{0, 0, 0, 1}});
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
            out.push_back({text, label_box(font, text, place_of(f, *m, d.entrance), DUNGEON_BESIDE, size()),
                           Color{1, 0.8f, 0.75f}});
        }
    }
    for (const auto& t : _view.towns) {
        out.push_back({t.name, label_box(font, t.name, place_of(f, *m, t.temple), TOWN_BESIDE, size()),
                       Color{1, 0.92f, 0.7f}});
    }
    return out;
}

void WorldMap::draw(Renderer& r) {
    const MinimapCache* m = _view.surface;
    if (m == nullptr || m->empty()) {
        return;
    }
    // Whole pixels from where the control's corner falls on what is drawn into; the picture is
    // painted at that fraction of a pixel, so it holds what painting in place would give.
    const Transform2D t = r.transform();
    const float x0 = std::floor(t.offset.x);
    const float y0 = std::floor(t.offset.y);
    const Vec2 phase{t.offset.x - x0, t.offset.y - y0};
    const int w = static_cast<int>(std::ceil(phase.x + size().x * t.scale.x));
    const int h = static_cast<int>(std::ceil(phase.y + size().y * t.scale.y));
    if (w <= 0 || h <= 0) {
        return;
    }
    if (_stale || !_picture || _painted_size != size() || _painted_scale != t.scale || _painted_phase != phase) {
        _picture = r.paint_picture(w, h, [&](Renderer& into) {
            into.set_transform(Transform2D{t.scale, phase});
            into.push_clip(FRect{0, 0, size().x, size().y});
            _paint(into);
            into.pop_clip();
        });
        _painted = _shown_of(_view);
        _painted_size = size();
        _painted_scale = t.scale;
        _painted_phase = phase;
        _stale = false;
        ++_paints;
        if (!_picture) {
            _paint(r);
            return;
        }
    }
    r.set_transform({});
    r.draw_texture(*_picture, Vec2{x0, y0});
    r.set_transform(t);
}

void WorldMap::_paint(Renderer& r) const {
    const MinimapCache& m = *_view.surface;
    const Fit f = fit(size(), m.image.width(), m.image.height());
    const float s = f.scale;
    r.draw_texture(*m.tex, FRect{0, 0, static_cast<float>(m.image.width()), static_cast<float>(m.image.height())},
                   FRect{f.corner, f.drawn});
    if (_view.fog != nullptr && !_view.fog->empty()) {
        const FogCache& fog = *_view.fog;
        constexpr float CELL = FogCache::FOG_CELL;
        // The fog reaches past the surface picture; whole pixels keep its copy a plain scaled one.
        const Vec2 at = f.corner + Vec2{(fog.origin_x * CELL - m.origin_x) * s, (fog.origin_y * CELL - m.origin_y) * s};
        const Vec2 end = at + Vec2{fog.img.width() * CELL * s, fog.img.height() * CELL * s};
        const Vec2 from = Vec2{std::round(at.x), std::round(at.y)};
        r.draw_texture(*fog.tex, FRect{0, 0, static_cast<float>(fog.img.width()), static_cast<float>(fog.img.height())},
                       FRect{from.x, from.y, std::round(end.x) - from.x, std::round(end.y) - from.y});
    }
    // Dots first, every name on top, so none is hidden; the hero's mark is drawn over them
    // every frame, and the names it touches over it again.
    for (const auto& d : _view.dungeons) {
        if (d.explored) {
            const Vec2 at = place_of(f, m, d.entrance);
            r.fill_circle(at, 5, Color{0, 0, 0, 0.7f});
            r.fill_circle(at, 4, d.sealed ? Color{0.85f, 0.4f, 1.0f} : Color{1, 0.35f, 0.3f});
        }
    }
    for (const auto& t : _view.towns) {
        const Vec2 at = place_of(f, m, t.temple);
        r.fill_circle(at, 6, Color{0, 0, 0, 0.7f});
        r.fill_circle(at, 5, Color{1, 0.85f, 0.4f});
    }
    for (const Label& label : labels()) {
        draw_label(r, label);
    }
}

}  // namespace quelmar
