/*
 * Paints the outfit sprites in code and stores them in a SpritePack, then renders contact sheets
 * of the stored result. looks() pairs an id with a canvas size and a draw function; add_all() runs
 * that function on a fresh canvas for a frame, addon row and direction, and takes a picture and a
 * region mask from it. The canvas remembers which ramp painted a pixel, and both mask_of() and
 * recolour() depend on that, so mirroring for the west view has to come last. Ids tie looks(),
 * look_person() and hues_of() together: a new coloured figure needs an entry in the three of them.
 * write_preview() works from Things rather than from the canvases, so it shows what the outfit
 * builder makes of the stored sprites.
 */
#include "outfit_art.hpp"

#include <algorithm>
#include <numbers>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

#include "contact_sheet.hpp"
#include "engine/files.hpp"
#include "pixel_canvas.hpp"

namespace quelmar::forge {

namespace {

using P = PixelCanvas;
// The values double as the direction index of the sprite order in add_all() and as the index into
// "NESW" in write_preview(), so renumbering them would shuffle the views.
enum Dir { NORTH = 0, EAST = 1, SOUTH = 2, WEST = 3 };

// Flips left and right: in a 32 wide picture column 0 lands in column 31. The size stays the same,
// so the result can take the place of its source.
Image mirrored(const Image& in) {
    Image out(in.width(), in.height());
    for (int y = 0; y < in.height(); ++y) {
        for (int x = 0; x < in.width(); ++x) {
            out.set_pixel(in.width() - 1 - x, y, in.get_pixel(x, y));
        }
    }
    return out;
}

// The mask layer: the exact region colours where the figure is drawn in a region's greys.
Image mask_of(const P& c) {
    Image mask(c.width(), c.height());
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            // The ramp recorded by the canvas decides, not the visible colour, so a grey metal
            // pixel and a grey cloth pixel of the same shade are still told apart.
            switch (c.ramp_at(x, y)) {
                case Ramp::MASK_HEAD: mask.set_pixel(x, y, Rgba8{255, 255, 0, 255}); break;
                case Ramp::MASK_BODY: mask.set_pixel(x, y, Rgba8{255, 0, 0, 255}); break;
                case Ramp::MASK_LEGS: mask.set_pixel(x, y, Rgba8{0, 255, 0, 255}); break;
                case Ramp::MASK_FEET: mask.set_pixel(x, y, Rgba8{0, 0, 255, 255}); break;
                // Skin, metal, trim and the other plain ramps write nothing to the mask and so
                // belong to no region.
                default: break;
            }
        }
    }
    return mask;
}

// NPCs show these looks untinted, so the coloured regions carry each look's own hues instead of
// bare greys; every pixel keeps the luminance of the grey it replaces, which is all the game's
// colouring reads, so a coloured figure comes out exactly as from greys.
using Hues = std::array<Rgba8, 4>;

// The four entries are head, body, legs and feet, in the order of the MASK ramps, because
// recolour() indexes them by ramp. An id without a case gets four equal greys, which
// at_luminance() keeps grey.
Hues hues_of(int look) {
    auto h = [](int r, int g, int b) {
        return Rgba8{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
    };
    const Rgba8 brown = h(120, 80, 50), dark = h(70, 50, 40), hair = h(110, 70, 40);
    switch (look) {
        case 15: return {h(70, 60, 150), h(90, 60, 160), h(80, 55, 140), brown};
        case 16: return {hair, h(110, 120, 60), h(110, 80, 50), dark};
        case 17: return {h(190, 50, 40), h(220, 210, 180), h(60, 80, 150), brown};
        case 18: return {hair, h(80, 130, 60), h(130, 100, 60), brown};
        case 19: return {h(170, 80, 40), h(150, 150, 160), h(120, 90, 60), brown};
        case 20: return {h(220, 180, 90), h(200, 110, 130), h(190, 100, 120), brown};
        case 21: return {h(150, 190, 90), h(70, 150, 60), h(60, 130, 50), brown};
        case 22: return {h(150, 100, 50), h(170, 40, 50), h(150, 40, 45), dark};
        case 23: return {hair, h(50, 80, 170), h(90, 100, 130), dark};
        case 32: return {h(70, 130, 60), h(70, 130, 60), h(60, 110, 50), brown};
        case 33: return {h(220, 220, 210), h(200, 210, 230), h(170, 180, 210), brown};
        case 34: return {h(60, 40, 80), h(60, 45, 75), h(50, 40, 60), dark};
        case 35: return {h(60, 80, 200), h(60, 80, 200), h(50, 65, 160), dark};
        case 36: return {h(170, 50, 40), h(180, 50, 40), h(150, 45, 40), dark};
        case 44: return {hair, h(160, 50, 40), h(110, 90, 70), brown};
        case 45: return {h(190, 100, 40), h(120, 130, 150), h(110, 110, 120), brown};
        default: return {h(150, 150, 150), h(150, 150, 150), h(150, 150, 150), h(150, 150, 150)};
    }
}

Rgba8 at_luminance(Rgba8 hue, double target) {
    const double lum = (0.3 * hue.r + 0.59 * hue.g + 0.11 * hue.b) / 255.0;
    // A black hue has no luminance to divide by; with k = 1 it stays black here and the loop below
    // lifts it to a neutral grey.
    double k = lum > 0.0 ? target / lum : 1.0;
    auto ch = [&k](std::uint8_t v) { return std::clamp(v * k, 0.0, 255.0); };
    // Where a channel clips, lift the others towards white until the luminance is reached.
    double r = ch(hue.r), g = ch(hue.g), b = ch(hue.b);
    // The weights add up to 1, so blending by t moves the luminance by exactly (1 - now) * t and
    // one pass normally lands on the target. Further passes matter only when now is above 0.99 and
    // the 0.01 floor makes t smaller than needed.
    for (int i = 0; i < 8; ++i) {
        const double now = (0.3 * r + 0.59 * g + 0.11 * b) / 255.0;
        // The tolerance of 0.002 is about half a step of an 8-bit channel, so going on would not
        // be visible.
        if (now >= target - 0.002) break;
        const double t = std::min(1.0, (target - now) / std::max(0.01, 1.0 - now));
        r += (255 - r) * t;
        g += (255 - g) * t;
        b += (255 - b) * t;
    }
    // The casts cut off the fraction, so a channel can end up to one step below the computed
    // value. The result is opaque whatever alpha the hue had.
    return Rgba8{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
}

// Replaces the greys of the four regions in place. The picture must still be unmirrored, since
// pixel (x, y) of the picture is matched with the ramp at (x, y) of the canvas.
void recolour(Image& picture, const P& c, const Hues& hues, double darkness) {
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            const Ramp r = c.ramp_at(x, y);
            // The range test and the subtraction below need the four MASK ramps to be neighbours
            // in the enum, in the order head, body, legs, feet. A ramp inserted between them would
            // push the index past the end of the hues.
            if (r < Ramp::MASK_HEAD || r > Ramp::MASK_FEET) {
                continue;
            }
            const Rgba8 grey = picture.get_pixel(x, y);
            // Darkness scales the grey's luminance, and 0.3 is the lowest target. With darkness
            // 0.7 a grey of 200 gives 0.549, while a grey of 100 gives 0.275 and is raised to 0.3,
            // so the darkest shades of a region merge into one.
            const double target = std::max(0.3, (0.3 * grey.r + 0.59 * grey.g + 0.11 * grey.b) / 255.0 * darkness);
            picture.set_pixel(x, y, at_luminance(hues[static_cast<std::size_t>(r) - static_cast<std::size_t>(Ramp::MASK_HEAD)],
                                                 target));
        }
    }
}

