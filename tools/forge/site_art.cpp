/*
 * Paints the site's two pictures, a night banner and a map of the world's surface, and saves them
 * as PNG files. The banner is drawn small, back to front, by a chain of painters that share one
 * canvas, and is enlarged at the end so that its pixels stay square. The painters must run in that
 * order, since each covers what lies behind it. The map shrinks the minimap by averaging blocks
 * and then marks the towns. write() ties both together and hands back the first error as text,
 * empty when it succeeds.
 */
#include "site_art.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "data/classes.hpp"
#include "engine/files.hpp"
#include "engine/rng.hpp"
#include "palette.hpp"

namespace quelmar::forge {

namespace {

constexpr int LOGICAL_W = SiteArt::BANNER_W / SiteArt::SCALE;
// Rounded up, so the enlarged canvas is at least as high as the banner; banner() cuts off the
// surplus. The width is not rounded up, so SCALE has to divide BANNER_W.
constexpr int LOGICAL_H = (SiteArt::BANNER_H + SiteArt::SCALE - 1) / SiteArt::SCALE;
constexpr int MOON_X = 30;
constexpr int MOON_Y = 23;
constexpr int MOON_R = 12;
constexpr Rgba8 SKY_TOP{10, 12, 34, 255};
constexpr Rgba8 SKY_HORIZON{64, 50, 96, 255};
constexpr Rgba8 NIGHT{18, 22, 58, 255};
constexpr Rgba8 TEXT_SHADOW{8, 8, 22, 255};
// Ordered-dither thresholds 0 to 15, repeated over the canvas every four pixels both ways.
constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A tone of a ramp as the moonlight leaves it: darker and bluer.
Rgba8 at_night(Ramp ramp, int tone, double depth = 0.38) { return Palette::mix(Palette::colour(ramp, tone), NIGHT, depth); }

// Picks band or band + 1 by the ordered-dither threshold of the pixel.
int dithered(double level, int x, int y) {
    // The fraction decides how many of 16 neighbouring pixels step up: at level 2.5 the thresholds
    // 0 to 7 pass, so half become 3 and half stay 2. A whole level gives a flat band.
    const int band = static_cast<int>(std::floor(level));
    return (level - band) * 16.0 > BAYER[y & 3][x & 3] + 0.5 ? band + 1 : band;
}

// Drops pixels outside the image, so hills, trees, tufts and town marks can run over the border
// without checks of their own.
void put(Image& image, int x, int y, Rgba8 colour) {
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) {
        image.set_pixel(x, y, colour);
    }
}

void paint_sky(Image& canvas) {
    constexpr int BANDS = 9;
    constexpr double HORIZON_Y = 72.0;
    for (int y = 0; y < LOGICAL_H; ++y) {
        for (int x = 0; x < LOGICAL_W; ++x) {
            // The level grows from 0 at the top to 9 at row 72 and stays there, so the sky below
            // the horizon row has one flat colour.
            const int band = std::min(BANDS, dithered(std::min(1.0, y / HORIZON_Y) * BANDS, x, y));
            Rgba8 colour = Palette::mix(SKY_TOP, SKY_HORIZON, static_cast<double>(band) / BANDS);
            // The moon's halo, in three dithered rings.
            const double d = std::hypot(x - MOON_X, y - MOON_Y);
            if (d < MOON_R + 22) {
                // The level falls from 3 at the moon's rim to 0 at 22 pixels beyond it. Nearer the
                // centre it exceeds 3, which the clamp catches; paint_moon() covers that part
                // later.
                const int ring = dithered((1.0 - (d - MOON_R) / 22.0) * 3.0, x, y);
                colour = Palette::mix(colour, Rgba8{150, 150, 196, 255}, 0.1 * std::clamp(ring, 0, 3));
            }
            canvas.set_pixel(x, y, colour);
        }
    }
    // A fixed seed gives the same stars on each run. Adding or removing a draw inside the loop
    // moves the stars that follow it.
    Rng rng(0x5e1a);
    for (int i = 0; i < 90; ++i) {
        const int x = static_cast<int>(rng.randi_range(0, LOGICAL_W - 1));
        const int y = static_cast<int>(rng.randi_range(0, 46));  // clear of the heroes' heads
        // Keeps the stars, and most of their glints, off the moon and its closest halo; a position
        // rejected here is not drawn again, so fewer than 90 may appear.
        if (std::hypot(x - MOON_X, y - MOON_Y) < MOON_R + 6) {
            continue;
        }
        const bool bright = rng.chance(0.12);
        const Rgba8 star = bright ? Rgba8{255, 246, 214, 255} : Palette::mix(canvas.get_pixel(x, y), {220, 220, 255, 255}, rng.randf_range(0.35, 0.8));
        put(canvas, x, y, star);
        if (bright) {
            const Rgba8 glint = Palette::mix(canvas.get_pixel(x, y - 1), star, 0.45);
            put(canvas, x - 1, y, glint);
            put(canvas, x + 1, y, glint);
            put(canvas, x, y - 1, glint);
            put(canvas, x, y + 1, glint);
        }
    }
}

// Lit from the top left like everything else; a few seas on its face.
void paint_moon(Image& canvas) {
    struct Crater {
        double x, y, r;
    };
    constexpr Crater CRATERS[] = {{-3, -2, 3.0}, {4, 3, 2.2}, {2, -6, 1.6}, {-5, 5, 1.8}, {6, -2, 1.2}};
    for (int y = MOON_Y - MOON_R; y <= MOON_Y + MOON_R; ++y) {
        for (int x = MOON_X - MOON_R; x <= MOON_X + MOON_R; ++x) {
            const double dx = x - MOON_X;
            const double dy = y - MOON_Y;
            const double d = std::hypot(dx, dy);
            // The extra 0.3 takes in pixels just past the radius, so the disc does not end in
            // single-pixel tips.
            if (d > MOON_R + 0.3) {
                continue;
            }
            const double lit = -(dx + dy) / (2.0 * MOON_R);  // 1 at the top left, -1 at the bottom right
            // Picks the tone by the side that faces the light: 8 left and 8 up of the centre gives
            // 0.67 and tone 4, the centre tone 3, and 8 right and 8 down tone 2.
            int tone = lit > 0.35 ? 4 : lit > -0.25 ? 3 : 2;
            for (const Crater& c : CRATERS) {
                if (std::hypot(dx - c.x, dy - c.y) < c.r) {
                    // Craters and the rim each take one tone off, but not below 1. The middle of
                    // the first crater would have tone 3 and gets 2.
                    tone = std::max(1, tone - 1);
                }
            }
            if (d > MOON_R - 0.8) {
                tone = std::max(1, tone - 1);
            }
            canvas.set_pixel(x, y, Palette::colour(Ramp::BONE, tone));
        }
    }
}

// A line of hills: base minus a sum of slow waves.
int ridge_y(int x, double base, double amplitude, double seed) {
    return static_cast<int>(std::lround(base - amplitude * (0.6 * std::sin(0.021 * x + seed) + 0.3 * std::sin(0.057 * x + 2.1 * seed) +
                                                            0.1 * std::sin(0.13 * x + 3.7 * seed))));
}

void paint_far_land(Image& canvas) {
    const Rgba8 far{38, 32, 70, 255};
    const Rgba8 near{24, 24, 50, 255};
    const Rgba8 near_lit{40, 42, 78, 255};
    for (int x = 0; x < LOGICAL_W; ++x) {
        for (int y = ridge_y(x, 60, 7, 1.3); y < LOGICAL_H; ++y) {
            put(canvas, x, y, far);
        }
    }
    // The nearer hills carry a wood of pines, their left edges touched by the moon.
    std::vector<int> top(LOGICAL_W);
    // The crest is worked out once because the trees stand on it and the ground is filled up to
    // it.
    for (int x = 0; x < LOGICAL_W; ++x) {
        top[x] = ridge_y(x, 69, 5, 4.2);
    }
    Rng rng(0x9a1e);
    for (int x = 2; x < LOGICAL_W; x += static_cast<int>(rng.randi_range(5, 11))) {
        const int height = static_cast<int>(rng.randi_range(7, 14));
        const int half = std::max(2, height / 3);
        for (int row = 0; row < height; ++row) {
            // The half width grows from 1 at the tip to at most half at the foot. A tree 12 high
            // has half = 4 and ends at 1 + 44 / 12 = 4.
            const int w = 1 + (row * half) / height;
            const int y = top[static_cast<std::size_t>(x)] - height + row;
            for (int dx = -w; dx <= w; ++dx) {
                // The moonlit left edge is left out on every third row, which breaks it up like
                // branches.
                put(canvas, x + dx, y, dx == -w && row % 3 != 0 ? near_lit : near);
            }
        }
    }
    // Filled after the trees, so ground that rises beside a trunk covers the foot of the tree. The
    // lit crest goes on last or the fill would hide it.
    for (int x = 0; x < LOGICAL_W; ++x) {
        for (int y = top[static_cast<std::size_t>(x)]; y < LOGICAL_H; ++y) {
            put(canvas, x, y, near);
        }
        put(canvas, x, top[static_cast<std::size_t>(x)], near_lit);
    }
}

// The ridge the heroes stand on: highest in the middle, its crest lit.
int crest_y(int x) {
    const double from_middle = (x - LOGICAL_W / 2.0) / 120.0;
    // The middle lies near row 74 and the far sides near row 80, give or take 1.2 for the small
    // wave. Ground and heroes both use this function, so the feet follow a change to the curve.
    return static_cast<int>(std::lround(80.0 - 6.0 * std::exp(-from_middle * from_middle) + 1.2 * std::sin(0.08 * x)));
}

void paint_ridge(Image& canvas) {
    Rng rng(0x6a55);
    for (int x = 0; x < LOGICAL_W; ++x) {
        const int crest = crest_y(x);
        for (int y = crest; y < LOGICAL_H; ++y) {
            const int depth = y - crest;
            // Below the lit crest and two plain rows the tone fades by dithering from 2 to 1 over
            // nine rows. The 1.99 matters: at depth 3 it still gives 2 everywhere, and at depth 12
            // the remaining 0.99 gives 1 everywhere.
            const int tone = depth == 0 ? 3 : depth < 3 ? 2 : dithered(1.99 - std::min(1.0, (depth - 3) / 9.0), x, y);
            put(canvas, x, y, at_night(Ramp::GRASS, tone));
        }
        // Blades above the crest and tufts below it.
        if (rng.chance(0.45)) {
            put(canvas, x, crest - 1, at_night(Ramp::GRASS, rng.chance(0.5) ? 3 : 2));
            if (rng.chance(0.3)) {
                put(canvas, x, crest - 2, at_night(Ramp::GRASS, 2));
            }
        }
        // Tufts start at the third row below the crest, which leaves its lit edge whole. Each is a
        // lighter pixel over a dark one.
        for (int y = crest + 3; y < LOGICAL_H; ++y) {
            if (rng.chance(0.05)) {
                put(canvas, x, y, at_night(Ramp::GRASS, 2, 0.45));
                put(canvas, x, y + 1, at_night(Ramp::GRASS, 0, 0.3));
            }
        }
    }
}

void paint_heroes(Image& canvas, Things& things) {
    constexpr std::size_t SOUTH = 2;
    constexpr int SPACING = 46;
    for (std::size_t i = 0; i < Classes::ORDER.size(); ++i) {
        const ClassDef* cls = Classes::CLASSES.find(Classes::ORDER[i]);
        // A class that cannot be drawn is skipped, but i still counts it, so its place stays empty
        // and the others do not move.
        if (cls == nullptr) {
            continue;
        }
        const auto outfit = things.build_outfit(cls->look, std::vector<Color>(cls->colors.begin(), cls->colors.end()));
        if (!outfit || outfit->dirs.size() <= SOUTH || outfit->dirs[SOUTH].empty()) {
            continue;
        }
        // The hero is tinted in an image of its own, before it is blended into the scene.
        Image hero = outfit->dirs[SOUTH].front().to_image();
        // A little of the night on them, so they stand in the scene and not on it.
        for (int y = 0; y < hero.height(); ++y) {
            for (int x = 0; x < hero.width(); ++x) {
                const Rgba8 p = hero.get_pixel(x, y);
                if (p.a > 0) {
                    const Rgba8 night = Palette::mix(p, NIGHT, 0.12);
                    // Puts the pixel's own alpha back after the mix, so half-transparent edges
                    // still blend with the background.
                    hero.set_pixel(x, y, Rgba8{night.r, night.g, night.b, p.a});
                }
            }
        }
        // The 1.5 centres a row of four: their middles lie 69 and 23 pixels to the left and 23 and
        // 69 to the right of the canvas's middle.
        const int centre = LOGICAL_W / 2 + static_cast<int>((static_cast<double>(i) - 1.5) * SPACING);
        const int feet = crest_y(centre) + 2;
        for (int dx = -7; dx <= 7; ++dx) {
            // The ground shadow is 15 pixels wide, with a second row under the middle nine. It is
            // painted before the hero, who then covers part of it.
            const int rows = std::abs(dx) < 5 ? 2 : 1;
            for (int dy = 0; dy < rows; ++dy) {
                put(canvas, centre + dx, feet - 1 + dy, at_night(Ramp::GRASS, 0, 0.2));
            }
        }
        canvas.blend(hero, IntRect{0, 0, hero.width(), hero.height()}, centre - hero.width() / 2, feet - hero.height());
    }
}

// The letters of the name, five by seven (the I three wide, a blank three).
struct Glyph {
    char c;
    std::array<std::string_view, 7> rows;
};
constexpr Glyph GLYPHS[] = {
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {' ', {"...", "...", "...", "...", "...", "...", "..."}},
};

// Returns null for a character without a glyph. paint_title() uses the result unchecked, so a new
// character in its text needs an entry in GLYPHS first.
const Glyph* glyph(char c) {
    for (const Glyph& g : GLYPHS) {
        if (g.c == c) {
            return &g;
        }
    }
    return nullptr;
}

// "QUELMAR — O N L I N E" in gold, each letter pixel two pixels of the banner, outlined in the
// ramp's darkest tone over a shadow.
void paint_title(Image& canvas) {
    constexpr std::string_view TEXT = "QUELMAR - O N L I N E";
    constexpr int S = 2;
    constexpr int TOP = 5;
    int width = 0;
    for (const char c : TEXT) {
        width += (static_cast<int>(glyph(c)->rows[0].size()) + 1) * S;
    }
    width -= S;
    // Which glyph row each pixel of the title belongs to, or -1.
    const int w = width + 4;
    const int h = 7 * S + 4;
    std::vector<int> row_of(static_cast<std::size_t>(w * h), -1);
    int pen = 2;
    for (const char c : TEXT) {
        const Glyph* g = glyph(c);
        for (int r = 0; r < 7; ++r) {
            for (std::size_t col = 0; col < g->rows[r].size(); ++col) {
                if (g->rows[r][col] != '#') {
                    continue;
                }
                for (int sy = 0; sy < S; ++sy) {
                    for (int sx = 0; sx < S; ++sx) {
                        // Stores the glyph's row instead of a plain mark, because the gold is
                        // chosen by row further down.
                        row_of[static_cast<std::size_t>((2 + r * S + sy) * w + pen + static_cast<int>(col) * S + sx)] = r;
                    }
                }
            }
        }
        pen += (static_cast<int>(g->rows[0].size()) + 1) * S;
    }
    const auto filled = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && row_of[static_cast<std::size_t>(y * w + x)] >= 0; };
    // True for a pixel that is filled or touches a filled one, diagonals included, so callers test
    // filled() first to get the outline alone.
    const auto edge = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (filled(x + dx, y + dy)) {
                    return true;
                }
            }
        }
        return false;
    };
    const int left = (LOGICAL_W - w) / 2 + 4;
    // Runs from the highlight at the top of a letter to tone 1 at its foot; tone 0 is left to the
    // outline.
    constexpr int TONE_OF_ROW[7] = {4, 4, 3, 3, 2, 2, 1};
    for (int y = 0; y < h + 1; ++y) {
        for (int x = 0; x < w + 1; ++x) {
            // The shadow is the outlined shape moved one pixel right and down, less what the
            // letters and outline will cover. The loops run one pixel further to take in that
            // shift.
            if (!filled(x, y) && !edge(x, y) && (edge(x - 1, y - 1))) {
                put(canvas, left + x, TOP + y, TEXT_SHADOW);
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (filled(x, y)) {
                put(canvas, left + x, TOP + y, Palette::colour(Ramp::GOLD, TONE_OF_ROW[row_of[static_cast<std::size_t>(y * w + x)]]));
            } else if (edge(x, y)) {
                put(canvas, left + x, TOP + y, Palette::colour(Ramp::GOLD, 0));
            }
        }
    }
}

