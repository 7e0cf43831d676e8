/*
 * Makes the look of the interface: small textures computed pixel by pixel, style boxes that
 * stretch them, and a theme and ready-styled widgets built on both. A frame starts as a table row,
 * is painted and cached as a texture, and leaves frame() in a fresh box whose margins the slots,
 * buttons and popups then adjust. Two program-wide slots, one for sounds and one for item
 * pictures, are filled through the setters and read at the moment of use, so widgets also work
 * while a slot is empty. Beside these stand the rarity lookups, the search for a title font and
 * the cropping of round portraits.
 */
#include "ui/ui_style.hpp"

#include "data/items.hpp"
#include "data/rarity.hpp"
#include "engine/text.hpp"
#include "map/sprite_cache.hpp"
#include "map/sprite_textures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace quelmar {

namespace {

// One look of frame(). `line` is the thin inner line, blended in by its own alpha, and `margin`
// sets both the unstretched border of the texture and the room left for content.
struct FrameRow {
    std::string_view kind;
    Color top;
    Color bottom;
    Color line;
    float radius;
    bool studs;
    // Unset means DEFAULT_OUTLINE, which frame() fills in.
    std::optional<Color> outline;
    float margin;
};

// The array's size has to match the rows written, since a missing one would become a row with an
// empty kind. In "slot" and the two "_down" rows the darker colour is on top, which makes them
// look sunken instead of raised.
const std::array<FrameRow, 13>& frame_rows() {
    static const std::array<FrameRow, 13> rows{{
        {"window", {0.105f, 0.11f, 0.15f, 0.97f}, {0.045f, 0.048f, 0.068f, 0.97f}, {0.86f, 0.69f, 0.38f, 0.85f}, 12, true, std::nullopt, 14},
        {"hud", {0.09f, 0.095f, 0.13f, 0.9f}, {0.04f, 0.043f, 0.06f, 0.9f}, {0.86f, 0.69f, 0.38f, 0.55f}, 10, true, std::nullopt, 14},
        {"soft", {0.07f, 0.075f, 0.1f, 0.78f}, {0.03f, 0.033f, 0.045f, 0.78f}, {0.86f, 0.69f, 0.38f, 0.22f}, 10, false, Color{0, 0, 0, 0.35f}, 14},
        {"card", {0.13f, 0.135f, 0.18f, 0.95f}, {0.08f, 0.085f, 0.11f, 0.95f}, {1, 1, 1, 0.08f}, 8, false, Color{0, 0, 0, 0.6f}, 14},
        {"card_on", {0.24f, 0.19f, 0.1f, 0.97f}, {0.12f, 0.09f, 0.05f, 0.97f}, {0.95f, 0.78f, 0.42f, 0.95f}, 8, false, std::nullopt, 14},
        {"slot", {0.035f, 0.038f, 0.052f, 0.92f}, {0.07f, 0.074f, 0.098f, 0.92f}, {1, 1, 1, 0.07f}, 6, false, Color{0, 0, 0, 0.8f}, 8},
        {"slot_hover", {0.1f, 0.1f, 0.13f, 0.95f}, {0.14f, 0.13f, 0.12f, 0.95f}, {0.95f, 0.78f, 0.42f, 0.9f}, 6, false, std::nullopt, 8},
        {"button", {0.22f, 0.23f, 0.3f, 0.97f}, {0.11f, 0.115f, 0.155f, 0.97f}, {0.86f, 0.69f, 0.38f, 0.4f}, 7, false, std::nullopt, 9},
        {"button_hover", {0.3f, 0.3f, 0.38f, 0.98f}, {0.15f, 0.15f, 0.2f, 0.98f}, {0.95f, 0.8f, 0.45f, 0.95f}, 7, false, std::nullopt, 9},
        {"button_down", {0.08f, 0.085f, 0.11f, 0.98f}, {0.16f, 0.165f, 0.21f, 0.98f}, {0.86f, 0.69f, 0.38f, 0.6f}, 7, false, std::nullopt, 9},
        {"primary", {0.62f, 0.45f, 0.17f, 0.98f}, {0.33f, 0.22f, 0.07f, 0.98f}, {1.0f, 0.86f, 0.52f, 0.95f}, 7, false, std::nullopt, 9},
        {"primary_hover", {0.75f, 0.56f, 0.22f, 0.99f}, {0.42f, 0.29f, 0.1f, 0.99f}, {1.0f, 0.93f, 0.68f, 1.0f}, 7, false, std::nullopt, 9},
        {"primary_down", {0.3f, 0.2f, 0.06f, 0.99f}, {0.55f, 0.4f, 0.15f, 0.99f}, {1.0f, 0.86f, 0.52f, 0.9f}, 7, false, std::nullopt, 9},
    }};
    return rows;
}

// Clamping comes first because a value outside 0 to 1 would wrap in eight bits. Rounding is to the
// nearest step: 0.5 becomes 127.5 and so 128.
Rgba8 to_rgba8(Color c) {
    const auto ch = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return Rgba8{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// The one place the click sound is kept: the setters write through this reference and the buttons'
// handlers read it. Null means silence.
std::shared_ptr<SoundPlayer>& sfx_slot() {
    static std::shared_ptr<SoundPlayer> sfx;
    return sfx;
}

// Plays through the game's sound effects; "no pitch variation" is a variation of 0.
class SfxPlayer final : public SoundPlayer {
public:
    // The Sfx is only borrowed, so it has to outlive this player; set_sfx(nullptr) takes the
    // player out of the slot.
    explicit SfxPlayer(Sfx& sfx) : _sfx(sfx) {}
    void play(std::string_view name, bool vary_pitch) override { _sfx.play(name, vary_pitch ? 0.08 : 0.0); }

private:
    Sfx& _sfx;
};

// An empty function means no pictures are available yet, which item_icon checks before calling it.
std::function<UIStyle::ItemPicture(int)>& pictures_slot() {
    static std::function<UIStyle::ItemPicture(int)> lookup;
    return lookup;
}

std::shared_ptr<StyleBoxFlat> flat(Color fill, float radius) {
    auto s = std::make_shared<StyleBoxFlat>();
    s->bg_color = fill;
    s->set_corner_radius_all(radius);
    return s;
}

// A bold face of the family among the system's font files, by file name.
std::filesystem::path find_system_face(std::string_view family) {
    // The stems are in lower case because file names are lowered before comparing, and a whole
    // stem must match: "Cinzel-Bold.ttf" fits "cinzel-bold", while "Cinzel-BoldItalic.ttf" does
    // not. The three stems of a family have no rank; the first matching file met on the walk is
    // taken.
    static const std::pair<std::string_view, std::array<std::string_view, 3>> NAMES[] = {
        {"Cinzel", {"cinzel-bold", "cinzel-black", "cinzel"}},
        {"Trajan Pro", {"trajanpro-bold", "trajan pro bold", "trajanpro"}},
        {"Palatino Linotype", {"palab", "palatino linotype bold", "palatino-bold"}},
        {"Book Antiqua", {"antquab", "book antiqua bold", "bookantiqua-bold"}},
        {"Georgia", {"georgiab", "georgia bold", "georgia-bold"}},
        {"Noto Serif", {"notoserif-bold", "noto serif bold", "notoserif-bold"}},
    };
    std::vector<std::filesystem::path> roots{"/usr/share/fonts", "/usr/local/share/fonts"};
    // Without HOME only the two system-wide directories are searched.
    if (const char* home = std::getenv("HOME")) {
        roots.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
        roots.emplace_back(std::filesystem::path(home) / ".fonts");
    }
    for (const auto& [name, stems] : NAMES) {
        if (name != family) {
            continue;
        }
        for (const auto& root : roots) {
            // The error code keeps the file system calls that take it from throwing: a missing
            // root is skipped, and a directory that cannot be read ends the walk of that root,
            // after which the next one is tried.
            std::error_code error;
            if (!std::filesystem::is_directory(root, error)) {
                continue;
            }
            for (auto it = std::filesystem::recursive_directory_iterator(root, error);
                 !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
                const std::string file = to_lower(it->path().stem().string());
                const std::string ext = to_lower(it->path().extension().string());
                if (ext != ".ttf" && ext != ".otf") {
                    continue;
                }
                for (const std::string_view stem : stems) {
                    if (file == stem) {
                        return it->path();
                    }
                }
            }
        }
    }
    // An empty path tells title_font to go on to its next family.
    return {};
}

}  // namespace

// ---- Colour arithmetic

Color UIStyle::lightened(Color c, float f) {
    // Moves each channel the fraction f of its way to 1 and keeps the alpha: 0.6 lightened by 0.25
    // is 0.7.
    return Color{c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a};
}

Color UIStyle::darkened(Color c, float f) { return Color{c.r * (1 - f), c.g * (1 - f), c.b * (1 - f), c.a}; }

// Unlike the two above, this blends the alpha too, which matters where a line is mixed into a
// frame.
Color UIStyle::mixed(Color a, Color b, float f) {
    return Color{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

// ---- Generated textures

// The cache is reached from the world load as well as the main loop.
LockedCache<std::string, std::shared_ptr<Texture>>& UIStyle::_tex_cache() {
    static LockedCache<std::string, std::shared_ptr<Texture>> cache;
    return cache;
}

// Paints a 64 by 64 picture from one number per pixel, its depth d inside the rounded edge. Along
// a straight side the pixels lie at 0.5, 1.5, 2.5 and so on: the first is outline, the second
// fill, the third the inner line, and the rest fill again.
Image UIStyle::_frame_image(Color top, Color bottom, Color line, float radius, bool studs, Color outline) {
    constexpr int SIZE = 64;
    Image image(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            // Measured from the pixel's centre to the nearer side, so columns 0 and 63 both give
            // 0.5 and the four corners share one calculation.
            const float px = std::min(static_cast<float>(x) + 0.5f, 63.5f - static_cast<float>(x));
            const float py = std::min(static_cast<float>(y) + 0.5f, 63.5f - static_cast<float>(y));
            float d = 0;
            if (px < radius && py < radius) {
                // In a corner the depth is taken from the arc. With radius 12, pixel (0, 0) is
                // 16.3 from the arc's centre, so d is -4.3 and it is left unpainted; pixel (4, 4)
                // is 10.6 away, so d is 1.4 and it gets the fill.
                d = radius - std::hypot(px - radius, py - radius);
            } else {
                d = std::min(px, py);
            }
            if (d <= 0) {
                continue;
            }
            const float fy = static_cast<float>(y);
            Color c = mixed(top, bottom, fy / 63.0f);
            // A faint sheen over rows 0 to 11, from 6% lighter at the top down to almost nothing.
            if (fy < 11.52f) {
                c = lightened(c, 0.06f * (1 - fy / 11.52f));
            }
            if (d < 1) {
                c = outline;
            } else if (line.a > 0 && d >= 2 && d < 3) {
                // The alpha moves towards the line's as well: for "window", 0.97 becomes 0.97 -
                // 0.12 * 0.85 = 0.868, so the line is slightly more see-through than the fill
                // beside it.
                c = mixed(c, line, line.a);
            }
            // Smooths the edge. On a straight side the outline pixel has d = 0.5 and therefore
            // half its alpha.
            c.a *= std::clamp(d, 0.0f, 1.0f);
            image.set_pixel(x, y, to_rgba8(c));
        }
    }
    // Each stud is a small diamond: the centre and its four neighbours are light, the eight pixels
    // two steps away are dark, and the corners of the 5 by 5 square stay as painted. Centres 6 and
    // 57 mirror each other, and the studs end at pixel 8, inside the margin of 14 that the studded
    // rows use, so they are not stretched.
    if (studs && line.a > 0) {
        const Rgba8 light = to_rgba8(lightened(line, 0.25f));
        const Rgba8 dark = to_rgba8(darkened(line, 0.2f));
        for (const auto& [cx, cy] : {std::pair{6, 6}, std::pair{57, 6}, std::pair{6, 57}, std::pair{57, 57}}) {
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    const int m = std::abs(dx) + std::abs(dy);
                    if (m <= 1) {
                        image.set_pixel(cx + dx, cy + dy, light);
                    } else if (m == 2) {
                        image.set_pixel(cx + dx, cy + dy, dark);
                    }
                }
            }
        }
    }
    return image;
}

std::shared_ptr<Texture> UIStyle::_frame_tex(Color top, Color bottom, Color line, float radius, bool studs,
                                             Color outline) {
    // Every input of the picture is part of the key. A new parameter of _frame_image has to be
    // added here too, or two different frames would share one texture.
    const std::string key = top.to_hex() + "|" + bottom.to_hex() + "|" + line.to_hex() + "|" +
                            std::to_string(radius) + "|" + (studs ? "1" : "0") + "|" + outline.to_hex();
    return _tex_cache().get(
        key, [&] { return Texture::from_image(_frame_image(top, bottom, line, radius, studs, outline)); });
}

std::shared_ptr<Texture> UIStyle::_knob(bool hot) {
    // These keys share the cache with the frames' keys but cannot clash with them, as a frame's
    // key contains "|".
    const std::string key = hot ? "knob:hot" : "knob";
    return _tex_cache().get(key, [hot] {
        Image image(16, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Distance of the pixel's centre from the middle of the picture. Below 5.5 lies
                // the bright core, then a dark rim that fades out between 6.5 and 7.5: pixel (1,
                // 5) is 6.96 away and gets alpha 0.54.
                const float d = std::hypot(static_cast<float>(x) + 0.5f - 8, static_cast<float>(y) + 0.5f - 8);
                if (d >= 7.5f) {
                    continue;
                }
                Color c = d < 5.5f ? (hot ? Color{1, 0.97f, 0.8f, 1} : Color{1, 0.9f, 0.62f, 1}) : Color{0.45f, 0.3f, 0.1f, 1};
                c.a = std::clamp(7.5f - d, 0.0f, 1.0f);
                image.set_pixel(x, y, to_rgba8(c));
            }
        }
        return Texture::from_image(std::move(image));
    });
}

