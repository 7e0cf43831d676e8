#include "building_art.hpp"

#include <cmath>
#include <numbers>
#include <string>

#include "art_noise.hpp"
#include "catalogue_ids.hpp"
#include "palette.hpp"

namespace quelmar::forge {

namespace {

// Wall pieces are 32 x 56: the tile is the lower 32 rows; a wall stands on the tile's south
// edge (west-east walls) or east edge (north-south walls), 24 pixels high, 8 thick, so that
// pieces of neighbouring tiles join into one wall. Its top edge is lit; its face shows the
// style's material.
constexpr int W = 32;
constexpr int H = 56;
constexpr int FACE_TOP = 32;  // first row of the front face
constexpr int CAP = 24;       // first row of a west-east wall's top

enum class Pattern { BRICK, ROUND, PLANK, PLASTER, TIMBER, DARK };

struct Style {
    const char* name;
    int v, h, p, c, vw, hw;
    Ramp face;
    Ramp top;
    Pattern pattern;
    Ramp trim;  // timber frames and the plinth
};

const Style STYLES[] = {
    {"stone", 534, 535, 536, 537, 539, 541, Ramp::STONE, Ramp::STONE, Pattern::BRICK, Ramp::STONE},
    {"stone_round", 542, 543, 544, 545, 550, 551, Ramp::STONE, Ramp::STONE, Pattern::ROUND, Ramp::STONE},
    {"wood", 603, 604, 605, 606, 611, 613, Ramp::WOOD, Ramp::WOOD, Pattern::PLANK, Ramp::LEATHER},
    {"sand", 552, 553, 554, 555, 556, 557, Ramp::SAND, Ramp::SAND, Pattern::BRICK, Ramp::SAND},
    {"dark", 576, 577, 576, 578, 576, 577, Ramp::BLACK_IRON, Ramp::PURPLE, Pattern::DARK, Ramp::BLACK_IRON},
    {"cream", 778, 779, 780, 781, 782, 784, Ramp::BONE, Ramp::STONE, Pattern::PLASTER, Ramp::STONE},
    {"cream_wood", 786, 787, 788, 789, 790, 792, Ramp::BONE, Ramp::WOOD, Pattern::TIMBER, Ramp::WOOD},
    {"pink", 794, 795, 796, 797, 801, 802, Ramp::ROSE, Ramp::STONE, Pattern::PLASTER, Ramp::STONE},
    {"white", 806, 807, 808, 809, 810, 811, Ramp::SNOW, Ramp::STONE, Pattern::PLASTER, Ramp::STONE},
    {"clay", 812, 813, 814, 815, 812, 813, Ramp::ORANGE, Ramp::DIRT, Pattern::PLASTER, Ramp::DIRT},
    {"timber", 816, 817, 818, 819, 820, 821, Ramp::PAPER, Ramp::HAIR, Pattern::TIMBER, Ramp::HAIR},
};

Rgba8 tone(Ramp r, int t) { return Palette::colour(r, t); }

// The face's colour at a face pixel (x from the tile's left, y from the face's top).
Rgba8 face_pixel(const Style& s, int x, int y, std::uint32_t seed) {
    const int base = s.face == Ramp::SNOW || s.face == Ramp::BONE || s.face == Ramp::PAPER ? 2 : 2;
    switch (s.pattern) {
        case Pattern::BRICK: {
            const int row = y / 6;
            const int lx = (x + (row % 2) * 5) % 10;
            if (y % 6 == 5 || lx == 0) return tone(s.face, base - 1);
            return tone(s.face, base + (ArtNoise::unit((x + (row % 2) * 5) / 10, row, seed) > 0.6 ? 1 : 0) -
                                    (y % 6 == 4 ? 1 : 0));
        }
        case Pattern::ROUND: {
            const int row = y / 7;
            const int cx = ((x + (row % 2) * 4) / 8) * 8 + 4 - (row % 2) * 4;
            const double d = std::hypot(x + 0.5 - cx, (y % 7) + 0.5 - 3.5);
            if (d > 3.9) return tone(s.face, base - 1);
            return tone(s.face, base + ((x - cx) + (y % 7 - 3) < -1 ? 1 : 0));
        }
        case Pattern::PLANK: {
            const int lx = x % 6;
            if (lx == 5) return tone(s.face, base - 1);
            return tone(s.face, base + (lx == 0 ? 1 : 0) - (ArtNoise::unit(x / 6, y / 3, seed) > 0.85 ? 1 : 0));
        }
        case Pattern::PLASTER: {
            const double n = ArtNoise::unit(x / 2, y / 2, seed);
            return tone(s.face, base + 1 - (n > 0.9 ? 1 : 0));
        }
        case Pattern::TIMBER: {
            if (x % 16 <= 1 || y == 0 || y == 11 || y == 12) return tone(s.trim, 2 - (x % 16 == 1));
            if ((x % 16) - 2 == y - 13 || (x % 16) - 2 == y - 1) return tone(s.trim, 1);
            return tone(s.face, 3);
        }
        case Pattern::DARK: {
            const int row = y / 8;
            const int lx = (x + (row % 2) * 8) % 16;
            if (y % 8 == 7 || lx == 0) return tone(Ramp::BLACK_IRON, 0);
            return tone(Ramp::BLACK_IRON, 2 + (ArtNoise::unit(lx, row, seed) > 0.8 ? 1 : 0));
        }
    }
    return {};
}

class WallCanvas {
public:
    explicit WallCanvas(const Style& s) : _style(s), _image(W, H), _seed(static_cast<std::uint32_t>(s.h * 13)) {}