// ---- people ----------------------------------------------------------------------------------

enum class Garment { TUNIC, ROBE, ARMOUR, PLATE, DRESS, LEAVES, LEATHER, MANTLE };
// NONE means bare hair, not an empty head. Hood and bandana are painted in the hair ramp and so
// take the head colour, while the helm is steel, trim and red and leaves a coloured figure without
// any head region.
enum class Headgear { NONE, HOOD, HELM, BANDANA };

// Describes a figure for person(), which reads it afresh for every frame and direction. The
// defaults make a coloured, full-size figure in a tunic with bare hair and no belt.
struct Person {
    Ramp skin = Ramp::SKIN;
    Garment garment = Garment::TUNIC;
    Headgear head = Headgear::NONE;
    // NONE leaves out the belt and makes armour, plate and helm fall back to steel.
    Ramp trim = Ramp::NONE;       // belts, gilding, armour plates that are not coloured
    // Only the orb on the staff reads this, with NONE giving crystal; the bow is painted in wood
    // regardless.
    Ramp accessory = Ramp::NONE;  // a held staff or bow
    bool beard = false;
    bool long_hair = false;
    bool stocky = false;
    bool tail = false;            // the lizardman
    bool staff = false;
    bool bow = false;
    bool ears = false;            // the goblin's
    bool horns = false;
    bool wings = false;
    // Has to agree with the coloured flag in looks(): a figure painted in MASK ramps but
    // registered without a mask layer would stay in bare greys.
    bool coloured = true;         // regions in greys with a mask
    // This ramp and the three after it take effect only when coloured is false; otherwise region()
    // puts the MASK ramps in their place.
    Ramp hair = Ramp::HAIR;
    Ramp cloth = Ramp::LEATHER;
    Ramp legs = Ramp::LEATHER;
    Ramp feet = Ramp::LEATHER;
    // Shrinks heights towards the ground row but leaves the widths alone, so a small figure comes
    // out squat rather than thin.
    double scale = 1.0;           // goblins are small
};

// The one place that chooses between a tintable region and a fixed ramp. A plain ramp gives no
// mask pixel, and recolour() passes over it.
Ramp region(const Person& p, Ramp mask, Ramp plain) { return p.coloured ? mask : plain; }