// ---- Styles

std::shared_ptr<StyleBoxFlat> UIStyle::panel(float radius, Color fill, Color border, float border_width, bool shadow) {
    // Every call makes a new box, so a caller may change the one it gets without affecting other
    // panels.
    auto s = flat(fill, radius);
    s->border_color = border;
    s->set_border_width_all(border_width);
    if (shadow) {
        s->shadow_color = {0, 0, 0, 0.45f};
        s->shadow_size = 8;
        s->shadow_offset = {0, 3};
    } else {
        s->shadow_size = 0;
    }
    s->set_content_margin(SIDE_LEFT, 10);
    s->set_content_margin(SIDE_RIGHT, 10);
    s->set_content_margin(SIDE_TOP, 8);
    s->set_content_margin(SIDE_BOTTOM, 8);
    s->anti_aliasing = true;
    return s;
}

// The box is new on each call while its texture is shared, so callers are free to change margins.
// An unknown kind is not reported: it gives a box with margins of 14 and no texture.
std::shared_ptr<StyleBoxTexture> UIStyle::frame(FrameKind kind) {
    auto s = std::make_shared<StyleBoxTexture>();
    float m = 14;
    const auto& rows = frame_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FrameRow& row = rows[i];
        if (row.kind == kind) {
            // Every button asks for its frames: the picture of a row is looked up by the row,
            // without building the texture cache's long key each time.
            static LockedCache<std::size_t, std::shared_ptr<Texture>> by_row;
            // The row's index is the key, and a miss goes on to _frame_tex, which has its own
            // cache. The two caches nest in this direction only, as nothing built for _tex_cache
            // calls frame().
            s->texture = by_row.get(i, [&] {
                return _frame_tex(row.top, row.bottom, row.line, row.radius, row.studs,
                                  row.outline.value_or(DEFAULT_OUTLINE));
            });
            m = row.margin;
            break;
        }
    }
    // The margin is larger than the corner radius in every row of the table, 14 against 12 for
    // "window" and 9 against 7 for "button", so the rounded corners stay in the patches that are
    // not stretched.
    s->set_texture_margin_all(m);
    s->set_content_margin(SIDE_LEFT, m);
    s->set_content_margin(SIDE_RIGHT, m);
    s->set_content_margin(SIDE_TOP, m - 3);
    s->set_content_margin(SIDE_BOTTOM, m - 3);
    return s;
}

