/*
 * Stores looks in two-level maps, first by widget kind and then by item name, one table for each
 * type of value. The setters go through put(), which moves the shared generation counter on, and
 * the getters go through find() and hand back a copy of the value or an empty result. fallback()
 * fills one such theme in code, on first use, with the same setters.
 */
#include "engine/ui/theme.hpp"

namespace quelmar {

// Both maps compare with std::less<>, so a string_view is looked up without building a
// std::string. The result points into the map and is null when the kind or the name is missing; it
// holds until that entry is erased, and the getters copy from it at once.
template <typename T>
const T* Theme::find(const Table<T>& table, std::string_view kind, std::string_view name) {
    const auto k = table.find(kind);
    if (k == table.end()) {
        return nullptr;
    }
    const auto n = k->second.find(name);
    return n == k->second.end() ? nullptr : &n->second;
}

// Looks before inserting, so key strings are built just for a new kind or name. An existing entry
// is overwritten in place.
template <typename T>
void Theme::put(Table<T>& table, std::string_view kind, std::string_view name, T value) {
    auto k = table.find(kind);
    if (k == table.end()) {
        k = table.emplace(std::string(kind), std::map<std::string, T, std::less<>>{}).first;
    }
    auto n = k->second.find(name);
    if (n == k->second.end()) {
        k->second.emplace(std::string(name), std::move(value));
    } else {
        n->second = std::move(value);
    }
    // Called even when the new value equals the old one, so widgets that cached a lookup will look
    // again after any set.
    touch();
}

void Theme::set_stylebox(std::string_view kind, std::string_view name, std::shared_ptr<StyleBox> style) {
    put(_styles, kind, name, std::move(style));
}
void Theme::set_color(std::string_view kind, std::string_view name, Color color) { put(_colors, kind, name, color); }
void Theme::set_font_size(std::string_view kind, std::string_view name, int size) {
    put(_font_sizes, kind, name, size);
}
void Theme::set_font(std::string_view kind, std::string_view name, std::shared_ptr<Font> font) {
    put(_fonts, kind, name, std::move(font));
}
void Theme::set_constant(std::string_view kind, std::string_view name, int value) {
    put(_constants, kind, name, value);
}
void Theme::set_icon(std::string_view kind, std::string_view name, std::shared_ptr<Texture> icon) {
    put(_icons, kind, name, std::move(icon));
}

// Moves the generation on only when a colour was really erased. A kind left without colours keeps
// its empty inner map, which find() treats like a missing name.
void Theme::remove_color(std::string_view kind, std::string_view name) {
    if (const auto k = _colors.find(kind); k != _colors.end()) {
        if (const auto n = k->second.find(name); n != k->second.end()) {
            k->second.erase(n);
            touch();
        }
    }
}

std::shared_ptr<StyleBox> Theme::stylebox(std::string_view kind, std::string_view name) const {
    const auto* v = find(_styles, kind, name);
    // A null style stored under the name reads the same as no entry, so callers cannot tell the
    // two apart.
    return v ? *v : nullptr;
}
std::optional<Color> Theme::color(std::string_view kind, std::string_view name) const {
    const auto* v = find(_colors, kind, name);
    return v ? std::optional<Color>(*v) : std::nullopt;
}
std::optional<int> Theme::font_size(std::string_view kind, std::string_view name) const {
    const auto* v = find(_font_sizes, kind, name);
    return v ? std::optional<int>(*v) : std::nullopt;
}
std::shared_ptr<Font> Theme::font(std::string_view kind, std::string_view name) const {
    const auto* v = find(_fonts, kind, name);
    return v ? *v : nullptr;
}
std::optional<int> Theme::constant(std::string_view kind, std::string_view name) const {
    const auto* v = find(_constants, kind, name);
    return v ? std::optional<int>(*v) : std::nullopt;
}
std::shared_ptr<Texture> Theme::icon(std::string_view kind, std::string_view name) const {
    const auto* v = find(_icons, kind, name);
    return v ? *v : nullptr;
}

// Built once, on the first call; C++ makes other threads wait while a local static is being set
// up. The setters used here also call touch(), so generation() moves during that first call.
const Theme& Theme::fallback() {
    static const Theme theme = [] {
        Theme t;
        // Makes a fresh box on each call, so changing one result later, as with the menu's hover
        // box, leaves the others alone. The margins are set outright because an unset margin of a
        // flat box falls back to its border width, here 1.
        const auto flat = [](Color bg, Color border, float radius) {
            auto s = std::make_shared<StyleBoxFlat>();
            s->bg_color = bg;
            s->border_color = border;
            s->set_border_width_all(1);
            s->set_corner_radius_all(radius);
            s->set_content_margin(SIDE_LEFT, 8);
            s->set_content_margin(SIDE_RIGHT, 8);
            s->set_content_margin(SIDE_TOP, 4);
            s->set_content_margin(SIDE_BOTTOM, 4);
            return s;
        };
        for (const char* kind : {"Button", "OptionButton", "MenuButton"}) {
            t.set_stylebox(kind, "normal", flat({0.2f, 0.21f, 0.25f, 1}, {0.35f, 0.36f, 0.4f, 1}, 3));
            t.set_stylebox(kind, "hover", flat({0.26f, 0.27f, 0.32f, 1}, {0.5f, 0.5f, 0.55f, 1}, 3));
            t.set_stylebox(kind, "pressed", flat({0.12f, 0.12f, 0.15f, 1}, {0.5f, 0.5f, 0.55f, 1}, 3));
            t.set_stylebox(kind, "disabled", flat({0.16f, 0.16f, 0.18f, 1}, {0.25f, 0.25f, 0.28f, 1}, 3));
            t.set_color(kind, "font_disabled_color", {0.5f, 0.5f, 0.5f, 1});
        }
        t.set_stylebox("LineEdit", "normal", flat({0.1f, 0.1f, 0.12f, 1}, {0.35f, 0.36f, 0.4f, 1}, 3));
        t.set_stylebox("LineEdit", "focus", flat({0.1f, 0.1f, 0.12f, 1}, {0.7f, 0.7f, 0.75f, 1}, 3));
        t.set_color("LineEdit", "font_placeholder_color", {1, 1, 1, 0.4f});
        t.set_color("LineEdit", "caret_color", {0.95f, 0.95f, 0.95f, 1});
        t.set_color("LineEdit", "selection_color", {0.5f, 0.5f, 0.8f, 0.5f});
        t.set_stylebox("PanelContainer", "panel", flat({0.12f, 0.12f, 0.15f, 0.95f}, {0.3f, 0.3f, 0.35f, 1}, 4));
        t.set_stylebox("Panel", "panel", flat({0.12f, 0.12f, 0.15f, 0.95f}, {0.3f, 0.3f, 0.35f, 1}, 4));
        t.set_stylebox("TooltipPanel", "panel", flat({0.08f, 0.08f, 0.1f, 0.95f}, {0.4f, 0.4f, 0.45f, 1}, 3));
        t.set_stylebox("PopupMenu", "panel", flat({0.12f, 0.12f, 0.15f, 0.98f}, {0.35f, 0.36f, 0.4f, 1}, 3));
        auto hover = flat({0.26f, 0.27f, 0.32f, 1}, {0, 0, 0, 0}, 2);
        // flat() gave it a border width of 1; a transparent colour alone would still leave the
        // border its room.
        hover->set_border_width_all(0);
        t.set_stylebox("PopupMenu", "hover", hover);
        t.set_color("PopupMenu", "font_disabled_color", {0.5f, 0.5f, 0.5f, 1});
        auto track = std::make_shared<StyleBoxFlat>();
        track->bg_color = {0, 0, 0, 0.5f};
        track->set_corner_radius_all(3);
        track->set_content_margin(SIDE_TOP, 3);
        track->set_content_margin(SIDE_BOTTOM, 3);
        t.set_stylebox("HSlider", "slider", track);
        // Copies the track with its radius of 3 and its top and bottom margins of 3, so the filled
        // part has the same shape and just the colour differs.
        auto fill = std::make_shared<StyleBoxFlat>(*track);
        fill->bg_color = {0.6f, 0.6f, 0.7f, 1};
        t.set_stylebox("HSlider", "grabber_area", fill);
        // The same object as the entry above, not a copy: a change made through one name shows
        // under both. Call duplicate() first to vary one of them.
        t.set_stylebox("HSlider", "grabber_area_highlight", fill);
        auto bar_bg = std::make_shared<StyleBoxFlat>();
        bar_bg->bg_color = {0, 0, 0, 0.5f};
        t.set_stylebox("ProgressBar", "background", bar_bg);
        auto bar_fill = std::make_shared<StyleBoxFlat>();
        bar_fill->bg_color = {0.4f, 0.6f, 0.9f, 1};
        t.set_stylebox("ProgressBar", "fill", bar_fill);
        auto grab = std::make_shared<StyleBoxFlat>();
        grab->bg_color = {1, 1, 1, 0.2f};
        grab->set_corner_radius_all(3);
        // One object serves the three grabber states, so the bar looks the same in each until a
        // theme sets them apart.
        t.set_stylebox("VScrollBar", "grabber", grab);
        t.set_stylebox("VScrollBar", "grabber_highlight", grab);
        t.set_stylebox("VScrollBar", "grabber_pressed", grab);
        auto line = std::make_shared<StyleBoxLine>();
        line->color = {1, 1, 1, 0.3f};
        t.set_stylebox("HSeparator", "separator", line);
        // Copied so that turning it upright leaves the horizontal separator as it is.
        auto vline = std::make_shared<StyleBoxLine>(*line);
        vline->vertical = true;
        t.set_stylebox("VSeparator", "separator", vline);
        t.set_constant("HSeparator", "separation", 4);
        t.set_constant("VSeparator", "separation", 4);
        t.set_constant("BoxContainer", "separation", 4);
        t.set_constant("GridContainer", "h_separation", 4);
        t.set_constant("GridContainer", "v_separation", 4);
        t.set_font("RichTextLabel", "bold_font", Font::sans_bold());
        t.set_color("TooltipLabel", "font_color", {0.95f, 0.95f, 0.95f, 1});
        t.set_font_size("TooltipLabel", "font_size", 12);
        return t;
    }();
    return theme;
}

}  // namespace quelmar
