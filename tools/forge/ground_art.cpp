/*
 * Paints ground sprites pixel by pixel and registers them in a SpritePack. A ground id is first
 * turned into a look (kind, colour ramp, tone shift, seed), and one per-pixel function then
 * colours any world position of that look. Full grounds are cut from a repeating pattern into 32
 * by 32 tiles, while border pieces reuse the same pixel function behind a wavy mask and leave the
 * rest transparent. No state is kept between calls: the same look, position, period and frame give
 * the same colour, which is what makes neighbouring tiles join.
 */
#include "ground_art.hpp"

#include <algorithm>
#include <numbers>
#include <cmath>
#include <functional>

#include "art_noise.hpp"
#include "catalogue_ids.hpp"
#include "palette.hpp"
#include "forge_ids.hpp"

namespace quelmar::forge {

namespace {


// Selects the branch in ground_pixel. WATER, SHALLOW, LAVA, ICE and ROAD never come out of
// look_of; add_all builds those looks by hand.
enum class Kind { GRASS, DIRT, MUD, SAND, SANDSTONE, SNOW, ICE_BRICK, ASH, BASALT, ABYSS, PLANKS, COBBLE,
                  FLAGSTONE, CAVE, GROTTO, SANCTUARY, CRYPT, SEWER, MARBLE, WATER, SHALLOW, LAVA, ICE, ROAD };

// Everything ground_pixel needs to know about a material. The seed drives the noise, so two looks
// that differ in seed alone share colours but not their pattern.
struct GroundLook {
    Kind kind;
    Ramp ramp;
    int shift;  // tone offset: -1 darker, +1 lighter
    std::uint32_t seed;
};

// Grass, mud, sand, snow, ash, wood and stone follow the footstep families; the dungeon floors
// get looks of their own.
GroundLook look_of(int id) {
    // The seed depends on the id alone, so a ground looks the same on each run. Id 126 gives 126 *
    // 31 + 7 = 3913, and the coast pieces in add_all repeat that sum to match this sand.
    const auto seed = static_cast<std::uint32_t>(id * 31 + 7);
    switch (id) {
        case 116: return {Kind::MUD, Ramp::DIRT, -1, seed};
        case 126: case 127: case 128: case 133: return {Kind::SAND, Ramp::SAND, id == 133 ? -1 : 0, seed};
        case 151: return {Kind::SANDSTONE, Ramp::SAND, 0, seed};
        case 145: case 175: case 201: case 202: return {Kind::SNOW, Ramp::SNOW, id == 202 ? -1 : 0, seed};
        case 200: return {Kind::ICE_BRICK, Ramp::CRYSTAL, 0, seed};
        case 144: return {Kind::ASH, Ramp::ASH, 0, seed};
        case 162: return {Kind::BASALT, Ramp::ASH, -1, seed};
        case 143: return {Kind::ABYSS, Ramp::PURPLE, -1, seed};
        case 166: return {Kind::PLANKS, Ramp::SAND, -1, seed};
        case 167: return {Kind::PLANKS, Ramp::WOOD, 0, seed};
        case 168: return {Kind::PLANKS, Ramp::LEATHER, 0, seed};
        case 173: return {Kind::PLANKS, Ramp::WOOD, -1, seed};
        case 136: return {Kind::CAVE, Ramp::DIRT, 0, seed};
        case 160: return {Kind::GROTTO, Ramp::STONE, -1, seed};
        case 161: return {Kind::SANCTUARY, Ramp::PURPLE, -1, seed};
        case 165: return {Kind::CRYPT, Ramp::STONE, -1, seed};
        case 174: return {Kind::SEWER, Ramp::STONE, -1, seed};
        case 134: return {Kind::COBBLE, Ramp::STONE, 0, seed};
        default: break;
    }
    // The range tests run after the switch, so an id with its own case never arrives here: 116
    // lies in this range but is already mud.
    if (id >= 101 && id <= 125) {
        // Meadow, forest, plains and swamp greens.
        const Ramp ramp = (id >= 107 && id <= 110) || id >= 123 ? Ramp::LEAF : Ramp::GRASS;
        // Every third id is one tone darker: 102 divides by 3 and gets -1, while 101 stays at 0.
        return {Kind::GRASS, ramp, id % 3 == 0 ? -1 : 0, seed};
    }
    if (id >= 191 && id <= 199) {
        return {Kind::PLANKS, id % 2 == 0 ? Ramp::WOOD : Ramp::LEATHER, (id % 3) - 1, seed};
    }
    // Stone floors without a case of their own. Id 146 has 146 % 4 = 2, so it is marble on the
    // BONE ramp, and 146 % 3 = 2 makes it one tone lighter. Remainders 0 and 3 both give
    // flagstone.
    if (id >= 146 && id <= 176) {
        const int v = id % 4;
        return {v == 0 ? Kind::FLAGSTONE : v == 1 ? Kind::COBBLE : v == 2 ? Kind::MARBLE : Kind::FLAGSTONE,
                v == 2 ? Ramp::BONE : Ramp::STONE, (id % 3) - 1, seed};
    }
    return {Kind::DIRT, Ramp::DIRT, (id % 3) - 1, seed};  // 129..142 and the rest: earth
}

Rgba8 tone(Ramp ramp, int t) { return Palette::colour(ramp, t); }

// One pixel of a ground at world pixel (x, y) of a pattern repeating every `period` pixels.
Rgba8 ground_pixel(const GroundLook& g, int x, int y, int period, int frame) {
    const int b = 2 + g.shift;  // base tone, kept low in contrast
    // Both noises must repeat with the period, or the last tile would not meet the first. fbm is
    // given the period, while unit takes plain coordinates and so needs them wrapped beforehand. n
    // varies in patches; fine differs from pixel to pixel and places single specks.
    const double n = ArtNoise::fbm(x, y, 8, period, g.seed);
    const double fine = ArtNoise::unit(ArtNoise::wrap(x, period), ArtNoise::wrap(y, period), g.seed + 3);
    // Turns noise into three neighbouring tones. With b = 2, a value of 0.8 gives tone 3, 0.5
    // gives 2 and 0.1 gives 1.
    auto pick = [&](Ramp r, double v) { return tone(r, b + (v > 0.7 ? 1 : v < 0.3 ? -1 : 0)); };
    switch (g.kind) {
        case Kind::GRASS: {
            Rgba8 c = pick(g.ramp, n);
            // Blades: short vertical strokes, lighter on top.
            const int cx = ArtNoise::wrap(x, period), cy = ArtNoise::wrap(y, period);
            // Dividing cy by 3 gives three rows of a column the same random value, so a hit
            // colours a stroke three pixels high instead of a dot.
            if (ArtNoise::unit(cx, cy / 3, g.seed + 11) > 0.88) {
                c = tone(g.ramp, b + 1);
            } else if (fine > 0.96) {
                c = tone(g.ramp, b - 1);
            }
            return c;
        }
        case Kind::DIRT:
        case Kind::CAVE: {
            Rgba8 c = pick(g.ramp, n);
            if (fine > 0.95) c = tone(Ramp::STONE, 2);
            if (g.kind == Kind::CAVE && fine < 0.04) c = tone(g.ramp, 0);
            return c;
        }
        case Kind::MUD: {
            Rgba8 c = pick(g.ramp, n);
            // Low noise marks the puddles, replacing the tone from pick. The next test repeats n <
            // 0.3 so that bright specks stay inside them.
            if (n < 0.3) c = Palette::mix(tone(Ramp::DIRT, 1), tone(Ramp::WATER, 1), 0.25);
            if (n < 0.3 && fine > 0.9) c = tone(Ramp::DIRT, 3);
            return c;
        }
        case Kind::SAND: {
            Rgba8 c = pick(g.ramp, n);
            // The x term has a wavelength of 8 pixels, which divides the 32 pixel tile, and the y
            // term makes two whole turns per period, so the ripples meet at the seams. The value
            // noise bends them sideways.
            const double ripple = std::sin((x + ArtNoise::value(x, y, 16, period, g.seed) * 10) * 2 * std::numbers::pi / 8 +
                                           y * 2 * std::numbers::pi / period * 2);
            if (ripple > 0.85) c = tone(g.ramp, b + 1);
            if (fine > 0.97) c = tone(g.ramp, b - 1);
            return c;
        }
        case Kind::SNOW: {
            Rgba8 c = tone(g.ramp, b + 1 + (n > 0.62 ? 1 : 0) - (n < 0.3 ? 1 : 0));
            if (fine > 0.96) c = tone(g.ramp, 4);
            return c;
        }
        case Kind::ICE:
        case Kind::ICE_BRICK: {
            Rgba8 c = tone(g.ramp, 3 + (n > 0.6));
            if (g.kind == Kind::ICE_BRICK) {
                // Bricks are 16 pixels square and every second course is moved by 8. At y = 5 the
                // upright joints fall on x = 0 and 16; at y = 20 they fall on x = 8 and 24.
                const int by = ArtNoise::wrap(y, 16), bx = ArtNoise::wrap(x + (ArtNoise::wrap(y, 32) >= 16 ? 8 : 0), 16);
                if (by == 0 || bx == 0) c = tone(g.ramp, 2);
            } else if (std::abs(ArtNoise::wrap(x - y, 23) - 11) == 0 && n > 0.4) {
                c = tone(Ramp::SNOW, 4);
            }
            return c;
        }
        case Kind::ASH:
        case Kind::BASALT:
        case Kind::ABYSS: {
            Rgba8 c = pick(g.ramp, n);
            // Noise close to its middle value traces thin winding lines, since the band from 0.47
            // to 0.53 is crossed quickly. Basalt and abyss use them as cracks.
            const double crack = std::abs(ArtNoise::value(x, y, 16, period, g.seed + 5) - 0.5);
            if (g.kind != Kind::ASH && crack < 0.03) {
                // Basalt cracks switch between lava tones 2 and 3 with the frame, which is why
                // add_all asks for two frames of basalt.
                c = g.kind == Kind::BASALT ? tone(Ramp::LAVA, 2 + (frame % 2)) : tone(Ramp::RED, 2);
            } else if (g.kind == Kind::ASH && fine > 0.94) {
                c = tone(Ramp::ASH, 4);
            }
            return c;
        }
        case Kind::PLANKS: {
            const int row = ArtNoise::wrap(y, period) / 8;
            // Moves the board ends from row to row so that they don't line up. With seed % 7 = 4,
            // rows 0 to 3 have their seams at 4, 17, 30 and 11.
            const int seam = (row * 13 + static_cast<int>(g.seed % 7)) % 32;
            const int ly = ArtNoise::wrap(y, 8);
            Rgba8 c = tone(g.ramp, b + (row % 2 == 0 ? 0 : 1) - (ly == 7 ? 2 : 0));
            if (ArtNoise::wrap(x, 32) == seam && ly != 7) c = tone(g.ramp, b - 2);
            if (ArtNoise::unit(ArtNoise::wrap(x, period) / 4, row, g.seed) > 0.8 && ly == 3) c = tone(g.ramp, b - 1);
            return c;
        }
        case Kind::COBBLE:
        case Kind::ROAD: {
            // Rounded stones in a loose grid with dark joints.
            const int cell = 8;
            const int gx = ArtNoise::wrap(x, period) / cell, gy = ArtNoise::wrap(y, period) / cell;
            // Offsets from the cell centre run from -3.5 to 3.5. The corner pixel lies 4.95 away
            // and becomes joint, while (3.5, 1.5) lies 3.81 away and is still stone, so three
            // pixels are cut from each corner.
            const double ox = (ArtNoise::wrap(x, period) % cell) - 3.5, oy = (ArtNoise::wrap(y, period) % cell) - 3.5;
            const double r = std::hypot(ox, oy);
            const double lift = ArtNoise::unit(gx, gy, g.seed);
            if (r > 3.9) return tone(g.ramp, b - 1);
            return tone(g.ramp, b + (ox + oy < -2 ? 1 : 0) + (lift > 0.7 ? 1 : 0) - (ox + oy > 3 ? 1 : 0));
        }
        case Kind::FLAGSTONE:
        case Kind::SANDSTONE:
        case Kind::CRYPT:
        case Kind::SANCTUARY:
        case Kind::SEWER:
        case Kind::MARBLE: {
            const int size = g.kind == Kind::SEWER ? 8 : 16;
            const int wy = ArtNoise::wrap(y, period);
            const int row = wy / size;
            // Odd rows are moved by half a slab. The wrap comes after the move, so a slab split by
            // the pattern's edge gets the same index, and thus the same tone, on both sides.
            const int wx = ArtNoise::wrap(x + (row % 2) * (size / 2), period);
            const int lx = wx % size, ly = wy % size;
            const double lift = ArtNoise::unit(wx / size, row, g.seed);
            Rgba8 c = tone(g.ramp, b + (lift > 0.6 ? 1 : 0) - (lift < 0.2 ? 1 : 0));
            if (g.kind == Kind::MARBLE && std::abs(ArtNoise::value(x, y, 8, period, g.seed + 9) - 0.5) < 0.04) {
                c = tone(Ramp::STONE, 3);
            }
            // Order matters here: joints cover the marble veins, and the light edge on the next
            // line covers the joint where the two cross. Moss, bone specks and the centre mark go
            // on last.
            if (lx == 0 || ly == 0) c = tone(g.ramp, b - 1);
            if (lx == size - 1 || ly == size - 1) c = tone(g.ramp, std::min(b + 1, 4));
            if (g.kind == Kind::SEWER && n < 0.28) c = Palette::mix(c, tone(Ramp::GREEN, 1), 0.45);
            if (g.kind == Kind::CRYPT && fine > 0.97) c = tone(Ramp::BONE, 2);
            if (g.kind == Kind::SANCTUARY && lx == size / 2 && ly == size / 2) c = tone(Ramp::PURPLE, 4);
            return c;
        }
        case Kind::GROTTO: {
            Rgba8 c = pick(g.ramp, n);
            if (n < 0.33) c = Palette::mix(c, tone(Ramp::WATER, 2), 0.5);
            if (fine > 0.96) c = tone(Ramp::CRYSTAL, 2);
            return c;
        }
        case Kind::WATER:
        case Kind::SHALLOW: {
            // A quarter turn per frame, so the wave is back at its start after four frames. The
            // callers that animate water and lava pass exactly four.
            const double phase = frame * 2 * std::numbers::pi / 4;
            // Whole numbers of waves per period, two across and three down, keep the pattern
            // seamless.
            const double w = std::sin(x * 2 * std::numbers::pi / period * 2 + ArtNoise::value(x, y, 16, period, g.seed) * 6 + phase) *
                             std::sin(y * 2 * std::numbers::pi / period * 3 - phase);
            const int base = g.kind == Kind::SHALLOW ? 3 : 2;
            Rgba8 c = tone(Ramp::WATER, base - (n < 0.35 ? 1 : 0));
            if (w > 0.75) c = tone(Ramp::WATER, base + 1);
            if (w > 0.93) c = tone(Ramp::WATER, 4);
            if (g.kind == Kind::SHALLOW && n > 0.7) c = Palette::mix(c, tone(Ramp::SAND, 2), 0.35);
            return c;
        }
        case Kind::LAVA: {
            const double phase = frame * 2 * std::numbers::pi / 4;
            // The sampling point moves on a circle two pixels in radius, so the lava churns in
            // place and the loop closes after four frames.
            const double v = ArtNoise::fbm(x + std::sin(phase) * 2, y + std::cos(phase) * 2, 16, period, g.seed);
            const double glow = 0.5 + 0.5 * std::sin(v * 9 + phase);
            if (v < 0.36) return tone(Ramp::ASH, 1 + (glow > 0.7));  // cooled crust
            // The glow lies between 0 and 1, so the tone runs from 1 to 4: 0.5 gives 1 + 1 = 2,
            // and 1.0 gives 1 + 3 = 4.
            return tone(Ramp::LAVA, 1 + static_cast<int>(glow * 3.2));
        }
    }
    return {};
}

// Tile (px, py) is a window on the larger pattern. Passing world pixels instead of local ones lets
// drawing run on across tile borders.
Image ground_tile(const GroundLook& g, int px, int py, int period, int frame) {
    Image tile(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            tile.set_pixel(x, y, ground_pixel(g, px * 32 + x, py * 32 + y, period, frame));
        }
    }
    return tile;
}

// Sprites are stored by frame, then row, then column, so a sprite's index is (f * patterns + y) *
// patterns + x. Two patterns and four frames make 16 sprites. Both counts must be at least 1,
// because the minimap colour is taken from the first sprite.
void add_ground(SpritePack& pack, int id, const GroundLook& g, int patterns, int frames, ThingEntry e,
                const std::string& label) {
    const int period = 32 * patterns;
    std::vector<Image> sprites;
    for (int f = 0; f < frames; ++f) {
        for (int y = 0; y < patterns; ++y) {
            for (int x = 0; x < patterns; ++x) {
                sprites.push_back(ground_tile(g, x, y, period, f));
            }
        }
    }
    e.ground = true;
    e.px = patterns;
    e.py = patterns;
    e.frames = frames;
    e.minimap = cube_index(mean_colour(sprites.front()));
    pack.add_item(id, e, sprites, label);
}

// How much of the upper material covers (x, y) for an edge piece: sides 1 N, 2 E, 4 S, 8 W as the
// covered sides; `corner` names an outer corner (one quadrant) instead.
bool covered(int x, int y, int sides, int corner, std::uint32_t seed) {
    const double wave = 2.5 * std::sin((x + y) * 0.55 + seed % 5) + 1.5 * ArtNoise::unit(x / 3, y / 3, seed);
    const double reach = 8.0 + wave;
    auto near_side = [&](int side) {
        switch (side) {
            case 1: return y < reach;
            case 2: return 31 - x < reach;
            case 4: return 31 - y < reach;
            default: return x < reach;
        }
    };
    if (corner != 0) {
        // Picks the corner the quadrant is centred on: 3 is north-east, 1 north-west, 2
        // south-east. South-west would be 0, which already means no corner, so add_edges draws
        // that piece itself.
        const double cx = (corner & 2) ? 32 : 0, cy = (corner & 1) ? 0 : 32;
        return std::hypot(x + 0.5 - cx, y + 0.5 - cy) < reach + 5;
    }
    // Sides are joined, so 1 | 2 fills an L along the north and east edges.
    for (const int side : {1, 2, 4, 8}) {
        if ((sides & side) && near_side(side)) {
            return true;
        }
    }
    return false;
}

void add_edges(SpritePack& pack, int first_id, const GroundLook& upper, Rgba8 rim, const char* label) {
    // Order: N, E, S, W; outer corners NE, NW, SE, SW; inner corners NE, NW, SE, SW.
    struct Piece {
        int sides;
        int corner;  // bit 1: north, bit 2: east
    };
    // The position in this list is added to first_id, so the order is part of the id layout. The
    // value 4 is a marker for south-west, not a pair of direction bits.
    const Piece pieces[] = {{1, 0}, {2, 0}, {4, 0}, {8, 0}, {0, 3}, {0, 1}, {0, 2}, {0, 0 + 4},
                            {1 | 2, 0}, {1 | 8, 0}, {4 | 2, 0}, {4 | 8, 0}};
    for (int i = 0; i < 12; ++i) {
        Piece p = pieces[i];
        int corner = p.corner == 4 ? 0 : p.corner;
        const bool sw = p.corner == 4;
        Image tile(32, 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                bool in = false;
                if (p.sides != 0) {
                    in = covered(x, y, p.sides, 0, upper.seed);
                } else if (sw) {
                    in = std::hypot(x + 0.5, y + 0.5 - 32) < 13 + 2.5 * std::sin((x + y) * 0.55);
                } else {
                    in = covered(x, y, 0, corner, upper.seed);
                }
                if (in) {
                    // A period of 32 makes each border tile repeat on its own, as it has a single
                    // pattern.
                    tile.set_pixel(x, y, ground_pixel(upper, x, y, 32, 0));
                }
            }
        }
        // A rim of foam or shadow where the upper ground ends.
        Image out = tile;
        // Neighbours are read from tile while the rim is written to out. Reading and writing one
        // image would let fresh rim pixels count as ground and spread the rim further.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (tile.get_pixel(x, y).a != 0) {
                    continue;
                }
                const bool edge = tile.get_pixel(x - 1, y).a || tile.get_pixel(x + 1, y).a ||
                                  tile.get_pixel(x, y - 1).a || tile.get_pixel(x, y + 1).a;
                if (edge && x > 0 && y > 0 && x < 31 && y < 31) {
                    out.set_pixel(x, y, rim);
                }
            }
        }
        ThingEntry e;
        e.border = true;
        pack.add_item(first_id + i, e, {out}, label);
    }
}

}  // namespace