std::shared_ptr<StyleBoxTexture> UIStyle::slot_box(bool hovered) {
    auto s = frame(hovered ? "slot_hover" : "slot");
    // Only the room for content shrinks, so the icon nearly fills the slot; the texture margin
    // stays at 8 and keeps the corners in shape.
    s->set_content_margin_all(2);
    return s;
}

std::shared_ptr<StyleBoxFlat> UIStyle::slot_flat(bool hovered) {
    auto s = flat(hovered ? Color{0.12f, 0.11f, 0.1f, 0.96f} : Color{0.035f, 0.038f, 0.052f, 0.94f}, 6);
    s->set_border_width_all(1);
    s->border_color = hovered ? GOLD : Color{1, 1, 1, 0.09f};
    s->shadow_color = {0, 0, 0, 0.35f};
    s->shadow_size = 2;
    s->anti_aliasing = true;
    return s;
}

// Four columns are enough because the colour changes only from row to row, and dividing by 31
// makes the first and last rows exactly `top` and `bottom`. The texture is not cached: each call
// builds a new one.
std::shared_ptr<StyleBoxTexture> UIStyle::gradient_box(Color top, Color bottom) {
    Image image(4, 32);
    for (int y = 0; y < 32; ++y) {
        const Rgba8 c = to_rgba8(mixed(top, bottom, static_cast<float>(y) / 31.0f));
        for (int x = 0; x < 4; ++x) {
            image.set_pixel(x, y, c);
        }
    }
    auto s = std::make_shared<StyleBoxTexture>();
    s->texture = Texture::from_image(std::move(image));
    return s;
}

