/*
 * Draws an animated landscape in which the position of everything that moves is computed from one
 * clock, t, so no position is accumulated from frame to frame. The constructor fills the star,
 * firefly and hero lists once and tests the grass sprites. Each draw samples the ridge lines
 * first, because the sky bands are cut off against them, repaints the kept pictures if the size or
 * scale has changed, and then works from the sky forward to the vignette. When the sky or star
 * picture is missing, the scenery is drawn directly; both paths share the _paint helpers, so a
 * change there shows in both.
 */
#include "ui/menu/title_backdrop.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

#include "data/classes.hpp"
#include "engine/rng.hpp"
#include "map/sprite_cache.hpp"

namespace quelmar {

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;
constexpr Color TREE_TINT{0.32f, 0.36f, 0.42f};
constexpr Color GRASS_TINT{0.42f, 0.48f, 0.5f};
constexpr Color HERO_TINT{0.85f, 0.85f, 0.95f};
// The colour under everything, and a star at full brightness.
constexpr Color NIGHT{0.03f, 0.035f, 0.05f, 1.0f};
constexpr Color STAR{1, 0.97f, 0.88f, 1};
// A firefly: a faint halo and its light, both fading together.
constexpr float FLY_GLOW = 5;
constexpr float FLY_CORE = 1.6f;
constexpr Color FLY_HALO{1, 0.9f, 0.4f, 0.08f};
constexpr Color FLY_LIGHT{1, 0.95f, 0.55f, 0.9f};
constexpr float HERO_SHADOW_RADIUS = 22;
constexpr Color HERO_SHADOW{0, 0, 0, 0.25f};

// Linear blend: f = 0 gives a and f = 1 gives b. f is not clamped, so callers keep it within 0 to
// 1.
Color mix(Color a, Color b, float f) {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

// base is a fraction of the surface height, while amplitude is in pixels and speed in pixels per
// second. seed shifts the sine waves so that the layers do not share one outline.
struct RidgeLayer {
    float base;
    float amplitude;
    Color color;
    float speed;
    float seed;
};
// Ordered back to front: index 0 is the back ridge that the sky code relies on, and each layer is
// cut off against the one after it. The speeds grow towards the front for parallax. The count must
// match the _ridges array in the class.
constexpr std::array<RidgeLayer, 3> RIDGES{{
    {0.42f, 70, {0.1f, 0.09f, 0.17f}, 4, 1.0f},
    {0.52f, 55, {0.07f, 0.07f, 0.12f}, 9, 4.1f},
    {0.6f, 40, {0.045f, 0.05f, 0.08f}, 16, 7.2f},
}};

// std::fmod keeps the sign of its first argument, so a negative remainder is lifted by m: fmod(-1,
// 4) is -1 and becomes 3. m must be positive. The results serve as tile and frame indices, which
// may not be negative.
double positive_mod(double value, double m) {
    const double r = std::fmod(value, m);
    return r < 0 ? r + m : r;
}

}  // namespace

// Keeps a reference to things, which must outlive this control.
TitleBackdrop::TitleBackdrop(Things& things) : Control("Backdrop"), _things(things) {
    set_mouse_filter(MouseFilter::ignore);
    set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    // One seed and one order of draws, so the sky is the same on every run.
    Rng rng(7);
    stars.reserve(STAR_COUNT);
    for (int i = 0; i < STAR_COUNT; ++i) {
        Star s{};
        // Star and firefly positions are fractions of the surface, so the same lists fit any
        // window size and need no rebuilding on a resize.
        s.x = static_cast<float>(rng.randf());
        s.y = static_cast<float>(rng.randf_range(0.0, 0.55));
        // The upper limit of 1.8 is also written into the cell size in _paint_still; larger stars
        // would need larger cells there.
        s.size = static_cast<float>(rng.randf_range(0.6, 1.8));
        s.phase = static_cast<float>(rng.randf_range(0.0, TAU));
        stars.push_back(s);
    }
    flies.reserve(FLY_COUNT);
    for (int i = 0; i < FLY_COUNT; ++i) {
        Fly f{};
        f.x = static_cast<float>(rng.randf());
        f.y = static_cast<float>(rng.randf_range(0.66, 0.95));
        f.phase = static_cast<float>(rng.randf_range(0.0, TAU));
        f.speed = static_cast<float>(rng.randf_range(0.3, 0.9));
        flies.push_back(f);
    }
    for (const std::string_view key : Classes::ORDER) {
        const ClassDef* cls = Classes::CLASSES.find(key);
        std::shared_ptr<const OutfitFrames> outfit;
        if (cls != nullptr) {
            outfit = _things.build_outfit(cls->look, std::vector<Color>(cls->colors.begin(), cls->colors.end()));
        }
        // A null is pushed rather than skipped, because the index in this list decides a hero's
        // place and walking phase in _draw_heroes.
        bg_chars.push_back(outfit && !outfit->empty() ? outfit : nullptr);
    }
    _grass_opaque = _grass_is_opaque();
}

// True only if every grass sprite exists, is at least one tile in size and has full alpha in every
// pixel. Two shortcuts depend on it: ridges stop at the top of the grass, and the grass picture is
// copied without blending. One translucent pixel would let the cut show, so any doubt gives false.
bool TitleBackdrop::_grass_is_opaque() const {
    const ThingEntry& entry = _things.item(GRASS_ID);
    if (entry.empty() || entry.r.empty()) {
        return false;
    }
    for (const SpriteRect& rect : entry.r) {
        const auto image = _things.region_image(rect);
        if (!image || image->width() < Things::TILE || image->height() < Things::TILE) {
            return false;
        }
        for (int y = 0; y < image->height(); ++y) {
            for (int x = 0; x < image->width(); ++x) {
                if (image->get_pixel(x, y).a != 255) {
                    return false;
                }
            }
        }
    }
    return true;
}

void TitleBackdrop::process(double dt) { t += dt; }

// The three weights, 0.55, 0.3 and 0.15, add up to 1, so the result stays within amplitude of
// base. _first_hidden_band counts on that bound. y grows downwards, so subtracting raises the
// ridge.
float TitleBackdrop::_ridge(double x, double seed, double amplitude, double base) {
    return static_cast<float>(base - amplitude * (0.55 * std::sin(0.006 * x + seed) +
                                                  0.3 * std::sin(0.017 * x + 2.3 * seed) +
                                                  0.15 * std::sin(0.041 * x + 4.1 * seed)));
}

// The offset runs from 0 up to 150 and wraps, while 23 * (i % 3) makes the spacing uneven. For i =
// 4 at 10 seconds, 220 wraps to 70 and the tree stands at 600 - 70 + 23 = 553.
float TitleBackdrop::tree_left(int i, double time) {
    const double o = positive_mod(22.0 * time, 150.0);
    return static_cast<float>(150.0 * i - o + 23.0 * (i % 3));
}

// Agrees with where _paint_grass puts its first column for a scroll of 40 * time: at 2 seconds, 80
// wraps to 16, giving -80. The result is never right of -64, so the left edge stays covered.
float TitleBackdrop::grass_first_x(double time) { return static_cast<float>(-64.0 - positive_mod(40.0 * time, 64.0)); }

// Heroes stand 170 apart, with the first two moved 60 left and the others 60 right, which opens a
// gap in the middle. On a width of 1280 the four stand at 250, 420, 710 and 880.
float TitleBackdrop::hero_left(int i, float width) {
    return width / 2 - 330 + 170.0f * static_cast<float>(i) + (i >= 2 ? 60.0f : -60.0f);
}

void TitleBackdrop::draw(Renderer& renderer) {
    const float w = size().x;
    const float h = size().y;
    const float y0 = std::floor(0.7f * h);
    // Must come before any sky drawing in this frame: the largest y in _ridges[0] is the back
    // ridge's lowest point, and below it the sky cannot be seen.
    _ridge_lines(w, h);
    const Transform2D screen = renderer.transform();
    const float k = screen.scale.x;
    // _paint_still records the size and scale before it creates anything, so a failed attempt is
    // not repeated every frame but only after the next change.
    if (_still.size != size() || _still.scale != k) {
        _paint_still(renderer, w, h, k);
    }
    if (!_still.sky || !_still.stars) {
        // Nothing could be kept: all of it drawn in place.
        const auto& back = _ridges[0];
        _draw_sky(renderer, w, h, back.empty() ? h : *std::max_element(back.begin(), back.end()));
        _draw_moon(renderer, w, h);
        _draw_ridges(renderer, h, y0);
        _draw_trees(renderer, w, y0);
        _draw_grass(renderer, w, h, y0);
    } else {
        // The pictures are already in window pixels, so they are copied under an identity
        // transform at a whole-pixel offset. Copying them under the screen transform would apply
        // the scale twice.
        const Vec2 at = screen.offset.floor();
        const auto pixels = [](const Texture& p) {
            return FRect{0, 0, static_cast<float>(p.width()), static_cast<float>(p.height())};
        };
        renderer.set_transform({});
        const FRect sky = pixels(*_still.sky);
        // The picture is opaque and covers the whole surface, so it can overwrite what is there
        // without blending.
        renderer.draw_texture(*_still.sky, sky, FRect{at.x, at.y, sky.w, sky.h}, {}, 0.0f, false, false,
                              BlendMode::none);
        // The bands the back ridge may cover, down to where it covers them on this frame.
        renderer.set_transform(screen);
        const auto& back = _ridges[0];
        // The picture holds just the bands before _first_hidden_band; the rest are filled here,
        // cut at the ridge's present lowest point. Both calls must use the same split, or bands
        // would be missing or painted twice.
        _paint_bands(renderer, w, h, back.empty() ? h : *std::max_element(back.begin(), back.end()),
                     _first_hidden_band(h));
        renderer.set_transform({});
        // Each star from its cell, placed where its cell was painted round it.
        const float cell = static_cast<float>(_still.star_cell);
        const float reach = std::floor(cell / 2);
        const int columns = std::max(1, _still.stars->width() / _still.star_cell);
        for (std::size_t i = 0; i < stars.size(); ++i) {
            const Star& star = stars[i];
            const double twinkle = 0.45 + 0.55 * (0.5 + 0.5 * std::sin(1.7 * star.size * t + star.phase));
            // Rounded down because the fraction of the pixel is already painted into the star's
            // cell; keeping it here would count it twice.
            const Vec2 centre = screen.apply(Vec2{star.x * w, star.y * h}).floor();
            // Cells run row by row, so with 32 columns star 40 is in column 8 of row 1.
            // _paint_still must lay them out in the same order.
            const FRect from{static_cast<float>(static_cast<int>(i) % columns) * cell,
                             static_cast<float>(static_cast<int>(i) / columns) * cell, cell, cell};
            // The cell holds the star at full brightness, so the twinkle only scales its alpha,
            // between about 0.38 and 0.85.
            renderer.draw_texture(*_still.stars, from, FRect{centre.x - reach, centre.y - reach, cell, cell},
                                  Color{1, 1, 1, static_cast<float>(0.85 * twinkle)});
        }
        renderer.set_transform(screen);
        // Drawn after the stars, so that the moon covers those behind it, and before the ridges,
        // which may cover the moon.
        _draw_moon(renderer, w, h);
        _draw_ridges(renderer, h, y0);
        renderer.set_transform({});
        if (_still.trees) {
            // The whole row slides: every tree lands the same whole pixels left.
            const float slide = std::round(-k * static_cast<float>(positive_mod(22.0 * t, 150.0)));
            const FRect row = pixels(*_still.trees);
            renderer.draw_texture(*_still.trees, row, FRect{at.x + slide, at.y + _still.trees_top, row.w, row.h});
        }
        if (_still.grass) {
            const double scroll = 40.0 * t;
            // The grass repeats every four tiles, so the scroll is split into whole tiles, modulo
            // 4, and a remainder below 64. At 5 seconds the scroll is 200: pattern 3, remainder 8.
            const float pattern = static_cast<float>(positive_mod(std::floor(scroll / 64.0), 4.0));
            const float shift = std::round(-k * static_cast<float>(positive_mod(scroll, 64.0)));
            const FRect rows = pixels(*_still.grass);
            // Starts four tiles in, one full repeat, which leaves the tile pattern unchanged.
            // shift is zero or negative, so subtracting it moves the source to the right: at scale
            // 1, pattern 3 and remainder 8 give 448 + 8 = 456.
            const float from_x = k * 64.0f * (4 + pattern) - shift;
            // Keeps the source rectangle inside the picture when rounding up would carry it past
            // the right edge.
            const float shown = std::min(rows.w - from_x, std::ceil(w * k));
            renderer.draw_texture(*_still.grass, FRect{from_x, 0, shown, rows.h},
                                  FRect{at.x, at.y + std::floor(y0 * k), shown, rows.h}, {}, 0.0f, false, false,
                                  BlendMode::none);
        } else {
            // Reached when the grass has see-through pixels or its target could not be created;
            // the tiles are then blended one by one.
            renderer.set_transform(screen);
            _draw_grass(renderer, w, h, y0);
        }
        // The heroes, fireflies and vignette are placed in the control's own coordinates, so the
        // screen transform has to be back by here.
        renderer.set_transform(screen);
    }
    renderer.fill_rect({0, y0, w, 10}, {0, 0, 0, 0.25f});
    _draw_heroes(renderer, w, h);
    _draw_flies(renderer, w, h);
    _draw_vignette(renderer, w, h);
}

void TitleBackdrop::_paint_still(Renderer& r, float w, float h, float k) {
    // Drops all old pictures first, so an early return or a failed creation leaves nulls that draw
    // and _draw_spot can test for, not pictures of a former size.
    _still = Still{};
    _still.size = size();
    _still.scale = k;
    ++_paints;
    const int pw = static_cast<int>(std::ceil(w * k));
    const int ph = static_cast<int>(std::ceil(h * k));
    if (pw <= 0 || ph <= 0) {
        return;
    }
    const Transform2D scaled{{k, k}, {}};
    // The sky whole and opaque: the night's colour under bands that reach down to where the
    // ridges stand in front of them.
    _still.sky = r.create_target(pw, ph);
    if (_still.sky) {
        r.push_target(_still.sky);
        r.set_transform(scaled);
        // Written without blending so that the target's former content cannot show through and
        // every pixel is opaque, as the unblended copy in draw requires.
        r.fill_rect({0, 0, w, h}, NIGHT, BlendMode::none);
        _paint_bands(r, w, h, h, 0, _first_hidden_band(h));
        r.pop_target();
    }
    // Every star at full brightness in a cell of its own, at the fraction of a pixel it stands
    // at on the sky, so its copy shows it as drawing it there would.
    const int reach = static_cast<int>(std::ceil(k * 0.75f * 1.8f + 1.5f));
    // An odd side gives the cell a true middle pixel. reach covers the largest radius, 0.75 * 1.8
    // * k, plus 1.5 for the fraction and the edge: at scale 1 that is 2.85, rounded up to 3, for a
    // cell of 7.
    _still.star_cell = 2 * reach + 1;
    constexpr int COLUMNS = 32;
    const int rows = (static_cast<int>(stars.size()) + COLUMNS - 1) / COLUMNS;
    _still.stars = r.paint_picture(COLUMNS * _still.star_cell, std::max(rows, 1) * _still.star_cell, [&](Renderer& into) {
        for (std::size_t i = 0; i < stars.size(); ++i) {
            const Star& star = stars[i];
            const Vec2 at = scaled.apply(Vec2{star.x * w, star.y * h});
            const Vec2 corner{static_cast<float>(static_cast<int>(i) % COLUMNS * _still.star_cell),
                              static_cast<float>(static_cast<int>(i) / COLUMNS * _still.star_cell)};
            // With a reach of 3, a star at 100.3 is painted at 3.3 in its cell; draw puts the cell
            // at 100 - 3 = 97, and the star lands at 100.3 again.
            const Vec2 centre = corner + Vec2{static_cast<float>(reach), static_cast<float>(reach)} + (at - at.floor());
            into.fill_circle(centre, 0.75f * star.size * k, STAR);
        }
    });
    // A firefly's halo and light and a hero's shadow, each centred in a picture of its own.
    for (const auto& [picture, radius, colour] : {std::tuple{&_still.glow, FLY_GLOW, FLY_HALO},
                                                  std::tuple{&_still.light, FLY_CORE, FLY_LIGHT},
                                                  std::tuple{&_still.shadow, HERO_SHADOW_RADIUS, HERO_SHADOW}}) {
        // One pixel is added to the scaled radius for the edge. At scale 1 the halo of radius 5
        // gets half = 6 and a picture 13 pixels wide, again with a middle pixel.
        const int half = static_cast<int>(std::ceil(radius * k + 1));
        *picture = r.paint_picture(2 * half + 1, 2 * half + 1, [&](Renderer& into) {
            into.fill_circle(Vec2{static_cast<float>(half), static_cast<float>(half)}, radius * k, colour);
        });
    }
    // The row of trees before it slides, and the grass eight tiles wider than the window.
    const float y0 = std::floor(0.7f * h);
    float top = y0;
    // Finds the highest tree top so that the picture is no taller than needed. Trees are drawn at
    // double size with their foot 44 below y0: with y0 = 504, a sprite 64 high begins at 504 + 44
    // - 128 = 420.
    for (const int id : TREE_IDS) {
        const ThingEntry& entry = _things.item(id);
        if (!entry.empty() && !entry.r.empty()) {
            top = std::min(top, y0 + 44 - 2.0f * static_cast<float>(entry.rect(0).h));
        }
    }
    _still.trees_top = std::floor(top * k);
    // The last tree can start up to 346 past the right edge, 300 from the count and 46 from the
    // uneven spacing, so the extra 600 leaves 254 for its width.
    const int tree_w = static_cast<int>(std::ceil(k * (w + 600)));
    const int tree_h = static_cast<int>(std::ceil(k * (y0 + 44) - _still.trees_top));
    if (tree_h > 0) {
        _still.trees = r.paint_picture(tree_w, tree_h, [&](Renderer& into) {
            // Moves the row up so that its highest tree begins at the picture's top; draw adds
            // trees_top back when it copies.
            into.set_transform(Transform2D{{k, k}, {0, -_still.trees_top}});
            _paint_trees(into, w, y0, 0.0);
        });
    }
    if (_grass_opaque) {
        // draw may start almost eight tiles in: four fixed, up to three for the pattern and nearly
        // one for the remainder. Painting for w + 64 * 8 fills one tile more than that, which
        // gives the nine here.
        const int grass_w = static_cast<int>(std::ceil(k * (w + 64 * 9)));
        const int grass_h = ph - static_cast<int>(std::floor(y0 * k));
        _still.grass = grass_h > 0 ? r.create_target(grass_w, grass_h) : nullptr;
        if (_still.grass) {
            r.push_target(_still.grass);
            r.set_transform(Transform2D{{k, k}, {0, -std::floor(y0 * k)}});
            _paint_grass(r, w + 64 * 8, h, y0, 0.0);
            r.pop_target();
        }
    }
}

// Used when the pictures are unavailable. The twinkle formula is the same as in draw, so a change
// to one belongs in the other.
void TitleBackdrop::_draw_sky(Renderer& r, float w, float h, float hidden_below) const {
    _paint_bands(r, w, h, hidden_below);
    const double time = t;
    for (const Star& s : stars) {
        const double twinkle = 0.45 + 0.55 * (0.5 + 0.5 * std::sin(1.7 * s.size * time + s.phase));
        r.fill_circle({s.x * w, s.y * h}, 0.75f * s.size, {STAR.r, STAR.g, STAR.b, static_cast<float>(0.85 * twinkle)});
    }
}

// A band counts as always visible while its bottom edge is no lower than the ridge's highest
// possible point. At a height of 720 that point is 232.4 and a band is 12.25 high; band 19 ends at
// 226 and band 20 at 237.25, so the result is 20. On a very low surface it is 0 and every band is
// filled each frame.
int TitleBackdrop::_first_hidden_band(float h) {
    // The back ridge never stands higher than its base less its amplitude.
    const float highest = RIDGES[0].base * h - RIDGES[0].amplitude;
    const float band_h = 0.75f * h / SKY_BANDS + 1;
    int first = 0;
    while (first < SKY_BANDS && 0.75f * h * static_cast<float>(first) / SKY_BANDS + band_h <= highest) {
        ++first;
    }
    return first;
}

void TitleBackdrop::_paint_bands(Renderer& r, float w, float h, float hidden_below, int first, int end) const {
    // Each band is one pixel higher than its step, so neighbours overlap and fractional edges
    // leave no seam. This relies on filling them from top to bottom.
    const float band_h = 0.75f * h / SKY_BANDS + 1;
    for (int i = first; i < end; ++i) {
        const float k = static_cast<float>(i) / SKY_BANDS;
        Color c = mix({0.02f, 0.025f, 0.07f}, {0.12f, 0.09f, 0.2f}, k);
        // The warmer tone sets in once k passes 0.6, which is from band 29 of 48, and reaches
        // about 0.61 of the blend in the last band.
        c = mix(c, {0.22f, 0.13f, 0.18f}, std::max(0.0f, k - 0.6f) * 1.6f);
        // What the back ridge covers whole is not filled first.
        const float top = 0.75f * h * k;
        const float bottom = std::min(top + band_h, hidden_below);
        if (bottom > top) {
            r.fill_rect({0, top, w, bottom - top}, c);
        }
    }
}

std::shared_ptr<Texture> TitleBackdrop::moon_picture() {
    // The moon never changes, so its eleven discs are laid over each other once, with the
    // same straight-alpha "over" the renderer uses, into one picture.
    constexpr int SIZE = 2 * MOON_REACH;
    struct Disc {
        Vec2 centre;
        float radius;
        Color colour;
    };
    std::vector<Disc> discs;
    // The haloes add up where they overlap: all six together give an alpha of about 0.19 next to
    // the moon's edge, falling to 0.035 in the outermost ring. The largest radius, 116, must stay
    // below MOON_REACH.
    for (const float radius : {46.0f, 60.0f, 74.0f, 88.0f, 102.0f, 116.0f}) {
        discs.push_back({{0, 0}, radius, {1, 0.92f, 0.7f, 0.035f}});
    }
    discs.push_back({{0, 0}, 44, {1, 0.95f, 0.82f}});
    discs.push_back({{12, -8}, 38, {0.94f, 0.9f, 0.78f, 0.55f}});
    discs.push_back({{-14, 10}, 7, {0.85f, 0.8f, 0.68f, 0.6f}});
    discs.push_back({{10, 16}, 5, {0.85f, 0.8f, 0.68f, 0.5f}});
    Image image(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (const Disc& d : discs) {
                const float dx = static_cast<float>(x) + 0.5f - MOON_REACH - d.centre.x;
                const float dy = static_cast<float>(y) + 0.5f - MOON_REACH - d.centre.y;
                // Gives a soft edge one pixel wide: full cover half a pixel inside the radius,
                // half cover on it and none half a pixel outside.
                const float cover = std::clamp(d.radius + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                const float sa = d.colour.a * cover;
                const float out = sa + a * (1 - sa);
                // Where nothing has been laid down yet, out is 0 and dividing by it would give
                // NaN; the colour then stays as it was.
                if (out > 0) {
                    r = (d.colour.r * sa + r * a * (1 - sa)) / out;
                    g = (d.colour.g * sa + g * a * (1 - sa)) / out;
                    b = (d.colour.b * sa + b * a * (1 - sa)) / out;
                }
                a = out;
            }
            const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            image.set_pixel(x, y, {byte(r), byte(g), byte(b), byte(a)});
        }
    }
    return Texture::from_image(std::move(image));
}

// The picture is made on first use and kept through resizes, since its size does not depend on the
// window. Only its centre follows w and h, rounded to whole units.
void TitleBackdrop::_draw_moon(Renderer& r, float w, float h) {
    if (!_moon_tex) {
        _moon_tex = moon_picture();
    }
    r.draw_texture(*_moon_tex, Vec2{std::round(0.8f * w) - MOON_REACH, std::round(0.18f * h) - MOON_REACH});
}

void TitleBackdrop::_ridge_lines(float w, float h) {
    for (std::size_t k = 0; k < RIDGES.size(); ++k) {
        const RidgeLayer& layer = RIDGES[k];
        std::vector<float>& line = _ridges[k];
        line.clear();
        // Runs one step past the right edge so that the last segment reaches it: a width of 1280
        // gives 82 points, up to x = 1296. All three lines get the same number of points, which
        // lets _draw_ridges use one index for two layers.
        for (float x = 0; x <= w + 16; x += 16) {
            line.push_back(_ridge(x + layer.speed * t, layer.seed, layer.amplitude, layer.base * h));
        }
    }
}

void TitleBackdrop::_draw_ridges(Renderer& r, float h, float y0) const {
    // Each 16-pixel step of a ridge is a rectangle below its lower end and a triangle above:
    // the same shape as the whole polygon, but the software renderer fills rectangles far
    // faster than large triangles. A rectangle stops where the next ridge (or opaque grass)
    // covers it anyway.
    std::vector<Vertex> tips;
    std::vector<int> order;
    for (std::size_t k = 0; k < RIDGES.size(); ++k) {
        const Color colour = RIDGES[k].color;
        const std::vector<float>& line = _ridges[k];
        tips.clear();
        order.clear();
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const float x = 16.0f * static_cast<float>(i);
            const float y_left = line[i];
            const float y_right = line[i + 1];
            const float low = std::max(y_left, y_right);
            float bottom = _grass_opaque ? std::min(h, y0) : h;
            if (k + 1 < RIDGES.size()) {
                // Uses the lower end of the next ridge's step, because above that its sloping edge
                // leaves part of this ridge in view.
                bottom = std::min(bottom, std::max(_ridges[k + 1][i], _ridges[k + 1][i + 1]));
            }
            if (bottom > low) {
                r.fill_rect({x, low, 16, bottom - low}, colour);
            }
            // The triangle's third corner lies under the higher end. With ends at 300 and 310, the
            // rectangle starts at 310 and the triangle fills the wedge above it on the left.
            const Vec2 corner = y_left < y_right ? Vec2{x, low} : Vec2{x + 16, low};
            for (const Vec2 p : {Vec2{x, y_left}, Vec2{x + 16, y_right}, corner}) {
                order.push_back(static_cast<int>(tips.size()));
                tips.push_back({p, colour, {}});
            }
        }
        // The layer's triangles in one call: each is still filled on its own.
        r.draw_geometry(tips, order);
    }
}