// One frame of a person: direction d, frame f (0 stand, 1 left step, 2 right step). Addon rows
// draw only their piece (1 helmet or leaf crown, 2 mail or leaf mantle).
void person(P& c, const Person& p, Dir d, int f, int addon) {
    // Both step frames raise the whole figure by one pixel, which gives the walk its bounce.
    const int bob = f == 0 ? 0 : -1;
    const double k = p.scale;
    const int cx = 16;
    const int ground = 29;
    // Maps a row of the full-size figure to the canvas by scaling its distance from the ground
    // row. At scale 0.8 row 13 becomes 29 - 16 * 0.8 = 16.2, so 16, and a step frame makes that
    // 15.
    auto Y = [&](double y) { return static_cast<int>(std::lround(ground - (ground - y) * k)) + bob; };
    const Ramp hair = region(p, Ramp::MASK_HEAD, p.hair);
    const Ramp cloth = region(p, Ramp::MASK_BODY, p.cloth);
    const Ramp legs = region(p, Ramp::MASK_LEGS, p.legs);
    const Ramp feet = region(p, Ramp::MASK_FEET, p.feet);
    const bool side = d == EAST || d == WEST;
    const int half = p.stocky ? 6 : 5;
    // Turns the frame number into a signed stride: 0 standing, then +1 and -1, so the two step
    // frames are opposites.
    const int step = f == 1 ? 1 : f == 2 ? -1 : 0;
    const bool long_garment = p.garment == Garment::ROBE || p.garment == Garment::DRESS ||
                              p.garment == Garment::MANTLE || p.garment == Garment::LEAVES;

    // Parts are painted from back to front, and later ones cover earlier ones: wings and tail
    // first, then legs, body, arms, head, headgear, face and held things. Moving a block changes
    // what hides what.
    if (addon == 0) {
        if (p.wings) {
            c.poly({{cx - 3.0, Y(14)}, {cx - 14.0, Y(6)}, {cx - 12.0, Y(19)}}, Ramp::PURPLE, 1);
            c.poly({{cx + 3.0, Y(14)}, {cx + 14.0, Y(6)}, {cx + 12.0, Y(19)}}, Ramp::PURPLE, 1);
        }
        if (p.tail) {
            // In profile the tail leaves from the back, so on the left when facing east; seen from
            // the front or behind it starts in the middle and hangs to one side.
            const int tx = d == EAST ? cx - 6 : d == WEST ? cx + 6 : cx;
            c.line(tx, Y(23), tx + (d == EAST ? -5 : d == WEST ? 5 : 4), Y(28), Ramp::GREEN, 2, 2.5);
        }
        // Legs and feet.
        if (side) {
            // In profile the legs part along x by two pixels each way. They start at columns 14
            // and 15 when standing, 16 and 13 in frame 1, and 12 and 17 in frame 2.
            c.rect(cx - 2 + step * 2, Y(22), 3, Y(28) - Y(22), legs, 2);
            c.rect(cx - 1 - step * 2, Y(22), 3, Y(28) - Y(22), legs, 1);
            c.rect(cx - 2 + step * 2, Y(27), 5, 2, feet, 2);
            c.rect(cx - 1 - step * 2, Y(27), 5, 2, feet, 1);
        } else {
            // Seen from the front or back a stride cannot show sideways, so one leg is raised by a
            // pixel instead: the right one on the canvas in frame 1, the left one in frame 2.
            c.rect(cx - 4, Y(22) + (f == 2 ? -1 : 0), 3, Y(28) - Y(22), legs, 2);
            c.rect(cx + 1, Y(22) + (f == 1 ? -1 : 0), 3, Y(28) - Y(22), legs, 2);
            c.rect(cx - 4, Y(27) + (f == 2 ? -1 : 0), 3, 2, feet, 2);
            c.rect(cx + 1, Y(27) + (f == 1 ? -1 : 0), 3, 2, feet, 2);
        }
        // The body.
        const int top = Y(13), waist = Y(22);
        // The torso is 2 * w + 1 pixels wide, which makes 11 from the front and 9 in profile, or
        // 13 and 11 for a stocky figure.
        const int w = side ? half - 1 : half;
        // ROBE, DRESS and MANTLE share one flared outline, and LEAVES adds leaf dots to it. The
        // other garments share a straight torso that ends at the waist; TUNIC and LEATHER differ
        // in nothing but their name here.
        if (long_garment) {
            // The hem stops at the row where the feet begin, so the garment covers the legs
            // already painted and leaves the shoes showing.
            const int hem = Y(27);
            c.poly({{cx - w + 0.0, top + 0.0}, {cx + w + 1.0, top + 0.0}, {cx + w + 3.0, hem + 0.0},
                    {cx - w - 2.0, hem + 0.0}},
                   cloth, 2);
            if (p.garment == Garment::LEAVES) {
                // Rows are three apart, so y changes between odd and even from row to row and the
                // leaves are staggered by one pixel instead of forming columns.
                for (int y = top + 2; y < hem; y += 3) {
                    for (int x = cx - w; x <= cx + w; x += 3) c.dot(x + (y % 2), y, Ramp::LEAF, 3);
                }
            }
        } else {
            c.rect(cx - w, top, 2 * w + 1, waist - top + 1, cloth, 2);
        }
        // The metal is painted over the cloth in a plain ramp, so it falls outside the body region
        // and keeps its look when the figure is coloured.
        if (p.garment == Garment::PLATE || p.garment == Garment::ARMOUR) {
            const Ramp metal = p.trim == Ramp::NONE ? Ramp::STEEL : p.trim;
            c.rect(cx - w, top, 2 * w + 1, 2, metal, 3);  // pauldrons
            if (!side && d == SOUTH) c.rect(cx - 1, top + 2, 3, waist - top - 2, metal, 3);
        }
        // Plate already shows its trim as metal, so it gets no belt; ARMOUR with a trim gets both.
        if (p.trim != Ramp::NONE && p.garment != Garment::PLATE) {
            c.rect(cx - w, waist - 1, 2 * w + 1, 1, p.trim, 3);  // the belt
        }
        // Arms swing against the legs.
        if (side) {
            // In profile one arm is drawn, moving against the leg that was painted first: in frame
            // 1 that leg goes two pixels forward and the arm one pixel back.
            const int ax = cx + (d == EAST ? -1 : 0) - step;
            c.rect(ax, top + 1, 2, 8, cloth, 1);
            c.rect(ax, top + 9, 2, 2, p.skin, 2);
        } else {
            // The lowered arm is the one opposite the raised leg. Its extra pixel cancels the
            // bounce, so that arm stays at its standing height while the other rises.
            c.rect(cx - w - 2, top + 1 + (f == 1 ? 1 : 0), 2, 8, cloth, 1);
            c.rect(cx + w + 1, top + 1 + (f == 2 ? 1 : 0), 2, 8, cloth, 1);
            c.rect(cx - w - 2, top + 9 + (f == 1 ? 1 : 0), 2, 2, p.skin, 2);
            c.rect(cx + w + 1, top + 9 + (f == 2 ? 1 : 0), 2, 2, p.skin, 2);
        }
        // The head.
        const double hy = ground - (ground - 8.5) * k + bob;
        const double hr = p.stocky ? 4.6 : 4.2;
        c.ball(cx + 0.5, hy, hr, hr, p.skin, 2);
        if (p.ears) {
            c.poly({{cx - 3.0, hy - 1}, {cx - 9.0, hy - 4}, {cx - 3.0, hy + 2}}, p.skin, 2);
            c.poly({{cx + 4.0, hy - 1}, {cx + 10.0, hy - 4}, {cx + 4.0, hy + 2}}, p.skin, 2);
        }
        if (p.horns) {
            c.line(cx - 3, hy - 3, cx - 6, hy - 8, Ramp::BONE, 3, 1.6);
            c.line(cx + 4, hy - 3, cx + 7, hy - 8, Ramp::BONE, 3, 1.6);
        }
        // Hair or headgear, seen from the back on the north.
        const int hx0 = cx - 4, hx1 = cx + 5;
        switch (p.head) {
            case Headgear::HOOD:
                // The hood covers the whole head, then the face is opened again in skin, two
                // pixels towards the side it looks to. From the north no opening is cut, which
                // gives the back view.
                c.ellipse(cx + 0.5, hy - 1, hr + 1.5, hr + 1.2, hair, 2);
                if (d == SOUTH) c.ellipse(cx + 0.5, hy + 1, 2.8, 3, p.skin, 2);
                if (d == EAST) c.ellipse(cx + 2.5, hy + 1, 2, 2.6, p.skin, 2);
                if (d == WEST) c.ellipse(cx - 1.5, hy + 1, 2, 2.6, p.skin, 2);
                break;
            case Headgear::BANDANA:
                c.rect(hx0, static_cast<int>(hy) - 4, hx1 - hx0 + 1, 3, hair, 3);
                // The knot hangs at the back of the head, and from the south it is hidden.
                if (d != SOUTH) c.rect(d == WEST ? hx1 - 1 : hx0 - 1, static_cast<int>(hy) - 2, 2, 4, hair, 2);
                break;
            case Headgear::HELM: {
                // A steel dome open at the face, its brow, nasal and comb in the armour's trim.
                const Ramp trim = p.trim == Ramp::NONE ? Ramp::STEEL : p.trim;
                c.ball(cx + 0.5, hy - 1.2, hr + 1.0, hr + 0.4, Ramp::STEEL, 2);
                c.rect(hx0 - 1, static_cast<int>(hy) - 3, hx1 - hx0 + 3, 1, trim, 4);
                c.rect(cx, static_cast<int>(hy) - 6, 1, 3, trim, 3);  // the comb
                if (d == SOUTH) {
                    c.ellipse(cx + 0.5, hy + 1.3, 2.7, 2.5, p.skin, 2);
                    c.rect(cx, static_cast<int>(hy) - 2, 1, 3, trim, 3);  // the nasal
                }
                if (d == EAST) c.ellipse(cx + 2.5, hy + 1, 1.8, 2.3, p.skin, 2);
                if (d == WEST) c.ellipse(cx - 1.5, hy + 1, 1.8, 2.3, p.skin, 2);
                c.rect(cx - 1, static_cast<int>(hy) - 8, 3, 3, Ramp::RED, 3);  // the crest
                c.rect(cx, static_cast<int>(hy) - 9, 1, 1, Ramp::RED, 4);
                break;
            }
            case Headgear::NONE:
                c.ellipse(cx + 0.5, hy - 2.5, hr + 0.3, 2.6, hair, 2);
                // From behind, hair covers the whole head; in profile it covers a strip at the
                // back only.
                if (d == NORTH) c.ellipse(cx + 0.5, hy, hr, hr - 0.5, hair, 2);
                if (d == EAST) c.rect(hx0, static_cast<int>(hy) - 2, 3, 4, hair, 2);
                if (d == WEST) c.rect(hx1 - 2, static_cast<int>(hy) - 2, 3, 4, hair, 2);
                if (p.long_hair && d != SOUTH) c.rect(hx0 + (d == WEST ? 3 : 0), static_cast<int>(hy), 7, 5, hair, 2);
                if (p.long_hair && d == SOUTH) {
                    c.rect(hx0 - 1, static_cast<int>(hy) - 1, 2, 6, hair, 2);
                    c.rect(hx1, static_cast<int>(hy) - 1, 2, 6, hair, 2);
                }
                break;
        }
        // A face: eyes on the south, one eye in profile.
        if (d == SOUTH && p.head != Headgear::HOOD) {
            c.dot(cx - 1, static_cast<int>(hy), Ramp::BLACK_IRON, 0);
            c.dot(cx + 2, static_cast<int>(hy), Ramp::BLACK_IRON, 0);
        } else if (d == SOUTH) {
            c.dot(cx - 1, static_cast<int>(hy) + 1, Ramp::BLACK_IRON, 0);
            c.dot(cx + 2, static_cast<int>(hy) + 1, Ramp::BLACK_IRON, 0);
        } else if (d == EAST) {
            c.dot(cx + 3, static_cast<int>(hy), Ramp::BLACK_IRON, 0);
        } else if (d == WEST) {
            c.dot(cx - 2, static_cast<int>(hy), Ramp::BLACK_IRON, 0);
        }
        if (p.beard && d != NORTH) {
            const int bx = d == EAST ? cx + 1 : d == WEST ? cx - 3 : cx - 2;
            // Uses the fixed hair ramp and not the local hair, so the beard stays out of the head
            // region and is not tinted with it.
            c.rect(bx, static_cast<int>(hy) + 2, d == SOUTH ? 6 : 4, 4, Ramp::HAIR, 2);
        }
        // Held things on the right hand side of the figure.
        if (p.staff) {
            const int sx = d == WEST ? cx - half - 3 : cx + half + 2;
            c.rect(sx, Y(6), 1, Y(28) - Y(6), Ramp::WOOD, 2);
            c.ball(sx + 0.5, Y(5), 1.8, 1.8, p.accessory == Ramp::NONE ? Ramp::CRYSTAL : p.accessory, 3);
        }
        // From the north the bow is left out, unlike the staff, which is painted in every
        // direction.
        if (p.bow && d != NORTH) {
            const int bx = d == WEST ? cx - half - 4 : cx + half + 3;
            for (int i = 0; i < 12; ++i) {
                const double t = i / 11.0;
                // The sine bends the bow outwards. Its value times two is cut to a whole number
                // and never reaches 2, so the first two and last two dots stay in line and the
                // eight between them stand out by one pixel.
                c.dot(bx + static_cast<int>(std::sin(t * std::numbers::pi) * 2) * (d == WEST ? -1 : 1), Y(11) + i, Ramp::WOOD, 2);
            }
        }
        // The addon rows below must start from an empty canvas, since they are separate sprites
        // laid over this one.
        return;
    }
    const double hy = ground - (ground - 8.5) * k + bob;
    // The addon pieces use plain ramps only, so mask_of() finds no region in them and recolour()
    // leaves them as they are.
    if (addon == 1) {  // helmet, or the leaf crown
        if (p.garment == Garment::LEAVES) {
            for (int i = -2; i <= 2; ++i) c.ellipse(cx + 0.5 + i * 2.2, hy - 4, 1.4, 1.8, Ramp::LEAF, 3);
            return;
        }
        c.ball(cx + 0.5, hy - 1.5, 5.2, 4.4, Ramp::STEEL, 2);
        // Cuts off the lower part of the dome over the full width so that the face below shows
        // through. It has to come before the nasal, whose last row would be wiped out too:
        // standing, the nasal covers rows 6 to 9 and the cut starts at row 9.
        c.erase_rect(0, static_cast<int>(hy) + 1, 32, 20);
        if (d == SOUTH) c.rect(cx, static_cast<int>(hy) - 2, 1, 4, Ramp::STEEL, 3);
        c.rect(cx - 1, static_cast<int>(hy) - 8, 3, 2, Ramp::RED, 3);  // the plume
        return;
    }
    // Row 2: mail over the torso, or the leaf mantle.
    const int top = static_cast<int>(ground - (ground - 13) * k) + bob;
    const int w = side ? half - 1 : half;
    if (p.garment == Garment::LEAVES) {
        c.poly({{cx - w - 2.0, top + 0.0}, {cx + w + 3.0, top + 0.0}, {cx + w + 1.0, top + 6.0}, {cx - w + 0.0, top + 6.0}},
               Ramp::LEAF, 2);
        return;
    }
    // Nine rows, 13 to 21 when standing, stop just above the waist row. Switching shades in a
    // chequer pattern suggests the rings.
    for (int y = top; y < top + 9; ++y) {
        for (int x = cx - w; x <= cx + w; ++x) {
            c.dot(x, y, Ramp::IRON, (x + y) % 2 == 0 ? 3 : 2);
        }
    }
}