// ---- Widgets

std::unique_ptr<ProgressBar> UIStyle::bar(Color fill, Color edge, int height) {
    auto bar = std::make_unique<ProgressBar>();
    bar->set_show_percentage(false);
    bar->set_custom_minimum_size({0, static_cast<float>(height)});
    // Half the height rounds the ends fully. The division is between integers, so a height of 9
    // gives 4.
    const auto radius = static_cast<float>(height / 2);
    auto bg = flat({0, 0, 0, 0.55f}, radius);
    bg->set_border_width_all(1);
    bg->border_color = {1, 1, 1, 0.07f};
    auto fg = flat(fill, radius);
    // The fill's lower border is a quarter of the height but at least 2, so that it stays visible
    // on thin bars: height 16 gives 4, height 6 gives 2.
    fg->border_width[SIDE_BOTTOM] = static_cast<float>(std::max(2, height / 4));
    fg->border_color = edge;
    bar->add_theme_stylebox_override("background", bg);
    bar->add_theme_stylebox_override("fill", fg);
    return bar;
}

std::unique_ptr<ProgressBar> UIStyle::fancy_bar(Color light, Color dark, int height) {
    auto bar = std::make_unique<ProgressBar>();
    bar->set_show_percentage(false);
    bar->set_custom_minimum_size({0, static_cast<float>(height)});
    // The radius doubles as the texture margin below. At most half the height, it lets the upper
    // and lower corner patches fit: height 10 gives 5, and from 16 on it stays at 8.
    const int r = std::min(height / 2, 8);
    auto bg = std::make_shared<StyleBoxTexture>();
    bg->texture = _frame_tex({0.02f, 0.02f, 0.03f, 0.9f}, {0.08f, 0.08f, 0.1f, 0.9f}, {1, 1, 1, 0.06f},
                             static_cast<float>(r), false);
    bg->set_texture_margin_all(static_cast<float>(r));
    Color line = lightened(light, 0.5f);
    // The line keeps half the alpha of `light`, so a translucent bar gets an equally fainter line.
    line.a *= 0.5f;
    auto fg = std::make_shared<StyleBoxTexture>();
    fg->texture = _frame_tex(lightened(light, 0.25f), dark, line, static_cast<float>(r), false, {0, 0, 0, 0.5f});
    fg->set_texture_margin_all(static_cast<float>(r));
    bar->add_theme_stylebox_override("background", bg);
    bar->add_theme_stylebox_override("fill", fg);
    return bar;
}