void TitleBackdrop::_draw_trees(Renderer& r, float w, float y0) const { _paint_trees(r, w, y0, t); }

// Called with time 0 for the kept picture and with t for direct drawing. The place of tree i
// depends on i alone, so a skipped tree does not move the others.
void TitleBackdrop::_paint_trees(Renderer& r, float w, float y0, double time) const {
    const int count = static_cast<int>(w / 150) + 2;
    for (int i = 0; i <= count; ++i) {
        const ThingEntry& entry = _things.item(TREE_IDS[static_cast<std::size_t>(i) % TREE_IDS.size()]);
        if (entry.empty() || entry.r.empty()) {
            continue;  // a tree the catalogue lacks leaves its place empty
        }
        const SpriteRect rect = entry.rect(0);
        const SpriteView view = _things.region_view(rect);
        if (view.empty()) {
            continue;
        }
        const float tw = 2.0f * static_cast<float>(rect.w);
        const float th = 2.0f * static_cast<float>(rect.h);
        _things.sprite_cache().textures.draw(r, view, {tree_left(i, time), y0 - th + 44, tw, th}, TREE_TINT);
    }
}

void TitleBackdrop::_draw_grass(Renderer& r, float w, float h, float y0) const { _paint_grass(r, w, h, y0, 40.0 * t); }