    // A stretch of face with its top edge above it; x0..x1 in tile pixels, face rows y0..y1.
    void face(int x0, int x1, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                Rgba8 c = face_pixel(_style, x, y - FACE_TOP, _seed);
                if (y >= H - 3) c = tone(_style.trim, 1);  // plinth
                if (x == x0 && x0 > 0) c = tone(_style.face, 1);
                _image.set_pixel(x, y, c);
            }
        }
    }
    void cap(int x0, int x1, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                Rgba8 c = tone(_style.top, 3);
                if (y == y0 || x == x0) c = tone(_style.top, 4);
                if (y == y1) c = tone(_style.top, 2);
                _image.set_pixel(x, y, c);
            }
        }
    }
    void window_in_face(int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                const bool frame = x == x0 || x == x0 + w - 1 || y == y0 || y == y0 + h - 1 || x == x0 + w / 2;
                Rgba8 glass = Palette::mix(tone(Ramp::WATER, 3), tone(Ramp::SNOW, 3), (x - x0 + y0 - y + h) / (2.0 * h));
                _image.set_pixel(x, y, frame ? tone(Ramp::WOOD, 1) : glass);
            }
        }
        for (int x = x0 - 1; x <= x0 + w; ++x) {
            _image.set_pixel(x, y0 + h, tone(_style.trim, 3));  // the sill
        }
    }
    void door_in_face(int x0, int y0, int w, Ramp leaf, bool open) {
        for (int y = y0; y < H; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                const bool jamb = x == x0 || x == x0 + w - 1 || y == y0;
                Rgba8 c;
                if (jamb) {
                    c = tone(_style.trim, 1);
                } else if (open) {
                    c = Palette::mix(tone(Ramp::BLACK_IRON, 0), tone(Ramp::WOOD, 1), (y - y0) / 40.0);
                } else {
                    c = tone(leaf, (x - x0) % 4 == 0 ? 1 : 2);
                    if (x == x0 + w - 3 && y == y0 + 12) c = tone(Ramp::GOLD, 4);
                    if (y == y0 + 5 || y == H - 5) c = tone(Ramp::IRON, 2);
                }
                _image.set_pixel(x, y, c);
            }
        }
    }
    void arch(int x0, int y0, int w) {
        for (int x = x0; x < x0 + w; ++x) {
            const double t = (x - x0 + 0.5) / w;
            const int lift = static_cast<int>(std::sin(t * std::numbers::pi) * 4);
            for (int y = y0 - lift; y < y0; ++y) {
                _image.set_pixel(x, y, tone(Ramp::BLACK_IRON, 0));
            }
        }
    }
    void outline() {
        Image out = _image;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (_image.get_pixel(x, y).a != 0) continue;
                if (_image.get_pixel(x + 1, y).a || _image.get_pixel(x - 1, y).a || _image.get_pixel(x, y + 1).a ||
                    _image.get_pixel(x, y - 1).a) {
                    out.set_pixel(x, y, tone(_style.face, 0));
                }
            }
        }
        _image = out;
    }
    Image& image() { return _image; }

private:
    const Style& _style;
    Image _image;
    std::uint32_t _seed;
};

// North-south wall: the top runs the tile's whole length at its east edge.
void ns_wall(WallCanvas& c) {
    c.cap(24, 31, 0, 31);
    c.face(24, 31, FACE_TOP, H - 1);
}
void we_wall(WallCanvas& c) {
    c.cap(0, 31, CAP, FACE_TOP - 1);
    c.face(0, 31, FACE_TOP, H - 1);
}