std::unique_ptr<Label> UIStyle::label(std::string text, int size, Color color, bool outline) {
    auto l = std::make_unique<Label>(std::move(text));
    l->add_theme_font_size_override("font_size", size);
    l->add_theme_color_override("font_color", color);
    if (outline) {
        l->add_theme_color_override("font_outline_color", {0, 0, 0, 0.85f});
        l->add_theme_constant_override("outline_size", 4);
    }
    return l;
}

std::unique_ptr<Label> UIStyle::title(std::string text, int size, Color color) {
    // label() supplies the basics, and the overrides that follow replace its outline where it set
    // one.
    auto l = label(std::move(text), size, color);
    l->add_theme_font_override("font", title_font());
    l->add_theme_color_override("font_outline_color", {0.05f, 0.03f, 0.01f, 0.95f});
    // The outline grows with the type but never drops below 4: size 24 gives 6, size 13 would give
    // 3 and gets 4.
    l->add_theme_constant_override("outline_size", std::max(4, size / 4));
    l->add_theme_color_override("font_shadow_color", {0, 0, 0, 0.6f});
    l->add_theme_constant_override("shadow_offset_x", 0);
    l->add_theme_constant_override("shadow_offset_y", 2);
    return l;
}

namespace {

// A button's frame of that kind, with the button's content margins.
std::shared_ptr<StyleBoxTexture> button_frame(FrameKind kind, float vertical) {
    // Changing the margins is harmless here because frame() has just made this box; only the
    // picture inside is shared.
    auto s = UIStyle::frame(kind);
    s->set_content_margin(SIDE_TOP, vertical);
    s->set_content_margin(SIDE_BOTTOM, vertical);
    s->set_content_margin(SIDE_LEFT, 10);
    s->set_content_margin(SIDE_RIGHT, 10);
    return s;
}

}  // namespace

std::unique_ptr<Button> UIStyle::button(std::string text, bool primary) {
    auto b = std::make_unique<Button>(std::move(text));
    b->set_focus_mode(FocusMode::none);
    // Every button of a look wears the same frames, which nothing changes once they are made.
    struct Frames {
        std::shared_ptr<StyleBox> normal, hover, pressed, disabled, focus;
    };
    // Built on the first call and then shared by every button of the look, index 0 plain and 1
    // primary. Changing one of these boxes through a button would change all the others, so a
    // different look needs an override with a box of its own.
    static const std::array<Frames, 2> looks = [] {
        const auto styled = [](FrameKind kind) { return button_frame(kind, 5); };
        std::array<Frames, 2> made;
        for (const bool first : {false, true}) {
            const auto normal = styled(first ? "primary" : "button");
            // The disabled box is a copy of the normal one, so it is the MUTED text that marks a
            // disabled button.
            made[first ? 1 : 0] = {normal, styled(first ? "primary_hover" : "button_hover"),
                                   styled(first ? "primary_down" : "button_down"), normal->duplicate(),
                                   std::make_shared<StyleBoxEmpty>()};
        }
        return made;
    }();
    const Frames& look = looks[primary ? 1 : 0];
    b->add_theme_stylebox_override("normal", look.normal);
    b->add_theme_stylebox_override("hover", look.hover);
    b->add_theme_stylebox_override("pressed", look.pressed);
    b->add_theme_stylebox_override("disabled", look.disabled);
    b->add_theme_stylebox_override("focus", look.focus);
    b->add_theme_color_override("font_color", TEXT);
    b->add_theme_color_override("font_hover_color", {1, 0.95f, 0.8f, 1});
    b->add_theme_color_override("font_pressed_color", {1, 0.9f, 0.7f, 1});
    b->add_theme_color_override("font_disabled_color", MUTED);
    b->add_theme_color_override("font_outline_color", {0, 0, 0, 0.7f});
    b->add_theme_constant_override("outline_size", 3);
    b->add_theme_font_size_override("font_size", 13);
    // Connected first, so the click sounds before whatever the caller connects.
    b->keep(b->pressed.connect([] {
        // The slot is read at each click, so a player set after the button was made is still
        // heard, and with none set the click is silent.
        if (const auto& sfx = sfx_slot()) {
            sfx->play("click", false);
        }
    }));
    return b;
}