// scroll is in pixels. The columns stay on a fixed grid and only the remainder moves them, while
// the tile choice follows the whole scroll. At 200, the column at x = 0 takes tile 3 and is drawn
// at -8.
void TitleBackdrop::_paint_grass(Renderer& r, float w, float h, float y0, double scroll) const {
    const ThingEntry& entry = _things.item(GRASS_ID);
    if (entry.empty()) {
        return;
    }
    const float shift = static_cast<float>(positive_mod(scroll, 64.0));
    for (float y = y0; y < h + 64; y += 64) {
        for (float x = -64; x < w + 64; x += 64) {
            const int cx = static_cast<int>(positive_mod(std::floor((x + scroll) / 64.0), 4.0));
            const int cy = static_cast<int>(positive_mod(std::floor(y / 64.0), 4.0));
            const SpriteView view = _things.region_view(entry.rect(Things::rect_index(entry, 0, cx, cy)));
            if (!view.empty()) {
                _things.sprite_cache().textures.draw(r, view, {x - shift, y, 64, 64}, GRASS_TINT);
            }
        }
    }
}

void TitleBackdrop::_draw_heroes(Renderer& r, float w, float h) const {
    for (std::size_t i = 0; i < bg_chars.size(); ++i) {
        const auto& outfit = bg_chars[i];
        if (!outfit || outfit->dirs.size() < 2 || outfit->dirs[1].empty()) {
            continue;
        }
        const auto& frames = outfit->dirs[1];
        const int n = static_cast<int>(frames.size());
        const double phase = 7.0 * t + static_cast<double>(i);
        // Frame 0 is left out of the walk whenever there are others. With 9 frames, hero 1 at 2
        // seconds has phase 15, and 15 modulo 8 is 7, so frame 8 is shown. Adding i to the phase
        // keeps the heroes out of step.
        const int frame = n > 1 ? 1 + static_cast<int>(positive_mod(std::floor(phase), n - 1)) : 0;
        const SpriteView& view = frames[static_cast<std::size_t>(frame)];
        if (view.empty()) {
            continue;
        }
        const float fw = 2.4f * static_cast<float>(view.width());
        const float fh = 2.4f * static_cast<float>(view.height());
        const float left = hero_left(static_cast<int>(i), w);
        const float bottom = 0.985f * h - 2.0f * static_cast<float>(std::abs(std::sin(phase)));
        // Drawn before the hero so that it lies underneath. It uses the same bottom, so it follows
        // the bob of up to two pixels.
        _draw_spot(r, _still.shadow, {left + 0.62f * fw, bottom - 10}, HERO_SHADOW_RADIUS, HERO_SHADOW, 1);
        _things.sprite_cache().textures.draw(r, view, {left, bottom - fh, fw, fh}, HERO_TINT);
    }
}