// Turns a look id into its description. An unknown id gives the default coloured figure without
// any error, so a forgotten case shows only in the picture.
Person look_person(int look) {
    Person p;
    switch (look) {
        case 15: p.garment = Garment::ROBE; p.head = Headgear::HOOD; p.beard = true; p.staff = true; p.trim = Ramp::GOLD; break;
        case 16: p.garment = Garment::LEATHER; p.staff = true; p.accessory = Ramp::GREEN; p.trim = Ramp::WOOD; break;
        case 17: p.garment = Garment::TUNIC; p.head = Headgear::BANDANA; p.trim = Ramp::LEATHER; break;
        case 18: p.garment = Garment::TUNIC; p.trim = Ramp::LEATHER; p.bow = true; break;
        case 19: p.garment = Garment::ARMOUR; p.long_hair = true; p.bow = true; p.trim = Ramp::IRON; break;
        case 20: p.garment = Garment::DRESS; p.long_hair = true; p.trim = Ramp::BONE; break;
        case 21: p.garment = Garment::LEAVES; p.long_hair = true; p.staff = true; p.accessory = Ramp::GREEN; break;
        case 22: p.garment = Garment::PLATE; p.head = Headgear::HELM; p.trim = Ramp::GOLD; break;  // a noble, not a king
        case 23: p.garment = Garment::PLATE; p.trim = Ramp::GOLD; break;
        case 32: p.garment = Garment::ROBE; p.head = Headgear::HOOD; p.trim = Ramp::LEATHER; break;
        case 33: p.garment = Garment::ROBE; p.long_hair = true; p.staff = true; p.trim = Ramp::GOLD; break;
        case 34: p.garment = Garment::MANTLE; p.head = Headgear::HOOD; p.trim = Ramp::PURPLE; p.staff = true; p.accessory = Ramp::PURPLE; break;
        case 35: p.garment = Garment::ROBE; p.staff = true; p.accessory = Ramp::BLUE; p.trim = Ramp::GOLD; break;
        case 36: p.garment = Garment::ROBE; p.head = Headgear::HOOD; p.staff = true; p.accessory = Ramp::RED; p.trim = Ramp::BONE; break;
        case 44: p.garment = Garment::ARMOUR; p.trim = Ramp::LEATHER; break;
        case 45: p.garment = Garment::PLATE; p.stocky = true; p.beard = true; p.trim = Ramp::IRON; break;
        // With coloured off the figure is painted straight in the plain ramps, so cloth, legs,
        // feet and hair are given here instead of in hues_of().
        case 46:
            p.coloured = false; p.skin = Ramp::GREEN; p.tail = true; p.garment = Garment::LEATHER;
            p.cloth = Ramp::LEATHER; p.legs = Ramp::GREEN; p.feet = Ramp::GREEN; p.hair = Ramp::GREEN;
            p.trim = Ramp::IRON;
            break;
        case 7:  // goblin
            // At 0.8 the centre of the head drops from row 8.5 to 12.6 while its radius stays,
            // which makes the head look large on the short body.
            p.coloured = false; p.skin = Ramp::GREEN; p.ears = true; p.scale = 0.8; p.cloth = Ramp::LEATHER;
            p.legs = Ramp::DIRT; p.feet = Ramp::DIRT; p.hair = Ramp::HAIR; p.trim = Ramp::WOOD;
            break;
        case 2:  // demonic humanoid
            p.coloured = false; p.skin = Ramp::RED; p.horns = true; p.wings = true; p.cloth = Ramp::BLACK_IRON;
            p.legs = Ramp::RED; p.feet = Ramp::BLACK_IRON; p.hair = Ramp::BLACK_IRON; p.garment = Garment::LEATHER;
            break;
        case 10:  // hooded cultist
            p.coloured = false; p.garment = Garment::ROBE; p.head = Headgear::HOOD; p.cloth = Ramp::PURPLE;
            p.hair = Ramp::PURPLE; p.legs = Ramp::PURPLE; p.feet = Ramp::BLACK_IRON; p.trim = Ramp::GOLD;
            p.staff = true; p.accessory = Ramp::RED;
            break;
        default: break;
    }
    return p;
}

// ---- beasts ----------------------------------------------------------------------------------

struct Beast {
    // The looks() table fills this struct by position, so swapping or inserting fields would
    // quietly turn, say, a tail into tusks. Sizes are in pixels of a 32 canvas and are doubled on
    // a 64 one.
    Ramp body;
    // Also paints the muzzle, the mane and the legs on the far side, to set them off from the
    // body.
    Ramp belly;
    double length;  // body half-length in pixels
    double height;  // body half-height
    double leg;     // leg length
    double head;    // head radius
    bool ears = false;
    bool tusks = false;
    bool tail = true;
    bool horns = false;
    bool mane = false;
};