std::shared_ptr<Theme> UIStyle::theme() {
    auto t = std::make_shared<Theme>();
    t->set_stylebox("TooltipPanel", "panel", panel(6, {0.05f, 0.055f, 0.075f, 0.97f}, GOLD, 1, true));
    t->set_color("TooltipLabel", "font_color", TEXT);
    t->set_font_size("TooltipLabel", "font_size", 12);
    t->set_font_size("Label", "font_size", 13);
    t->set_color("Label", "font_color", TEXT);
    t->set_font_size("RichTextLabel", "normal_font_size", 13);
    t->set_color("RichTextLabel", "default_color", TEXT);
    // The three states get the same colour, so the grabber does not react to the pointer.
    for (const char* name : {"grabber", "grabber_highlight", "grabber_pressed"}) {
        t->set_stylebox("VScrollBar", name, flat({1, 1, 1, 0.12f}, 3));
    }
    t->set_stylebox("VScrollBar", "scroll", std::make_shared<StyleBoxEmpty>());
    t->set_stylebox("LineEdit", "normal", panel(6, {0.04f, 0.045f, 0.06f, 0.95f}, GOLD_DIM, 1, false));
    t->set_stylebox("LineEdit", "focus", panel(6, {0.04f, 0.045f, 0.06f, 0.95f}, GOLD, 1, false));
    t->set_font_size("LineEdit", "font_size", 16);
    t->set_color("LineEdit", "font_color", TEXT);
    for (const char* kind : {"Button", "OptionButton", "MenuButton"}) {
        // Themed buttons are a little flatter than those from button(), with 4 above and below the
        // text instead of 5.
        const auto styled = [](FrameKind k) { return button_frame(k, 4); };
        t->set_stylebox(kind, "normal", styled("button"));
        t->set_stylebox(kind, "hover", styled("button_hover"));
        t->set_stylebox(kind, "pressed", styled("button_down"));
        t->set_stylebox(kind, "focus", std::make_shared<StyleBoxEmpty>());
        t->set_font_size(kind, "font_size", 13);
        t->set_color(kind, "font_color", TEXT);
        t->set_color(kind, "font_hover_color", {1, 0.95f, 0.8f, 1});
    }
    // This box belongs to the popup alone, so cutting its upper and lower margins from 11 to 6
    // leaves other windows as they are.
    auto popup = frame("window");
    popup->set_content_margin(SIDE_TOP, 6);
    popup->set_content_margin(SIDE_BOTTOM, 6);
    t->set_stylebox("PopupMenu", "panel", popup);
    t->set_stylebox("PopupMenu", "hover", frame("button_hover"));
    t->set_font_size("PopupMenu", "font_size", 13);
    t->set_color("PopupMenu", "font_color", TEXT);
    t->set_color("PopupMenu", "font_hover_color", {1, 0.92f, 0.7f, 1});
    const auto slider_part = [](Color c) {
        auto s = flat(c, 3);
        s->set_content_margin(SIDE_TOP, 3);
        s->set_content_margin(SIDE_BOTTOM, 3);
        return s;
    };
    t->set_stylebox("HSlider", "slider", slider_part({0, 0, 0, 0.55f}));
    // Both areas look the same; what lights up on a slider is the knob, through its hot picture.
    t->set_stylebox("HSlider", "grabber_area", slider_part({0.86f, 0.69f, 0.38f, 0.85f}));
    t->set_stylebox("HSlider", "grabber_area_highlight", slider_part({0.86f, 0.69f, 0.38f, 0.85f}));
    t->set_icon("HSlider", "grabber", _knob(false));
    t->set_icon("HSlider", "grabber_highlight", _knob(true));
    auto line = std::make_shared<StyleBoxLine>();
    line->color = GOLD_DIM;
    line->thickness = 1;
    t->set_stylebox("HSeparator", "separator", line);
    return t;
}