void TitleBackdrop::_draw_flies(Renderer& r, float w, float h) const {
    for (const Fly& f : flies) {
        // Drifts right and wraps at the width: 0.9 of 1280 at speed 0.5 after 30 seconds is 1152 +
        // 180 = 1332, which becomes 52.
        const float x = static_cast<float>(positive_mod(f.x * w + 12.0 * f.speed * t, w));
        const float y = static_cast<float>(f.y * h + 14.0 * std::sin(1.3 * t + f.phase));
        const float b = static_cast<float>(0.4 + 0.6 * (0.5 + 0.5 * std::sin(3.0 * t + f.phase)));
        _draw_spot(r, _still.glow, {x, y}, FLY_GLOW, FLY_HALO, b);
        _draw_spot(r, _still.light, {x, y}, FLY_CORE, FLY_LIGHT, b);
    }
}

// The picture already carries the colour and its alpha, so strength alone is applied to the copy,
// while the direct circle multiplies both itself. The caller's transform is put back before
// returning.
void TitleBackdrop::_draw_spot(Renderer& r, const std::shared_ptr<Texture>& picture, Vec2 centre, float radius,
                               Color colour, float strength) {
    if (!picture) {
        r.fill_circle(centre, radius, Color{colour.r, colour.g, colour.b, colour.a * strength});
        return;
    }
    // A copy of the spot's picture, whole pixels about the centre.
    const Transform2D screen = r.transform();
    const Vec2 at = screen.apply(centre);
    const float side = static_cast<float>(picture->width());
    const float reach = std::floor(side / 2);
    r.set_transform({});
    r.draw_texture(*picture, FRect{0, 0, side, side}, FRect{std::round(at.x) - reach, std::round(at.y) - reach, side, side},
                   Color{1, 1, 1, strength});
    r.set_transform(screen);
}