// A four-legged beast; the size of the canvas sets its scale (32 or 64).
void beast(P& c, const Beast& b, Dir d, int f) {
    // Scale 1 on a 32 canvas and 2 on a 64 one, so a half-length of 10 becomes 20 pixels on the
    // large canvas.
    const double s = c.width() / 32.0;
    const double cx = c.width() / 2.0;
    const double ground = c.height() - 3 * s;
    const double bob = f == 0 ? 0 : -1;
    // The body is lowered into the legs so that no gap shows. With leg 5 and height 4 on a 32
    // canvas its centre is 29 - 5 - 2.4 = 21.6, and the legs start at 23.6, inside the body that
    // is painted over them.
    const double body_y = ground - b.leg * s - b.height * s * 0.6 + bob;
    const int swing = f == 1 ? 1 : f == 2 ? -1 : 0;
    // The only profile handled is EAST. WEST would fall through to the view from behind, so the
    // caller has to pass EAST and mirror the result, as add_all() does.
    if (d == EAST) {
        // Legs: front pair and hind pair swing opposite.
        for (int k = 0; k < 4; ++k) {
            const double lx = cx + (k < 2 ? b.length * 0.6 : -b.length * 0.6) * s + (k % 2 ? 1.5 : -1.5) * s;
            // Legs 0 and 3 move one way and legs 1 and 2 the other, so a front leg goes with the
            // hind leg of the other side, as in a trot.
            const double sw = (k % 2 == (k < 2 ? 0 : 1) ? swing : -swing) * 2 * s;
            c.line(lx, body_y + b.height * s * 0.5, lx + sw, ground, k % 2 ? b.body : b.belly, k % 2 ? 2 : 1, 2.6 * s);
        }
        if (b.tail) c.line(cx - b.length * s, body_y - 1, cx - (b.length + 5) * s, body_y - 4 * s + swing, b.body, 2, 1.6 * s);
        c.ball(cx, body_y, b.length * s, b.height * s, b.body, 2);
        c.ellipse(cx, body_y + b.height * s * 0.5, b.length * s * 0.8, b.height * s * 0.35, b.belly, 2);
        const double hx = cx + (b.length + b.head * 0.4) * s, hy = body_y - b.height * s * 0.5;
        // The mane goes behind the head, which covers its middle and leaves a ring.
        if (b.mane) c.ball(hx - b.head * s * 0.6, hy, b.head * s * 1.1, b.head * s * 1.2, b.belly, 1);
        c.ball(hx, hy, b.head * s, b.head * s * 0.85, b.body, 2);
        c.ball(hx + b.head * s * 0.8, hy + b.head * s * 0.3, b.head * s * 0.5, b.head * s * 0.4, b.belly, 3);
        c.dot(static_cast<int>(hx + b.head * s * 0.2), static_cast<int>(hy - b.head * s * 0.2), Ramp::BLACK_IRON, 0);
        if (b.ears) c.poly({{hx - 2 * s, hy - b.head * s * 0.6}, {hx - 1 * s, hy - b.head * s * 1.6}, {hx + 1 * s, hy - b.head * s * 0.7}}, b.body, 2);
        if (b.tusks) c.line(hx + b.head * s * 0.9, hy + b.head * s * 0.4, hx + b.head * s * 1.2, hy - b.head * s * 0.2, Ramp::BONE, 4, 1.4 * s);
        if (b.horns) c.line(hx, hy - b.head * s * 0.7, hx - 3 * s, hy - b.head * s * 1.8, Ramp::BONE, 3, 1.6 * s);
        return;
    }
    // Facing south or north: the body seen end-on, narrower and deeper.
    const double w = b.height * s * 1.05;
    for (int k = 0; k < 4; ++k) {
        const double lx = cx + (k % 2 ? w * 0.55 : -w * 0.55);
        const bool front = k < 2;
        // Diagonal legs again move together, but here the stride shows as a lifted foot. Negative
        // values are cut to 0 below, so the other feet stay planted and do not sink under the
        // ground line.
        const double lift = (k % 2 == 0 ? swing : -swing) * (front ? 1 : -1);
        // Hind feet end one scaled pixel higher than the front ones, which places them further
        // back.
        c.line(lx, body_y + b.height * s * 0.3, lx, ground - std::max(0.0, lift) - (front ? 0 : 1 * s), front ? b.body : b.belly,
               front ? 2 : 1, 2.6 * s);
    }
    c.ball(cx, body_y, w, b.height * s * 1.0, b.body, 2);
    if (d == SOUTH) {
        const double hy = body_y - b.height * s * 0.2;
        if (b.mane) c.ball(cx, hy, b.head * s * 1.4, b.head * s * 1.3, b.belly, 1);
        c.ball(cx, hy, b.head * s, b.head * s * 0.9, b.body, 2);
        c.ball(cx, hy + b.head * s * 0.45, b.head * s * 0.5, b.head * s * 0.35, b.belly, 3);
        c.dot(static_cast<int>(cx - b.head * s * 0.45), static_cast<int>(hy - b.head * s * 0.15), Ramp::BLACK_IRON, 0);
        c.dot(static_cast<int>(cx + b.head * s * 0.45), static_cast<int>(hy - b.head * s * 0.15), Ramp::BLACK_IRON, 0);
        if (b.ears) {
            c.poly({{cx - b.head * s * 0.9, hy - b.head * s * 0.3}, {cx - b.head * s * 0.8, hy - b.head * s * 1.5}, {cx - b.head * s * 0.1, hy - b.head * s * 0.8}}, b.body, 2);
            c.poly({{cx + b.head * s * 0.9, hy - b.head * s * 0.3}, {cx + b.head * s * 0.8, hy - b.head * s * 1.5}, {cx + b.head * s * 0.1, hy - b.head * s * 0.8}}, b.body, 2);
        }
        if (b.tusks) {
            c.line(cx - b.head * s * 0.5, hy + b.head * s * 0.5, cx - b.head * s * 0.8, hy - b.head * s * 0.1, Ramp::BONE, 4, 1.2 * s);
            c.line(cx + b.head * s * 0.5, hy + b.head * s * 0.5, cx + b.head * s * 0.8, hy - b.head * s * 0.1, Ramp::BONE, 4, 1.2 * s);
        }
        if (b.horns) {
            c.line(cx - b.head * s * 0.5, hy - b.head * s * 0.7, cx - b.head * s * 1.2, hy - b.head * s * 1.8, Ramp::BONE, 3, 1.5 * s);
            c.line(cx + b.head * s * 0.5, hy - b.head * s * 0.7, cx + b.head * s * 1.2, hy - b.head * s * 1.8, Ramp::BONE, 3, 1.5 * s);
        }
    } else {
        // From behind, the tail falls over the rump, and the head is drawn smaller, above the back
        // and without a face.
        if (b.tail) c.line(cx, body_y, cx + swing * s, body_y + b.height * s * 1.2, b.body, 1, 1.6 * s);
        const double hy = body_y - b.height * s * 0.9;
        c.ball(cx, hy, b.head * s * 0.9, b.head * s * 0.7, b.body, 1);
        if (b.ears) {
            c.poly({{cx - b.head * s * 0.8, hy}, {cx - b.head * s * 0.7, hy - b.head * s * 1.3}, {cx, hy - b.head * s * 0.5}}, b.body, 2);
            c.poly({{cx + b.head * s * 0.8, hy}, {cx + b.head * s * 0.7, hy - b.head * s * 1.3}, {cx, hy - b.head * s * 0.5}}, b.body, 2);
        }
    }
}