Image piece(const Style& s, char kind) {
    WallCanvas c(s);
    switch (kind) {
        case 'v': ns_wall(c); break;
        case 'h': we_wall(c); break;
        case 'p':
            c.cap(24, 31, CAP, FACE_TOP - 1);
            c.face(24, 31, FACE_TOP, H - 1);
            break;
        case 'c':
            ns_wall(c);
            we_wall(c);
            c.cap(24, 31, 0, 31);
            break;
        case 'V':  // north-south wall with a window: the glazing shows in its top
            ns_wall(c);
            for (int y = 6; y < 26; ++y) {
                for (int x = 26; x < 30; ++x) {
                    c.image().set_pixel(x, y, y == 6 || y == 25 ? tone(Ramp::WOOD, 1) : tone(Ramp::WATER, 3 + (y < 12)));
                }
            }
            break;
        case 'H':
            we_wall(c);
            c.window_in_face(9, FACE_TOP + 4, 14, 12);
            break;
        default: break;
    }
    c.outline();
    return c.image();
}

Image door(const Style& s, int kind) {
    // kind 0: a door in a west-east wall; 1: in a north-south wall; 2: an open arch; 3: a curtain.
    WallCanvas c(s);
    if (kind == 1) {
        ns_wall(c);
        // The wall's top is broken by the door, whose leaf stands open against the jamb.
        for (int y = 6; y < 30; ++y) {
            for (int x = 24; x < 32; ++x) {
                c.image().set_pixel(x, y, x == 24 || x == 31 ? tone(s.trim, 1) : tone(Ramp::BLACK_IRON, 1));
            }
        }
        for (int y = 8; y < 30; ++y) {
            c.image().set_pixel(22, y, tone(Ramp::WOOD, 2));
            c.image().set_pixel(23, y, tone(Ramp::WOOD, 1));
        }
    } else {
        we_wall(c);
        const Ramp leaf = s.pattern == Pattern::PLANK || s.pattern == Pattern::TIMBER ? Ramp::LEATHER : Ramp::WOOD;
        c.door_in_face(9, FACE_TOP + 2, 14, kind == 3 ? Ramp::RED : leaf, kind == 2);
        if (kind == 2 || s.face == Ramp::SAND) {
            c.arch(10, FACE_TOP + 2, 12);
        }
    }
    c.outline();
    return c.image();
}

// The puzzle vault's sealed door: a stone wall whose arched doorway is shut by an iron-bound
// double leaf with a violet rune across its seam. It blocks until the puzzle takes it away, so
// it must not pass for the stone wall's own door, which people walk through: no handle, heavy
// bands and the seal's glow instead.
Image vault_door() {
    const Style& s = STYLES[0];
    WallCanvas c(s);
    we_wall(c);
    Image& im = c.image();
    constexpr int X0 = 7;  // the doorway's stone frame, both jambs included
    constexpr int X1 = 24;
    constexpr int TOP = FACE_TOP + 6;  // where the straight jambs end and the arch begins
    constexpr int SEAM = 15;           // the leaves meet between this column and the next
    const int bands[] = {TOP + 2, H - 7};
    for (int y = FACE_TOP + 1; y < H; ++y) {
        for (int x = X0; x <= X1; ++x) {
            const double t = (x - X0 + 0.5) / (X1 - X0 + 1);
            const int head = TOP - static_cast<int>(std::sin(t * std::numbers::pi) * 5);
            if (y < head) {
                continue;
            }
            Rgba8 col;
            if (x <= X0 + 1 || x >= X1 - 1 || y < head + 2) {
                // Dressed stone, lit from the top left.
                col = tone(Ramp::STONE, x <= X0 + 1 || (y < head + 2 && x < SEAM) ? 4 : x >= X1 - 1 ? 1 : 3);
                if (x == X0 + 1 || x == X1 - 1 || y == head + 1) col = tone(Ramp::STONE, 1);
            } else if (y >= H - 2) {
                col = tone(Ramp::STONE, 1);  // the threshold
            } else {
                const int lx = x - X0 - 2;
                col = tone(Ramp::WOOD, lx % 3 == 0 ? 1 : lx % 3 == 1 ? 3 : 2);
                if (x == SEAM) col = tone(Ramp::WOOD, 0);
                if (x == SEAM + 1) col = tone(Ramp::WOOD, 3);
                for (const int b : bands) {
                    if (y == b) col = tone(Ramp::IRON, 3);
                    if (y == b + 1) col = tone(Ramp::IRON, (x - X0) % 3 == 0 ? 4 : 1);  // rivets
                }
            }
            im.set_pixel(x, y, col);
        }
    }
    // The rune: a violet diamond over the seam with a crystal eye, as on the stone seals.
    const int cx = SEAM;
    const int cy = (bands[0] + bands[1]) / 2 + 1;
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 5; ++dx) {
            const int d = std::abs(dy) + std::abs(2 * dx - 1) / 2;
            if (d == 3) im.set_pixel(cx + dx, cy + dy, tone(Ramp::PURPLE, dy < 0 ? 4 : 3));
            if (d < 3) im.blend_pixel(cx + dx, cy + dy, Palette::with_alpha(tone(Ramp::PURPLE, 2), 150));
            if (d == 4) im.blend_pixel(cx + dx, cy + dy, Palette::with_alpha(tone(Ramp::PURPLE, 4), 70));
        }
    }
    im.set_pixel(cx, cy, tone(Ramp::CRYSTAL, 4));
    im.set_pixel(cx + 1, cy, tone(Ramp::CRYSTAL, 3));
    c.outline();
    return c.image();
}