void TitleBackdrop::_draw_vignette(Renderer& r, float w, float h) {
    // Made once per surface size: plain copies are far cheaper than shaded quads.
    const int band = static_cast<int>(std::lround(0.12f * w));
    const int height = static_cast<int>(h);
    const int width = static_cast<int>(w);
    // The right picture is always made together with the left and in the same size, so it needs no
    // test of its own. The bottom one has a fixed height, so only its width is compared.
    if (!_vignette_left || _vignette_left->width() != band || _vignette_left->height() != height ||
        !_vignette_bottom || _vignette_bottom->width() != width) {
        const auto alpha = [](float f) { return static_cast<std::uint8_t>(std::lround(0.55f * f * 255)); };
        Image left(band, height);
        Image right(band, height);
        for (int x = 0; x < band; ++x) {
            // Sampled at pixel centres, darkest at the outer edge: for a band of 154 the first
            // column gets alpha 140, and the last is close to 0. The right picture takes the same
            // values mirrored.
            const std::uint8_t a = alpha(1.0f - (static_cast<float>(x) + 0.5f) / static_cast<float>(band));
            left.fill_rect({x, 0, 1, height}, {0, 0, 0, a});
            right.fill_rect({band - 1 - x, 0, 1, height}, {0, 0, 0, a});
        }
        Image bottom(width, 80);
        for (int y = 0; y < 80; ++y) {
            bottom.fill_rect({0, y, width, 1}, {0, 0, 0, alpha((static_cast<float>(y) + 0.5f) / 80.0f)});
        }
        _vignette_left = Texture::from_image(std::move(left));
        _vignette_right = Texture::from_image(std::move(right));
        _vignette_bottom = Texture::from_image(std::move(bottom));
    }
    r.draw_texture(*_vignette_left, Vec2{0, 0});
    r.draw_texture(*_vignette_right, Vec2{w - static_cast<float>(band), 0});
    r.draw_texture(*_vignette_bottom, Vec2{0, h - 80});
}

}  // namespace quelmar