// The mean of the opaque pixels of a block; the sea where there are none.
Rgba8 block_mean(const Image& image, int x0, int y0, int x1, int y1, Rgba8 sea) {
    std::array<double, 3> sum{};
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Rgba8 p = image.get_pixel(x, y);
            // A transparent pixel enters the mean as sea, so a block half land and half water gets
            // a colour between the two and coasts come out soft.
            const Rgba8 q = p.a > 0 ? p : sea;
            sum[0] += q.r;
            sum[1] += q.g;
            sum[2] += q.b;
            ++count;
        }
    }
    if (count == 0) {
        return sea;
    }
    // Adding 0.5 rounds to the nearest value, where the cast alone would cut off the fraction.
    return Rgba8{static_cast<std::uint8_t>(sum[0] / count + 0.5), static_cast<std::uint8_t>(sum[1] / count + 0.5),
                 static_cast<std::uint8_t>(sum[2] / count + 0.5), 255};
}

}  // namespace

Image SiteArt::banner(Things& things) {
    Image canvas(LOGICAL_W, LOGICAL_H);
    paint_sky(canvas);
    paint_moon(canvas);
    paint_far_land(canvas);
    paint_ridge(canvas);
    paint_heroes(canvas, things);
    paint_title(canvas);
    // Nearest-neighbour scaling repeats pixels without blending them. The crop then takes off the
    // rows gained by rounding the height up.
    return canvas.scaled_nearest(LOGICAL_W * SCALE, LOGICAL_H * SCALE).region(IntRect{0, 0, BANNER_W, BANNER_H});
}