// Has to run after beast(), since the rivets are set only on pixels that are already filled.
void construct_details(P& c, Dir d) {
    // Riveted plates and a glowing eye set the constructs apart from animals.
    for (int y = 0; y < c.height(); y += 7) {
        for (int x = 0; x < c.width(); x += 9) {
            // Asking for a filled neighbour on the right keeps rivets off the right edge of the
            // figure. The grid belongs to the canvas and not to the body, so rivets stay put while
            // the figure bobs.
            if (c.filled(x, y) && c.filled(x + 1, y)) c.dot(x, y, Ramp::GOLD, 3);
        }
    }
    if (d == SOUTH) c.glow_disc(c.width() / 2.0, c.height() * 0.42, 3, Rgba8{255, 120, 60, 230});
}

// The coordinates are fixed for a 32 canvas. There are no legs to move, so the frames differ by
// height alone: 0, 1 and 2 pixels up.
void ghost(P& c, Dir d, int f) {
    const double bob = f == 1 ? -1 : f == 2 ? -2 : 0;
    c.ball(16, 13 + bob, 7, 7, Ramp::SNOW, 2);
    c.poly({{9, 14 + bob}, {23, 14 + bob}, {24, 27 + bob}, {21, 24 + bob}, {18, 28 + bob}, {15, 24 + bob}, {12, 28 + bob},
            {8, 25 + bob}},
           Ramp::SNOW, 2);
    if (d != NORTH) {
        // The face slides three pixels towards the side it looks to, and from the north it is left
        // out.
        const int ex = d == EAST ? 3 : d == WEST ? -3 : 0;
        c.rect(13 + ex, static_cast<int>(12 + bob), 2, 3, Ramp::BLACK_IRON, 0);
        c.rect(18 + ex, static_cast<int>(12 + bob), 2, 3, Ramp::BLACK_IRON, 0);
        c.rect(15 + ex, static_cast<int>(17 + bob), 3, 2, Ramp::BLACK_IRON, 1);
    }
    c.rect(d == EAST ? 6 : 23, static_cast<int>(16 + bob), 3, 6, Ramp::SNOW, 1);
}

void beetle(P& c, Dir d, int f) {
    const bool side = d == EAST || d == WEST;
    for (int k = 0; k < 3; ++k) {
        // Neighbouring legs move in opposite ways and frames 1 and 2 swap them: leg 0 goes -1,
        // then +1. The last factor holds them still in the standing frame.
        const int sw = ((k + f) % 2 == 0 ? 1 : -1) * (f == 0 ? 0 : 1);
        if (side) {
            c.line(10 + k * 6, 21, 9 + k * 6 + sw, 28, Ramp::BLACK_IRON, 2, 1.2);
        } else {
            c.line(10, 15 + k * 4, 4, 17 + k * 4 + sw, Ramp::BLACK_IRON, 2, 1.2);
            c.line(22, 15 + k * 4, 28, 17 + k * 4 - sw, Ramp::BLACK_IRON, 2, 1.2);
        }
    }
    if (side) {
        c.ball(15, 19, 10, 7, Ramp::GREEN, 2);
        c.ball(26, 21, 3.5, 3, Ramp::BLACK_IRON, 2);
        c.line(28, 19, 30, 16, Ramp::BLACK_IRON, 2);
    } else {
        c.ball(16, 19, 9, 10, Ramp::GREEN, 2);
        c.line(16, 10, 16, 28, Ramp::GREEN, 0);
        if (d == SOUTH) {
            c.ball(16, 27, 4, 2.5, Ramp::BLACK_IRON, 2);
            c.line(13, 28, 11, 30, Ramp::BLACK_IRON, 2);
            c.line(19, 28, 21, 30, Ramp::BLACK_IRON, 2);
        }
    }
}

void crow(P& c, Dir d, int f) {
    // Negative values raise the wing: in profile its tip is at row 8 at rest, 4 in frame 1 and 11
    // in frame 2. The body itself does not bob.
    const double flap = f == 0 ? 0 : f == 1 ? -4 : 3;
    const bool side = d == EAST || d == WEST;
    if (side) {
        c.ball(15, 19, 7, 5, Ramp::BLACK_IRON, 2);
        c.ball(22, 15, 4, 4, Ramp::BLACK_IRON, 2);
        c.poly({{25, 14}, {30, 16}, {25, 17}}, Ramp::GOLD, 3);
        c.poly({{9, 18}, {3, 16}, {8, 22}}, Ramp::BLACK_IRON, 1);
        // In profile the wing is painted after the body, so it lies across the near side; in the
        // other views the wings come first and the body covers their roots.
        c.poly({{11, 16}, {20, 16}, {13, 8 + flap}}, Ramp::BLACK_IRON, 3);
        c.dot(23, 14, Ramp::SNOW, 4);
        c.line(14, 24, 14, 28, Ramp::GOLD, 2);
        c.line(17, 24, 17, 28, Ramp::GOLD, 2);
    } else {
        c.poly({{10, 16}, {2, 12 + flap}, {4, 20 + flap * 0.5}}, Ramp::BLACK_IRON, 1);
        c.poly({{22, 16}, {30, 12 + flap}, {28, 20 + flap * 0.5}}, Ramp::BLACK_IRON, 1);
        c.ball(16, 19, 6.5, 7, Ramp::BLACK_IRON, 2);
        c.ball(16, 11, 4, 4, Ramp::BLACK_IRON, 2);
        if (d == SOUTH) {
            c.poly({{15, 12}, {18, 12}, {16.5, 16}}, Ramp::GOLD, 3);
            c.dot(14, 10, Ramp::SNOW, 4);
            c.dot(18, 10, Ramp::SNOW, 4);
        }
        c.line(14, 25, 14, 28, Ramp::GOLD, 2);
        c.line(18, 25, 18, 28, Ramp::GOLD, 2);
    }
}

void centipede(P& c, Dir d, int f) {
    // Crab or centipede: a long body of segments on many legs, with pincers in front.
    const bool side = d == EAST || d == WEST;
    for (int k = 0; k < 6; ++k) {
        const int sw = ((k + f) % 2 ? 1 : -1) * (f == 0 ? 0 : 1);
        if (side) {
            // Six segments of radius 3 set 4.2 apart, from column 5 to 26, overlap into one body,
            // and the switching shade keeps them readable.
            const double x = 5 + k * 4.2;
            c.line(x, 22, x + sw, 28, Ramp::ORANGE, 1, 1.2);
            c.ball(x, 20, 3, 3.2, Ramp::ORANGE, 2 + (k % 2));
        } else {
            const double y = 8 + k * 3.6;
            c.line(12, y, 6, y + 2 + sw, Ramp::ORANGE, 1, 1.2);
            c.line(20, y, 26, y + 2 - sw, Ramp::ORANGE, 1, 1.2);
            c.ball(16, y, 5, 2.6, Ramp::ORANGE, 2 + (k % 2));
        }
    }
    // From the north neither branch applies, so head and pincers stay hidden.
    if (side) {
        c.ball(28, 19, 3, 3, Ramp::RED, 2);
        c.line(29, 21, 31, 24, Ramp::BLACK_IRON, 1);
    } else if (d == SOUTH) {
        c.ball(16, 28, 4, 3, Ramp::RED, 2);
        c.line(13, 29, 11, 31, Ramp::BLACK_IRON, 1);
        c.line(19, 29, 21, 31, Ramp::BLACK_IRON, 1);
    }
}