// Roof tiles: clay, slate, shingles, thatch, copper and the tower's dark slate.
Image roof_tile(int id) {
    struct RoofLook {
        Ramp ramp;
        int kind;  // 0 scalloped tiles, 1 slate rows, 2 shingles, 3 thatch
    };
    RoofLook look{Ramp::RED, 0};
    if (id == 177) {
        look = {Ramp::BLACK_IRON, 1};
    } else {
        static const RoofLook LOOKS[] = {{Ramp::RED, 0}, {Ramp::STONE, 1}, {Ramp::WOOD, 2}, {Ramp::SAND, 3},
                                         {Ramp::ORANGE, 0}, {Ramp::ASH, 1}, {Ramp::DIRT, 0}, {Ramp::LEATHER, 2}};
        look = LOOKS[static_cast<std::size_t>(id) % 8];
    }
    Image tile(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            int t = 2;
            switch (look.kind) {
                case 0: {
                    const int row = y / 6;
                    const int lx = (x + (row % 2) * 4) % 8;
                    const double arc = std::abs(lx - 3.5);
                    t = (y % 6) > 4 - static_cast<int>(arc * 0.6) ? 1 : (y % 6 == 0 ? 3 : 2);
                    if (lx == 0) t = 1;
                    break;
                }
                case 1: {
                    const int row = y / 5;
                    const int lx = (x + (row % 2) * 5) % 10;
                    t = y % 5 == 4 ? 1 : lx == 0 ? 1 : y % 5 == 0 ? 3 : 2;
                    break;
                }
                case 2: {
                    const int row = y / 8;
                    const int lx = (x + (row % 2) * 3) % 6;
                    t = y % 8 == 7 ? 0 : lx == 0 ? 1 : (ArtNoise::unit((x + (row % 2) * 3) / 6, row, 5) > 0.6 ? 3 : 2);
                    break;
                }
                default: {
                    const double n = ArtNoise::unit(x, y / 2, 17);
                    t = y % 8 == 7 ? 1 : n > 0.75 ? 3 : n < 0.2 ? 1 : 2;
                    break;
                }
            }
            tile.set_pixel(x, y, tone(look.ramp, t));
        }
    }
    return tile;
}

}  // namespace

void BuildingArt::add_all(SpritePack& pack) {
    for (const Style& s : STYLES) {
        const std::pair<int, char> pieces[] = {{s.v, 'v'}, {s.h, 'h'}, {s.p, 'p'}, {s.c, 'c'}, {s.vw, 'V'}, {s.hw, 'H'}};
        for (const auto& [id, kind] : pieces) {
            if (pack.has_item(id)) {
                continue;  // "dark" and "clay" reuse their plain pieces
            }
            ThingEntry e;
            e.h = 2;
            e.block = true;
            e.blockmis = true;
            Image sprite = piece(s, kind);
            e.minimap = cube_index(mean_colour(sprite));
            pack.add_item(id, e, {sprite}, std::string("wall ") + s.name);
        }
    }
    // Doors by family, in the order the styles prefer them.
    struct DoorSet {
        const Style* style;
        int ids[4];
    };
    const DoorSet doors[] = {{&STYLES[0], {1016, 1015, 1017, 0}},
                             {&STYLES[2], {1056, 1055, 1057, 0}},
                             {&STYLES[3], {1074, 1073, 1075, 1072}}};
    for (const DoorSet& set : doors) {
        for (int k = 0; k < 4; ++k) {
            if (set.ids[k] == 0) {
                continue;
            }
            ThingEntry e;
            e.h = 2;
            Image sprite = door(*set.style, k);
            e.minimap = cube_index(tone(Ramp::WOOD, 1));
            pack.add_item(set.ids[k], e, {sprite}, "door");
        }
    }
    // The vault's closed door stops people and missiles until the puzzle removes it; opened,
    // the tile is plain floor, so it has no open picture.
    for (const int id : CatalogueIds::closed_doors()) {
        ThingEntry e;
        e.h = 2;
        e.block = true;
        e.blockmis = true;
        e.minimap = cube_index(tone(Ramp::WOOD, 1));
        pack.add_item(id, e, {vault_door()}, "vault door");
    }
    for (const int id : CatalogueIds::roofs()) {
        ThingEntry e;
        Image tile = roof_tile(id);
        e.minimap = cube_index(mean_colour(tile));
        pack.add_item(id, e, {tile}, "roof");
    }
}

}  // namespace quelmar::forge