// With no lookup set, or none found for the sprite, the rectangle stays blank but keeps its size,
// so the layout does not shift. It ignores the mouse, leaving hovers and clicks to whatever holds
// it.
std::unique_ptr<TextureRect> UIStyle::item_icon(int sprite_id, int size) {
    auto rect = std::make_unique<TextureRect>();
    if (const auto& lookup = pictures_slot()) {
        ItemPicture picture = lookup(sprite_id);
        rect->set_texture(std::move(picture.texture));
        rect->set_region(picture.region);
    }
    rect->set_expand(true);
    rect->set_stretch(TextureRect::Stretch::keep_aspect_centered);
    rect->set_custom_minimum_size({static_cast<float>(size), static_cast<float>(size)});
    rect->set_mouse_filter(MouseFilter::ignore);
    return rect;
}

bool UIStyle::south_picture(SpriteTextures& textures, const std::shared_ptr<const OutfitFrames>& outfit,
                            TextureRect& target) {
    // Each level is checked before the next one is indexed: direction 2 is the south view and its
    // entry 0 the picture used. On false the target has not been touched, so the caller can show
    // something else.
    if (!outfit || outfit->dirs.size() < 3 || outfit->dirs[2].empty() || outfit->dirs[2][0].empty()) {
        return false;
    }
    const SpriteView& view = outfit->dirs[2][0];
    target.set_texture(textures.of(view.image));
    target.set_region(FRect{static_cast<float>(view.region.x), static_cast<float>(view.region.y),
                            static_cast<float>(view.region.w), static_cast<float>(view.region.h)});
    return true;
}

// Goes from the price to a tier and back to the tier's name. A tier that no name carries falls
// back to the first entry.
std::string_view UIStyle::rarity_name(std::string_view type, int price) {
    const int tier = Rarity::price_tier(type, price);
    for (const auto& [name, named_tier] : RARITY_TIERS) {
        if (named_tier == tier) {
            return name;
        }
    }
    return RARITY_TIERS[0].first;
}

Color UIStyle::rarity_color(std::string_view name) {
    for (const auto& [n, tier] : RARITY_TIERS) {
        if (n == name) {
            // The tier serves directly as an index, so each tier in RARITY_TIERS needs its entry
            // in COLORS. An unknown name gets the first colour.
            return Rarity::COLORS[static_cast<std::size_t>(tier)];
        }
    }
    return Rarity::COLORS[0];
}

Color UIStyle::rarity_of(std::string_view item_key) {
    const ItemDef& item = Items::get_item(item_key);
    return rarity_color(rarity_name(item.type, item.price));
}

std::shared_ptr<Font> UIStyle::title_font() {
    // The search may walk whole font directories, so it runs once, on the first call, and its
    // result is kept. Families are tried in order of preference; a font installed later is not
    // noticed until the next start.
    static const std::shared_ptr<Font> font = [] {
        for (const std::string_view family :
             {"Cinzel", "Trajan Pro", "Palatino Linotype", "Book Antiqua", "Georgia", "Noto Serif"}) {
            const auto path = find_system_face(family);
            if (!path.empty()) {
                return std::make_shared<Font>(std::vector<std::filesystem::path>{path}, true);
            }
        }
        // "Serif" and the end of the list: the packaged DejaVu Serif Bold.
        return Font::serif_bold();
    }();
    return font;
}

std::unique_ptr<Control> UIStyle::ornament(float width) {
    auto c = std::make_unique<Control>("Ornament");
    c->set_custom_minimum_size({width, 9});
    c->set_mouse_filter(MouseFilter::ignore);
    // The callback is held by the very control it points to, so a plain pointer is enough; owning
    // the control from its own callback would keep it alive in a circle. The width is read at each
    // drawing and so follows the layout.
    Control* self = c.get();
    c->set_draw_callback([self](Renderer& r) {
        const float w = self->size().x;
        const float y = 4.5f;
        const float cx = w / 2;
        const Color gold{0.86f, 0.69f, 0.38f, 1};
        const float left_from = 6;
        const float left_to = cx - 9;
        // Each side is a line of 24 pieces between the margin of 6 and a gap of 9 before the
        // middle. At width 198 the middle is 99 and a piece is (90 - 6) / 24 = 3.5 long. At a
        // width of 30 or less no room is left, and only the diamond is drawn.
        const float span = (left_to - left_from) / 24.0f;
        if (span > 0) {
            for (int i = 0; i < 24; ++i) {
                const Color c{gold.r, gold.g, gold.b, 0.8f * static_cast<float>(i) / 24.0f};
                const float fi = static_cast<float>(i);
                r.draw_line({left_from + fi * span, y}, {left_from + (fi + 1) * span, y}, c, 1);
                // The same piece mirrored: both lines start invisible at the outer ends and grow
                // towards the middle, up to an alpha of about 0.77.
                r.draw_line({w - 6 - fi * span, y}, {w - 6 - (fi + 1) * span, y}, c, 1);
            }
        }
        const Vec2 outer[4] = {{cx, y - 4}, {cx + 5, y}, {cx, y + 4}, {cx - 5, y}};
        const Vec2 inner[4] = {{cx, y - 2}, {cx + 2.5f, y}, {cx, y + 2}, {cx - 2.5f, y}};
        r.fill_polygon(outer, gold, true);
        r.fill_polygon(inner, {0.2f, 0.13f, 0.05f, 1}, true);
    });
    return c;
}