void wasp(P& c, Dir d, int f) {
    const double hover = f == 1 ? -1 : f == 2 ? -2 : 0;
    const bool side = d == EAST || d == WEST;
    const double y = 14 + hover;
    // The wings are see-through glows laid down before the body. One of them fades from alpha 170
    // to 120 in frame 1 and the other in frame 2, which reads as a flutter without moving them.
    c.glow_disc(side ? 14 : 8, y - 5, 6, Rgba8{220, 240, 255, static_cast<std::uint8_t>(f == 1 ? 120 : 170)});
    c.glow_disc(side ? 18 : 24, y - 5, 6, Rgba8{220, 240, 255, static_cast<std::uint8_t>(f == 2 ? 120 : 170)});
    if (side) {
        c.ball(10, y + 3, 6, 4.5, Ramp::GOLD, 3);
        for (int k = 0; k < 3; ++k) c.rect(6 + k * 4, static_cast<int>(y), 2, 7, Ramp::BLACK_IRON, 1);
        c.poly({{4, y + 4}, {0, y + 7}, {5, y + 6}}, Ramp::BLACK_IRON, 2);
        c.ball(18, y + 1, 3, 3, Ramp::BLACK_IRON, 2);
        c.ball(23, y, 3.4, 3.4, Ramp::GOLD, 2);
        c.dot(25, static_cast<int>(y) - 1, Ramp::RED, 3);
        c.line(16, y + 4, 15, y + 10, Ramp::BLACK_IRON, 1);
        c.line(19, y + 4, 20, y + 10, Ramp::BLACK_IRON, 1);
    } else {
        c.ball(16, y + (d == NORTH ? -2 : 6), 5, 6, Ramp::GOLD, 3);
        c.rect(11, static_cast<int>(y) + (d == NORTH ? -3 : 5), 10, 2, Ramp::BLACK_IRON, 1);
        c.ball(16, y + 1, 3, 3, Ramp::BLACK_IRON, 2);
        if (d == SOUTH) {
            c.ball(16, y - 3, 3.5, 3.2, Ramp::GOLD, 2);
            c.dot(14, static_cast<int>(y) - 4, Ramp::RED, 3);
            c.dot(18, static_cast<int>(y) - 4, Ramp::RED, 3);
        }
    }
}

void dragon(P& c, Dir d, int f) {
    // Designed on a 64 canvas and halved on a 32 one, so a single drawing serves the looks 25 and
    // 26.
    const double s = c.width() / 64.0;
    const double flap = f == 0 ? 0 : f == 1 ? -6 : 4;
    const double cx = c.width() / 2.0;
    const double ground = c.height() - 3;
    const Ramp hide = Ramp::RED;
    const bool side = d == EAST || d == WEST;
    // The body centre is at row 43 on the large canvas and 20 on the small one. In frame 1 the
    // raised wing tip in profile reaches row 6 or row 1, so there is little room for a stronger
    // flap.
    const double by = ground - 18 * s + (f == 0 ? 0 : -1);
    if (side) {
        c.line(cx - 12 * s, by, cx - 28 * s, by - 6 * s - flap * 0.3, hide, 1, 4 * s);  // the tail
        c.poly({{cx - 6 * s, by - 6 * s}, {cx - 20 * s, by - 26 * s + flap * s}, {cx + 4 * s, by - 30 * s + flap * s},
                {cx + 6 * s, by - 8 * s}},
               Ramp::ORANGE, 1);
        for (int k = 0; k < 2; ++k) {
            const double lx = cx + (k ? 8 : -8) * s;
            // The two legs move apart in frame 1 and towards each other in frame 2, by two scaled
            // pixels each.
            c.line(lx, by + 4 * s, lx + (f == 0 ? 0 : (k ? 2 : -2) * (f == 1 ? 1 : -1)) * s, ground, hide, 1, 4 * s);
        }
        c.ball(cx, by, 15 * s, 9 * s, hide, 2);
        c.ellipse(cx + 2 * s, by + 4 * s, 11 * s, 4 * s, Ramp::GOLD, 2);
        c.line(cx + 12 * s, by - 4 * s, cx + 18 * s, by - 16 * s, hide, 2, 5 * s);
        c.ball(cx + 21 * s, by - 18 * s, 6 * s, 4.5 * s, hide, 2);
        c.ball(cx + 26 * s, by - 16 * s, 3.5 * s, 2.5 * s, hide, 3);
        c.line(cx + 18 * s, by - 22 * s, cx + 13 * s, by - 28 * s, Ramp::BONE, 3, 1.6 * s);
        c.dot(static_cast<int>(cx + 22 * s), static_cast<int>(by - 20 * s), Ramp::GOLD, 4);
    } else {
        // The same shapes are drawn once per side, with k flipping the sign of the horizontal
        // distances.
        for (const int k : {-1, 1}) {
            c.poly({{cx + k * 8 * s, by - 8 * s}, {cx + k * 30 * s, by - 24 * s + flap * s}, {cx + k * 26 * s, by + 2 * s}},
                   Ramp::ORANGE, 1);
            // Frame 1 lifts the foot on the right of the canvas by one pixel and frame 2 the one
            // on the left; standing, neither is lifted.
            c.line(cx + k * 9 * s, by + 4 * s, cx + k * 10 * s, ground - (f != 0 && (k > 0) == (f == 1) ? 1 : 0), hide, 1, 4 * s);
        }
        // The tail shows from behind only and is painted before the body, which hides its root.
        if (d == NORTH) c.line(cx, by + 6 * s, cx + 4 * s, ground - 2, hide, 1, 4 * s);
        c.ball(cx, by, 12 * s, 11 * s, hide, 2);
        if (d == SOUTH) c.ellipse(cx, by + 3 * s, 7 * s, 7 * s, Ramp::GOLD, 2);
        c.line(cx, by - 8 * s, cx, by - 18 * s, hide, 2, 5 * s);
        c.ball(cx, by - 21 * s, 6 * s, 5 * s, hide, 2);
        c.line(cx - 4 * s, by - 24 * s, cx - 7 * s, by - 30 * s, Ramp::BONE, 3, 1.6 * s);
        c.line(cx + 4 * s, by - 24 * s, cx + 7 * s, by - 30 * s, Ramp::BONE, 3, 1.6 * s);
        if (d == SOUTH) {
            c.dot(static_cast<int>(cx - 2 * s), static_cast<int>(by - 22 * s), Ramp::GOLD, 4);
            c.dot(static_cast<int>(cx + 2 * s), static_cast<int>(by - 22 * s), Ramp::GOLD, 4);
        }
    }
}

struct LookDef {
    int id;
    int size;  // 32 or 64
    // Takes the canvas, direction, frame and addon row. The creatures ignore the row, as they have
    // just the one.
    std::function<void(P&, Dir, int, int)> draw;
    // 1 for the base figure alone, or 3 to add the two addon rows that person() draws.
    int rows = 1;
    bool coloured = false;
};