void GroundArt::add_all(SpritePack& pack) {
    for (const int id : CatalogueIds::grounds()) {
        if (CatalogueIds::is_roof_id(id)) {
            continue;  // 183 and 190 lie in the roof range and are drawn as roofs
        }
        const GroundLook g = look_of(id);
        // Id 106 gets a 4 by 4 pattern, 16 tiles repeating every 128 pixels; the other grounds
        // repeat every 64.
        add_ground(pack, id, g, id == 106 ? 4 : 2, g.kind == Kind::BASALT ? 2 : 1, ThingEntry{}, "ground");
    }
    using namespace forge_ids;
    ThingEntry water;
    water.block = true;
    water.blockmis = false;
    add_ground(pack, WATER, {Kind::WATER, Ramp::WATER, 0, 901}, 2, 4, water, "water");
    add_ground(pack, SHALLOW_WATER, {Kind::SHALLOW, Ramp::WATER, 0, 902}, 2, 4, ThingEntry{}, "shallow water");
    ThingEntry lava;
    lava.block = true;
    lava.has_light = true;
    lava.light_intensity = 3;
    lava.light_color = 36 * 5 + 6 * 2;
    add_ground(pack, LAVA, {Kind::LAVA, Ramp::LAVA, 0, 903}, 2, 4, lava, "lava");
    add_ground(pack, ICE, {Kind::ICE, Ramp::CRYSTAL, 0, 904}, 2, 1, ThingEntry{}, "ice");
    add_ground(pack, ROAD, {Kind::ROAD, Ramp::STONE, 1, 905}, 2, 1, ThingEntry{}, "road");
    add_ground(pack, DIRT_PATH, {Kind::DIRT, Ramp::DIRT, 1, 906}, 2, 1, ThingEntry{}, "path");
    // Bridges: planks over water with dark gaps at the sides.
    for (const int id : {BRIDGE_WE, BRIDGE_NS}) {
        Image tile(32, 32);
        const GroundLook wood{Kind::PLANKS, Ramp::WOOD, 0, 907};
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const int along = id == BRIDGE_WE ? y : x;
                const int across = id == BRIDGE_WE ? x : y;
                // Board rows follow the second coordinate, so swapping x and y for the west-east
                // bridge turns the boards upright, across the way.
                Rgba8 c = id == BRIDGE_WE ? ground_pixel(wood, y, x, 32, 0) : ground_pixel(wood, x, y, 32, 0);
                // Uses the seed and the 64 pixel period of the WATER ground, so the strips show
                // the same water, held at frame 0. They cover 0 to 2 and 29 to 31.
                if (along < 3 || along > 28) c = ground_pixel({Kind::WATER, Ramp::WATER, 0, 901}, x, y, 64, 0);
                if (along == 3 || along == 28) c = tone(Ramp::WOOD, 0);
                if ((along == 4 || along == 27) && across % 8 == 0) c = tone(Ramp::IRON, 2);
                tile.set_pixel(x, y, c);
            }
        }
        ThingEntry e;
        e.ground = true;
        // A plain wood tone instead of the tile's mean, which the water strips would tint.
        e.minimap = cube_index(tone(Ramp::WOOD, 2));
        pack.add_item(id, e, {tile}, "bridge");
    }
    add_edges(pack, COAST_N, {Kind::SAND, Ramp::SAND, 0, 126 * 31 + 7}, tone(Ramp::WATER, 4), "coast");
    add_edges(pack, GRASS_EDGE_N, look_of(101), tone(Ramp::GRASS, 0), "grass edge");
}

}  // namespace quelmar::forge