// Cuts the head out of a figure's picture and returns it as a round picture of `size` by `size`.
// Null gives null, and a picture that is empty or has no solid pixel comes back unchanged, so the
// result may be neither round nor of that size.
std::shared_ptr<Texture> UIStyle::face_texture(const std::shared_ptr<Texture>& picture, int size) {
    if (!picture) {
        return nullptr;
    }
    const Image& src = picture->image();
    if (src.empty()) {
        return picture;
    }
    const int w = src.width();
    const int h = src.height();
    // Faint pixels such as soft edges do not count: alpha 89 is 0.349 and left out, 90 is 0.353
    // and solid.
    const auto solid = [&](int x, int y) { return static_cast<float>(src.get_pixel(x, y).a) / 255.0f > 0.35f; };
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (solid(x, y)) {
                if (top < 0) {
                    top = y;
                }
                bottom = y;
                // One solid pixel settles the row, so `top` keeps the first such row and `bottom`
                // ends as the last.
                break;
            }
        }
    }
    if (top < 0) {
        return picture;
    }
    // The head's square is 52% of the figure's height, within 12 to 44: a figure 64 rows high
    // gives 33.
    const int s = std::clamp(static_cast<int>(static_cast<float>(bottom - top + 1) * 0.52f), 12, 44);
    long long sum = 0;
    long long count = 0;
    // Only rows from 15% to 85% of that square are averaged, so the head and not the whole figure
    // sets the centre. With s = 33 they run from top + 4 to top + 27, cut off at the picture's
    // end.
    const int band_end = std::min(top + static_cast<int>(0.85f * static_cast<float>(s)), h);
    for (int y = top + static_cast<int>(0.15f * static_cast<float>(s)); y < band_end; ++y) {
        for (int x = 0; x < w; ++x) {
            if (solid(x, y)) {
                sum += x;
                ++count;
            }
        }
    }
    // No solid pixel in the band (a thin picture): the middle, rather than a mean of nothing.
    const int cx = count > 0 ? static_cast<int>(sum / count) : w / 2;
    // The inner max keeps the upper bound from going below 0, which clamp requires, when the
    // picture is smaller than the square. The crop is then cut to the picture's own size and
    // stretched by the scaling.
    const int crop_x = std::clamp(cx - s / 2, 0, std::max(w - s, 0));
    const int crop_y = std::clamp(top + static_cast<int>(0.1f * static_cast<float>(s)), 0, std::max(h - s, 0));
    Image face = src.region({crop_x, crop_y, std::min(s, w), std::min(s, h)}).scaled_nearest(size, size);
    const float radius = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - radius, static_cast<float>(y) + 0.5f - radius);
            Rgba8 p = face.get_pixel(x, y);
            if (d > radius) {
                p.a = 0;
            } else if (d > radius - 1) {
                // The outermost pixel of the disc fades out: with size 32 the radius is 16, and a
                // pixel 15.5 from the centre keeps half its alpha.
                p.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(p.a) * (radius - d)));
            }
            face.set_pixel(x, y, p);
        }
    }
    return Texture::from_image(std::move(face));
}

// Shares its slot with set_sound_player, so the later call of the two wins.
void UIStyle::set_sfx(Sfx* sfx) { sfx_slot() = sfx != nullptr ? std::make_shared<SfxPlayer>(*sfx) : nullptr; }

void UIStyle::set_sound_player(std::shared_ptr<SoundPlayer> player) { sfx_slot() = std::move(player); }

// Writes the same slot as set_things, and again the later call wins. Icons already made keep the
// picture they got.
void UIStyle::set_item_pictures(std::function<ItemPicture(int)> lookup) { pictures_slot() = std::move(lookup); }

void UIStyle::set_things(const Things* things) {
    if (things == nullptr) {
        pictures_slot() = nullptr;
        return;
    }
    // The lookup holds the bare pointer, so `things` has to outlive it; call set_things(nullptr)
    // before it goes away.
    pictures_slot() = [things](int sprite_id) {
        const SpriteView view = things->item_texture(sprite_id);
        if (view.empty()) {
            return ItemPicture{};
        }
        const IntRect& r = view.region;
        return ItemPicture{things->sprite_cache().textures.of(view.image),
                           FRect{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                                 static_cast<float>(r.h)}};
    };
}

}  // namespace quelmar