Image SiteArt::world_map(const MapData& map) {
    const MinimapImage surface = map.build_minimap(7);
    if (surface.image.empty()) {
        return {};
    }
    const Image& source = surface.image;
    // Source pixels per map pixel, used for both axes so the world keeps its proportions.
    const double step = static_cast<double>(source.width()) / MAP_W;
    const int height = static_cast<int>(std::lround(source.height() / step));
    const Rgba8 sea = Palette::colour(Ramp::WATER, 1);
    Image out(MAP_W, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < MAP_W; ++x) {
            const int x0 = static_cast<int>(x * step);
            const int y0 = static_cast<int>(y * step);
            // Each block takes in at least one source pixel, even when the map is larger than the
            // source. At step 2.5, column 0 averages source columns 0 and 1, and column 1 averages
            // 2 to 4.
            const int x1 = std::min(source.width(), std::max(x0 + 1, static_cast<int>((x + 1) * step)));
            const int y1 = std::min(source.height(), std::max(y0 + 1, static_cast<int>((y + 1) * step)));
            out.set_pixel(x, y, block_mean(source, x0, y0, x1, y1, sea));
        }
    }
    for (const MapData::Town& town : map.towns()) {
        // The picture shows floor 7, so towns whose temple lies on another floor get no mark.
        if (town.temple.z != 7) {
            continue;
        }
        // World coordinates are first made relative to the minimap's corner, then scaled: with the
        // origin at 100 and step 2.5, a temple at 350 lands on column 100.
        const double cx = (town.temple.x - surface.origin_x) / step;
        const double cy = (town.temple.y - surface.origin_y) / step;
        for (int y = static_cast<int>(cy) - 5; y <= static_cast<int>(cy) + 5; ++y) {
            for (int x = static_cast<int>(cx) - 5; x <= static_cast<int>(cx) + 5; ++x) {
                const double d = std::hypot(x - cx, y - cy);
                // A gold disc of radius 3 with a lighter upper left quarter, ringed in the darkest
                // gold out to 4.3. Near the border put() cuts the mark off.
                if (d <= 3.0) {
                    put(out, x, y, Palette::colour(Ramp::GOLD, x < cx && y < cy ? 4 : 3));
                } else if (d <= 4.3) {
                    put(out, x, y, Palette::colour(Ramp::GOLD, 0));
                }
            }
        }
    }
    return out;
}

std::string SiteArt::write(const std::filesystem::path& data_folder, const MapData& map) {
    const std::filesystem::path folder = data_folder / FOLDER;
    // Creates the folder first, since both pictures are saved there.
    if (std::string error = make_dirs(folder); !error.empty()) {
        return error;
    }
    Things things;
    // The banner builds its heroes from these sprites, so the pack must already be in data_folder.
    if (std::string error = things.load(data_folder); !error.empty()) {
        return "the site's banner needs the sprite pack: " + error;
    }
    const Image picture = banner(things);
    if (std::string error = picture.save_png(folder / "banner.png"); !error.empty()) {
        return error;
    }
    const Image islands = world_map(map);
    // An empty map is reported as its own error and not saved. The banner has been written by then
    // and stays on disk.
    if (islands.empty()) {
        return "the site's map: the world has no surface";
    }
    return islands.save_png(folder / "mapa.png");
}

}  // namespace quelmar::forge