std::vector<LookDef> looks() {
    std::vector<LookDef> out;
    // These ids need a case in both look_person() and hues_of(); without one the figure still
    // draws, but as a default figure in plain grey.
    for (const int id : {15, 16, 17, 18, 19, 20, 21, 22, 23, 32, 33, 34, 35, 36, 44, 45}) {
        const int rows = id == 44 || id == 45 || id == 21 ? 3 : 1;
        // The id is captured by value because the function is called after this loop has ended.
        out.push_back({id, 32, [id](P& c, Dir d, int f, int a) { person(c, look_person(id), d, f, a); }, rows, true});
    }
    for (const int id : {46, 7, 2, 10}) {
        out.push_back({id, 32, [id](P& c, Dir d, int f, int a) { person(c, look_person(id), d, f, a); }, 1, false});
    }
    out.push_back({1, 32, [](P& c, Dir d, int f, int) {
                       beast(c, {Ramp::ORANGE, Ramp::BONE, 7, 4, 5, 3.6, true, false, true}, d, f);
                   }});
    out.push_back({6, 32, [](P& c, Dir d, int f, int) {
                       beast(c, {Ramp::ROSE, Ramp::ROSE, 9, 6, 4, 4.5, true, true, true}, d, f);
                   }});
    out.push_back({12, 32, [](P& c, Dir d, int f, int) {
                       beast(c, {Ramp::HAIR, Ramp::LEATHER, 10, 7, 4.5, 5, true, false, false}, d, f);
                   }});
    // A beast on the 64 canvas with details painted on top; its sizes are still written for 32 and
    // doubled by beast().
    out.push_back({11, 64, [](P& c, Dir d, int f, int) {
                       beast(c, {Ramp::STONE, Ramp::IRON, 10, 6.5, 6, 4.6, false, true, false, true}, d, f);
                       construct_details(c, d);
                   }});
    out.push_back({5, 32, [](P& c, Dir d, int f, int) { ghost(c, d, f); }});
    out.push_back({8, 32, [](P& c, Dir d, int f, int) { beetle(c, d, f); }});
    out.push_back({9, 32, [](P& c, Dir d, int f, int) { crow(c, d, f); }});
    out.push_back({13, 32, [](P& c, Dir d, int f, int) { centipede(c, d, f); }});
    out.push_back({14, 32, [](P& c, Dir d, int f, int) { wasp(c, d, f); }});
    out.push_back({25, 64, [](P& c, Dir d, int f, int) { dragon(c, d, f); }});
    out.push_back({26, 32, [](P& c, Dir d, int f, int) { dragon(c, d, f); }});
    return out;
}

}  // namespace

// Sprites are stored with the layer changing fastest, then direction, addon row and frame: index =
// ((f * rows + row) * 4 + d) * layers + layer. For look 44, with 3 rows and 2 layers, the mask of
// frame 1, row 2, east is ((3 + 2) * 4 + 1) * 2 + 1 = 43. The loop nesting must keep this order,
// and the counts in the entry must match what is pushed.
void OutfitArt::add_all(SpritePack& pack) {
    for (const LookDef& look : looks()) {
        ThingEntry e;
        e.px = 4;
        e.py = look.rows;
        e.pz = 1;
        e.frames = FRAMES;
        e.layers = look.coloured ? 2 : 1;
        e.w = look.size / 32;
        e.h = look.size / 32;
        if (look.size == 64) {
            // Half of the extra 32 pixels, so the picture overhangs equally on the left and right.
            e.offset_x = -16;  // centre the big figure on its tile
        }
        std::vector<Image> sprites;
        for (int f = 0; f < FRAMES; ++f) {
            for (int row = 0; row < look.rows; ++row) {
                for (int d = 0; d < 4; ++d) {
                    // A new canvas for every sprite, because the drawing code paints over what is
                    // there and would otherwise keep the previous pose.
                    P c(look.size, look.size);
                    // West is drawn as east and flipped further down, so held things change sides
                    // along with the figure.
                    const Dir drawn = d == WEST ? EAST : static_cast<Dir>(d);
                    look.draw(c, drawn, f, row);
                    Image picture = c.finish();
                    Image mask = mask_of(c);
                    if (look.coloured) {
                        // Needs the greys from finish() and the ramps of the unflipped canvas, so
                        // it stands between the two steps. Looks 34, 36 and 22 are darkened on top
                        // of their hues.
                        recolour(picture, c, hues_of(look.id), look.id == 34 ? 0.7 : look.id == 36 || look.id == 22 ? 0.85 : 1.0);
                    }
                    if (d == WEST) {
                        picture = mirrored(picture);
                        // Picture and mask are flipped together, or the regions would no longer
                        // lie on their pixels.
                        mask = mirrored(mask);
                    }
                    sprites.push_back(std::move(picture));
                    // The mask directly follows its picture as the second layer. For an uncoloured
                    // look it is dropped, since its entry counts one layer.
                    if (look.coloured) {
                        sprites.push_back(std::move(mask));
                    }
                }
            }
        }
        pack.add_outfit(look.id, e, sprites);
    }
}

// Returns an empty string on success or the first error met; the sheets after a failed one are not
// written.
std::string OutfitArt::write_preview(Things& things, const std::filesystem::path& folder) {
    // Each look on one row: four directions (N, E, S, W), each with its three frames; people
    // also coloured (C) and with both addon rows (A).
    const std::vector<Color> colours = {Color(0.85f, 0.65f, 0.25f), Color(0.75f, 0.18f, 0.15f),
                                        Color(0.2f, 0.5f, 0.3f), Color(0.3f, 0.25f, 0.6f)};
    // Builds and saves one sheet. A mask layer marks people, and a width above one tile goes with
    // the 64 cell, so an outfit appears on a sheet only if both traits match.
    auto sheet_for = [&](bool people, int cell, const char* name, int only_pass = -1) {
        ContactSheet sheet(cell, cell, 12);
        for (const auto& [id, entry] : things.outfits()) {
            if ((entry.layers > 1) != people || (entry.w > 1) != (cell == 64)) {
                continue;
            }
            for (int pass = 0; pass < (people ? 3 : 1); ++pass) {
                // Pass 0 is plain, 1 coloured and 2 coloured with addons, which is skipped for
                // outfits without addon rows. An only_pass of -1 keeps them all, 0 keeps the plain
                // one, and 1 lets pass 2 through as well.
                if ((pass == 2 && entry.py < 2) || (only_pass >= 0 && pass != only_pass && !(only_pass == 1 && pass == 2))) {
                    continue;
                }
                const auto frames =
                    things.build_outfit(id, pass == 0 ? std::vector<Color>{} : colours, pass == 2 ? 3 : 0);
                for (std::size_t d = 0; d < frames->dirs.size(); ++d) {
                    for (std::size_t f = 0; f < frames->dirs[d].size(); ++f) {
                        const char* dirs = "NESW";
                        const char* suffix = pass == 1 ? "C" : pass == 2 ? "A" : "";
                        char caption[32];
                        // The first frame of a direction carries the id, as in 44EC, and the later
                        // ones the frame number, as in E1C, which keeps the captions short enough
                        // for the cell.
                        if (f == 0) {
                            std::snprintf(caption, sizeof caption, "%d%c%s", id, dirs[d], suffix);
                        } else {
                            std::snprintf(caption, sizeof caption, "%c%d%s", dirs[d], static_cast<int>(f), suffix);
                        }
                        sheet.add(frames->dirs[d][f].to_image(), caption);
                    }
                }
                sheet.break_row();
            }
        }
        std::string e = sheet.image(1).save_png(folder / (std::string(name) + ".png"));
        // The doubled sheet is tried only if the first save went well, so the first error is the
        // one returned.
        if (e.empty()) {
            e = sheet.image(2).save_png(folder / (std::string(name) + "@2x.png"));
        }
        return e;
    };
    if (std::string e = sheet_for(true, 32, "outfits_people"); !e.empty()) {
        return e;
    }
    if (std::string e = sheet_for(true, 32, "outfits_people_plain", 0); !e.empty()) {
        return e;
    }
    if (std::string e = sheet_for(true, 32, "outfits_people_coloured", 1); !e.empty()) {
        return e;
    }
    if (std::string e = sheet_for(false, 32, "outfits_creatures"); !e.empty()) {
        return e;
    }
    // Last sheet, so its result is the result of the whole call. People are requested at 32 pixels
    // only; a coloured look on a 64 canvas would need a sheet of its own here.
    return sheet_for(false, 64, "outfits_large");
}

}  // namespace quelmar::forge
