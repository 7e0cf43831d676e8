/*
 * Draws item icons as small vector-like shapes on a 32 by 32 PixelCanvas. Shared shape helpers
 * take colour ramps as arguments, so one sword or boot outline serves several items. A table maps
 * each item id to a label and a function that calls those helpers; drawing an id looks it up, runs
 * the function on a fresh canvas and finishes the result into a centred image. The black iron
 * pieces skip the table and pick a helper by name. Shapes are painted in call order, later ones
 * over earlier ones, so the order of calls inside a helper is part of the drawing.
 */
#include "item_art.hpp"

#include <cmath>
#include <numbers>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "pixel_canvas.hpp"

namespace quelmar::forge {

namespace {

using P = PixelCanvas;

// The pale gold-and-rose shimmer of the aurora pieces and the faint glow of magic gear.
void aurora_glow(P& c, double cx, double cy, double r) {
    // The colour and strength are fixed here so that all aurora pieces match; callers choose just
    // the place and size. They call it after the item's shapes are drawn.
    c.glow_disc(cx, cy, r, Rgba8{255, 226, 200, 120});
}

// The length is measured along the diagonal, and 0.7071 turns it into equal steps on both axes.
// Length 20 moves the tip 14.1 pixels right and up from the guard, to about (23.1, 8.9).
void sword(P& c, Ramp blade, Ramp hilt, Ramp guard, int length, bool wide = false) {
    // Diagonal, tip to the top right; the grip at the bottom left.
    const double gx = 9, gy = 23;  // the guard's centre
    const double tx = gx + length * 0.7071, ty = gy - length * 0.7071;
    c.line(gx, gy, tx, ty, blade, 3, wide ? 4.0 : 3.0);
    // Pulled in by one pixel at each end so that the light line stays within the wider blade below
    // it.
    c.line(gx + 1, gy - 1, tx - 1, ty + 1, blade, 4, 1.0);  // the bright edge
    // The guard runs across the blade's direction and is painted after it, hiding the square start
    // of the blade.
    c.line(gx - 4, gy - 4, gx + 4, gy + 4, guard, 2, 2.5);
    c.line(gx, gy, gx - 5, gy + 5, hilt, 2, 2.2);
    c.ball(gx - 6, gy + 6, 1.8, 1.8, guard, 2);
}

// The handle goes first and the head covers its upper end. The light line marks the cutting edge,
// and the small dark shape is the back of the head.
void axe(P& c, Ramp head, Ramp handle) {
    c.line(7, 27, 22, 6, handle, 2, 2.5);
    c.poly({{15, 5}, {25, 3}, {29, 9}, {27, 17}, {20, 15}, {17, 11}}, head, 2);
    c.line(25, 4, 28, 15, head, 4, 1.0);
    c.poly({{13, 9}, {17, 8}, {18, 13}, {14, 13}}, head, 1);
}

void mace(P& c, Ramp head, Ramp handle) {
    c.line(7, 26, 18, 13, handle, 2, 2.5);
    c.ball(21, 10, 6, 6, head, 2);
    // Eight spikes, 45 degrees apart. Each starts at radius 5, inside the ball of radius 6, so no
    // gap shows, and ends at 8.5: the first runs from (26, 10) to (29.5, 10).
    for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4;
        c.line(21 + std::cos(a) * 5, 10 + std::sin(a) * 5, 21 + std::cos(a) * 8.5, 10 + std::sin(a) * 8.5, head, 3,
               1.6);
    }
    c.ball(5.5, 27.5, 1.8, 1.8, head, 2);
}

// The limb is a chain of 24 short lines, each starting where the last one ended. A larger depth
// gives a deeper curve, and the grip moves with it.
void bow(P& c, Ramp wood, Ramp string_ramp, double depth, bool recurve) {
    // Standing upright: the limb curves to the right, the string runs straight on the left.
    const double top = 3, bottom = 28, x0 = 10;
    double last_x = x0, last_y = top;
    for (int i = 1; i <= 24; ++i) {
        const double t = static_cast<double>(i) / 24;
        const double y = top + (bottom - top) * t;
        // Half a sine wave: zero at both tips and equal to depth in the middle, so a depth of 8
        // puts the limb's middle at x = 18.
        double bulge = std::sin(t * std::numbers::pi) * depth;
        if (recurve) {
            // Pulls the outer 12 percent of the limb back towards the string. At i = 1 with depth
            // 12 it takes off about 1.57 pixels, as much as the curve had added, so the tip starts
            // out straight.
            bulge -= std::sin(t * 2 * std::numbers::pi) * 0.0 + (t < 0.12 || t > 0.88 ? 2.0 * (0.12 - std::min(t, 1 - t)) * 10 : 0);
        }
        const double x = x0 + bulge;
        c.line(last_x, last_y, x, y, wood, 2, 2.4);
        last_x = x;
        last_y = y;
    }
    c.line(x0, top + 1, x0, bottom - 1, string_ramp, 4, 1.0);
    // Three pixels wide and centred on the deepest point of the curve: for depth 8 it covers x =
    // 17 to 19.
    c.rect(static_cast<int>(x0 + depth) - 1, 14, 3, 4, Ramp::LEATHER, 2);  // the grip
}

// The stock is drawn first so that the metal bow lies over it. The two paper-coloured lines run
// from the bow's ends to a common point on the stock, which makes the string look drawn back.
void crossbow(P& c, Ramp metal, Ramp wood) {
    c.line(16, 6, 16, 28, wood, 2, 3.0);
    double lx = 4, ly = 12;
    for (int i = 1; i <= 16; ++i) {
        const double t = static_cast<double>(i) / 16;
        const double x = 4 + 24 * t;
        // The bow's ends stay at y = 12 and its middle rises five pixels to y = 7.
        const double y = 12 - std::sin(t * std::numbers::pi) * 5;
        c.line(lx, ly, x, y, metal, 2, 2.2);
        lx = x;
        ly = y;
    }
    c.line(4, 12, 16, 14, Ramp::PAPER, 3, 1.0);
    c.line(28, 12, 16, 14, Ramp::PAPER, 3, 1.0);
    c.rect(15, 4, 3, 4, metal, 3);
}

void wand(P& c, Ramp stick, Ramp gem, bool long_one) {
    const double len = long_one ? 22 : 17;
    c.line(7, 26, 7 + len * 0.7, 26 - len * 0.7, stick, 2, 2.2);
    // The gem sits 1.5 pixels past the end of the stick on both axes, so its ball covers the tip.
    // For the long wand the stick ends at (22.4, 10.6) and the gem is centred on (23.9, 9.1).
    const double hx = 7 + len * 0.7 + 1.5, hy = 26 - len * 0.7 - 1.5;
    c.ball(hx, hy, 3.2, 3.2, gem, 2);
    // The halo takes the gem ramp's tone 4 with its own alpha, so a new gem colour brings a
    // matching glow without further changes.
    c.glow_disc(hx, hy, 6, Palette::with_alpha(Palette::colour(gem, 4), 110));
}

// The prongs come before the gem so that it appears held between them. Keep the gem and its glow
// on the same centre.
void staff(P& c, Ramp shaft, Ramp head, Ramp gem) {
    c.line(6, 29, 22, 9, shaft, 2, 2.4);
    // Two prongs hold the gem.
    c.line(19, 9, 20, 3, head, 3, 1.6);
    c.line(25, 12, 29, 8, head, 3, 1.6);
    c.ball(24, 7, 3.6, 3.6, gem, 2);
    c.glow_disc(24, 7, 7, Palette::with_alpha(Palette::colour(gem, 4), 120));
}

void rod(P& c, Ramp shaft, Ramp knot, bool leaves) {
    c.line(6, 29, 23, 6, shaft, 2, 2.6);
    c.ball(23.5, 5.5, 3.4, 3.4, knot, 2);
    // Optional leaves are painted after the shaft and knot and lie on top of them.
    if (leaves) {
        c.ellipse(18, 8, 3, 1.6, Ramp::LEAF, 3);
        c.ellipse(27, 10, 1.6, 3, Ramp::LEAF, 2);
    }
}

// A disc of radius 10 over one of radius 12 leaves a two pixel rim. The cross lines and the boss
// come last, or the face would hide them.
void round_shield(P& c, Ramp face, Ramp rim) {
    c.ball(16, 16, 12, 12, rim, 2);
    c.ball(16, 16, 10, 10, face, 2);
    c.line(8, 16, 24, 16, rim, 1, 1.0);
    c.line(16, 8, 16, 24, rim, 1, 1.0);
    c.ball(16, 16, 3, 3, rim, 3);
}

void kite_shield(P& c, Ramp face, Ramp rim, Ramp emblem) {
    c.poly({{5, 4}, {27, 4}, {27, 14}, {16, 29}, {5, 14}}, rim, 2);
    // The face is set in by two or three pixels so that the first shape remains visible as a rim.
    // The next shape repaints the left half one tone lighter, as if lit from that side.
    c.poly({{7, 6}, {25, 6}, {25, 14}, {16, 26}, {7, 14}}, face, 2);
    c.poly({{7, 6}, {16, 6}, {16, 26}, {7, 14}}, face, 3);
    // Ramp::NONE means a plain shield. Otherwise two bars form a cross in the emblem's ramp.
    if (emblem != Ramp::NONE) {
        c.rect(15, 9, 3, 13, emblem, 3);
        c.rect(11, 12, 11, 3, emblem, 3);
    }
}

void book(P& c, Ramp cover, Ramp trim, Ramp mark) {
    // The cover, painted next, is smaller and moved up and left by one, which leaves three columns
    // of paper at the right and two rows at the bottom.
    c.rect(6, 5, 21, 23, Ramp::PAPER, 3);  // the pages, seen at the right and bottom
    c.rect(5, 4, 19, 22, cover, 2);
    c.rect(5, 4, 3, 22, cover, 1);  // the spine
    c.rect(9, 8, 12, 1, trim, 3);
    c.rect(9, 21, 12, 1, trim, 3);
    if (mark != Ramp::NONE) {
        c.ball(15, 14.5, 3.5, 3.5, mark, 2);
    }
}

void quiver(P& c) {
    c.poly({{10, 10}, {19, 7}, {25, 27}, {16, 30}}, Ramp::LEATHER, 2);
    c.line(12, 14, 21, 11, Ramp::LEATHER, 1, 1.0);
    // Each arrow stands 3.2 pixels right of the one before and slightly higher, so the three fan
    // out instead of lining up.
    for (int i = 0; i < 3; ++i) {
        const double x = 11 + i * 3.2;
        c.line(x + 1, 9 - i, x - 1, 3 - i * 0.3, Ramp::WOOD, 3, 1.0);
        c.poly({{x - 3, 2.0 - i * 0.3}, {x + 1, 2.0 - i * 0.3}, {x, 6.0 - i}}, Ramp::RED, 3);
    }
}

void hood(P& c, Ramp cloth) {
    c.ball(16, 15, 11, 11, cloth, 2);
    c.poly({{6, 18}, {26, 18}, {28, 28}, {4, 28}}, cloth, 1);
    // The dark face opening must come last; both cloth shapes cover its area.
    c.ellipse(16, 17, 6, 7, Ramp::BLACK_IRON, 1);
}

void helmet(P& c, Ramp metal, Ramp crest, bool visor) {
    c.ball(16, 16, 11, 11, metal, 2);
    // Cuts the ball flat at y = 24. The brim above it covers rows 21 to 23 and so ends exactly at
    // the cut.
    c.erase_rect(0, 24, 32, 8);
    c.rect(5, 21, 22, 3, metal, 1);
    c.rect(5, 12, 22, 2, metal, 3);  // a riveted band
    for (int x = 7; x < 26; x += 4) c.dot(x, 12, metal, 4);
    // A closed helmet gets a T-shaped slit made of two dark bars; an open one gets a light nose
    // guard in about the same place.
    if (visor) {
        c.rect(9, 15, 14, 2, Ramp::BLACK_IRON, 0);
        c.rect(15, 17, 2, 5, Ramp::BLACK_IRON, 0);
    } else {
        c.rect(15, 14, 2, 9, metal, 3);  // the nose guard
    }
    if (crest != Ramp::NONE) {
        c.ellipse(16, 4, 3, 4, crest, 3);
        c.line(16, 3, 23, 1, crest, 2, 2.0);
    }
}

void wizard_hat(P& c, Ramp cloth, Ramp band) {
    c.ellipse(16, 25, 13, 3.5, cloth, 1);
    c.poly({{8, 24}, {24, 24}, {19, 8}, {23, 2}, {14, 7}}, cloth, 2);
    c.rect(9, 21, 14, 3, band, 3);
    c.dot(16, 15, Ramp::GOLD, 4);
    c.dot(13, 18, Ramp::GOLD, 4);
}

// The torso of a worn armour: shoulders, sleeves and a body.
void torso(P& c, Ramp body, Ramp sleeves, bool long_skirt) {
    // The skirt flag moves the lower hem from y = 26 to y = 29; the rest of the outline is shared.
    c.poly({{6, 5}, {26, 5}, {30, 12}, {27, 19}, {24, 14}, {24, long_skirt ? 29.0 : 26.0},
            {8, long_skirt ? 29.0 : 26.0}, {8, 14}, {5, 19}, {2, 12}},
           body, 2);
    // The sleeves repaint the outer parts of the body, so passing the same ramp twice gives a
    // garment of one colour.
    c.poly({{6, 5}, {9, 5}, {5, 19}, {2, 12}}, sleeves, 2);
    c.poly({{26, 5}, {23, 5}, {27, 19}, {30, 12}}, sleeves, 2);
    c.ellipse(16, 5, 4, 2.5, Ramp::NONE, 0);
    // Cuts the neck opening out of the finished body, so it has to follow the shapes that fill
    // this area.
    c.erase_rect(13, 4, 6, 3);
}

// Raises every second pixel by one tone in a checkerboard, which reads as mail. It works on pixels
// already drawn in the given ramp, so call it after the garment. A leather belt on iron legs keeps
// its tone.
void chain_pattern(P& c, Ramp metal) {
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (c.ramp_at(x, y) == metal && (x + y) % 2 == 0) {
                c.set_tone(x, y, c.tone_at(x, y) + 1);
            }
        }
    }
}

void legs(P& c, Ramp cloth, Ramp belt) {
    // One outline makes both legs; the point at (16, 13) is the notch between them.
    c.poly({{8, 4}, {24, 4}, {26, 28}, {18, 28}, {16, 13}, {14, 28}, {6, 28}}, cloth, 2);
    c.rect(8, 4, 17, 3, belt, 2);
}

void boots(P& c, Ramp leather, Ramp trim) {
    // Both boots use the same shapes, the second one 12 pixels further right, so both toes point
    // right. The second shaft is one tone lighter to tell them apart.
    for (int k = 0; k < 2; ++k) {
        const int x = k == 0 ? 4 : 16;
        c.rect(x + 2, 6, 7, 15, leather, 2 + k % 2);
        c.poly({{x + 2.0, 19}, {x + 9.0, 19}, {x + 12.0, 23}, {x + 12.0, 27}, {x + 2.0, 27}}, leather, 2);
        c.rect(x + 2, 26, 10, 2, trim, 1);
        c.rect(x + 1, 6, 9, 3, trim, 3);
    }
}

void amulet(P& c, Ramp chain, Ramp pendant, Ramp gem) {
    for (int i = 0; i <= 16; ++i) {
        const double t = static_cast<double>(i) / 16;
        // Angles from 18 to 162 degrees, with y growing downwards, make the chain hang. Its lowest
        // dot is (16, 18), inside the pendant drawn afterwards, so the two look joined.
        const double a = std::numbers::pi * (0.1 + 0.8 * t);
        c.dot(static_cast<int>(16 + std::cos(a) * 11), static_cast<int>(4 + std::sin(a) * 14), chain, 3);
    }
    c.ball(16, 22, 6, 6, pendant, 2);
    c.ball(16, 22, 3.4, 3.4, gem, 3);
}

void ring(P& c, Ramp metal, Ramp gem) {
    c.ellipse(16, 19, 9, 8, metal, 2);
    c.ellipse(16, 19.5, 6, 5, Ramp::NONE, 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Adding 0.5 tests the pixel's centre. The hole lies half a pixel lower than the outer
            // ellipse, so the band is 3.5 pixels thick at the top, where a gem sits, and 2.5 at
            // the bottom.
            const double dx = (x + 0.5 - 16) / 6, dy = (y + 0.5 - 19.5) / 5;
            if (dx * dx + dy * dy <= 1.0) {
                c.erase(x, y);
            }
        }
    }
    if (gem != Ramp::NONE) {
        c.ball(16, 10, 4, 3.6, gem, 2);
    }
}

void backpack(P& c, Ramp bag, Ramp flap, int size) {
    // Size 0 gives a bag of 14 by 16 pixels and size 2 one of 20 by 22. The width is centred on x
    // = 16 and the bottom stays at y = 29, so bigger bags grow upwards.
    const int w = 14 + size * 3, h = 16 + size * 3;
    const int x = 16 - w / 2, y = 29 - h;
    c.rect(x, y + 3, w, h - 3, bag, 2);
    c.ellipse(16, y + 4, w / 2.0, 4, bag, 2);
    c.poly({{x - 0.5, y + 2.0}, {x + w + 0.5, y + 2.0}, {x + w - 1.0, y + h * 0.45}, {x + 1.0, y + h * 0.45}},
           flap, 3);
    // Placed from the same 45 percent of the height as the lower edge of the flap, so the clasp
    // follows it at each size.
    c.rect(15, y + static_cast<int>(h * 0.45) - 2, 3, 3, Ramp::GOLD, 3);
    c.rect(x + 2, y + h - 8, w - 4, 5, bag, 1);  // the front pocket
    c.line(16, y - 1, 16, y + 2, Ramp::LEATHER, 1, 2.0);
}

void arrows(P& c, Ramp head) {
    for (int i = 0; i < 3; ++i) {
        // The middle arrow has offset 0, and the others are moved four pixels left and right.
        const double o = (i - 1) * 4.0;
        c.line(6 + o, 26, 24 + o, 8, Ramp::WOOD, 3, 1.0);
        c.poly({{24 + o, 5}, {27 + o, 8}, {23 + o, 10}}, head, 3);
        c.poly({{5 + o, 24}, {8 + o, 27}, {5 + o, 29}, {3 + o, 27}}, Ramp::PAPER, 3);
    }
}

// The flask's radius and centre set the position of neck, cork, liquid and highlight, so change
// those two together. The depth darkens the liquid alone: the large life potion passes 1, which
// turns its tones 3, 2 and 1 into 2, 1 and 0.
void potion(P& c, Ramp liquid, bool big, int depth = 0) {
    const double r = big ? 9.0 : 7.5;
    const double cy = big ? 19.0 : 20.0;
    c.ball(16, cy, r, r, Ramp::CRYSTAL, 3);
    c.rect(13, static_cast<int>(cy - r) - 6, 6, 7, Ramp::CRYSTAL, 3);
    c.rect(12, static_cast<int>(cy - r) - 9, 8, 4, Ramp::WOOD, 2);  // the cork
    // The liquid fills the lower part of the flask.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The liquid uses a radius 1.5 smaller than the flask, leaving a wall of glass around
            // it. The second test sets the surface: in the small flask it begins at row 18, since
            // 20 - 7.5 * 0.35 is 17.4.
            const double dx = (x + 0.5 - 16) / (r - 1.5), dy = (y + 0.5 - cy) / (r - 1.5);
            if (dx * dx + dy * dy <= 1.0 && y >= cy - r * 0.35) {
                c.dot(x, y, liquid, (dx < -0.3 && dy < 0.2 ? 3 : dx > 0.45 || dy > 0.6 ? 1 : 2) - depth);
            }
        }
    }
    // Two bright pixels on the empty glass above the liquid, rows 15 and 16 in the small flask.
    c.dot(12, static_cast<int>(cy - r * 0.55), Ramp::SNOW, 4);
    c.dot(12, static_cast<int>(cy - r * 0.55) + 1, Ramp::SNOW, 4);
}

void apple(P& c) {
    c.ball(16, 18, 9, 8.5, Ramp::RED, 2);
    c.line(16, 10, 17, 5, Ramp::WOOD, 1, 1.5);
    c.ellipse(21, 7, 3.5, 1.8, Ramp::LEAF, 3);
}

void meat(P& c) {
    c.line(20, 12, 27, 5, Ramp::BONE, 3, 3.0);
    c.ball(27.5, 4.5, 2.2, 2.2, Ramp::BONE, 3);
    // The orange ball is smaller and set up and left, so the red one remains as a dark edge at the
    // lower right.
    c.ball(13, 19, 10, 8, Ramp::RED, 1);
    c.ball(12, 18, 8, 6.5, Ramp::ORANGE, 1);
}

void pie(P& c) {
    c.ellipse(16, 21, 13, 7, Ramp::WOOD, 2);
    c.ellipse(16, 18, 12, 7, Ramp::SAND, 2);
    // Five slanted strips, four pixels apart, are centred on the pie because k runs from -2 to 2.
    for (int k = -2; k <= 2; ++k) {
        c.line(16 + k * 4 - 3, 13, 16 + k * 4 + 3, 23, Ramp::ORANGE, 2, 1.0);
    }
    c.ellipse(16, 18, 3, 2, Ramp::RED, 2);
}

void stew(P& c) {
    c.ellipse(16, 17, 13, 5, Ramp::ORANGE, 1);
    c.ellipse(16, 17, 11, 3.5, Ramp::WOOD, 3);
    // The bowl is painted over the front half of the soup's ellipses, so the soup seems to lie
    // inside. The chunks are added afterwards and stay visible.
    c.poly({{3, 17}, {29, 17}, {25, 27}, {7, 27}}, Ramp::IRON, 2);
    c.ellipse(12, 16, 2, 1.2, Ramp::ORANGE, 4);
    c.ellipse(19, 17, 2, 1.2, Ramp::GREEN, 3);
    for (int k = 0; k < 3; ++k) {
        // Each wisp of steam fades as it rises, with alpha 90, 70 and 50, and sways by one pixel
        // on the way.
        c.glow(11 + k * 5, 8, Rgba8{255, 255, 255, 90});
        c.glow(12 + k * 5, 6, Rgba8{255, 255, 255, 70});
        c.glow(11 + k * 5, 4, Rgba8{255, 255, 255, 50});
    }
}

void pickaxe(P& c) {
    c.line(8, 28, 20, 8, Ramp::WOOD, 2, 2.5);
    // The head is built from small discs along an arc. The angles lie in the upper half of the
    // ellipse, so it bows upwards, with its highest disc at (25, 7).
    for (int i = 0; i <= 12; ++i) {
        const double t = static_cast<double>(i) / 12;
        const double a = std::numbers::pi * (1.1 + 0.8 * t);
        c.ellipse(19 + std::cos(a) * 12 + 6, 16 + std::sin(a) * 9 + 0, 1.5, 1.5, Ramp::IRON, 3);
    }
}

void sickle(P& c) {
    c.line(8, 29, 13, 20, Ramp::WOOD, 2, 2.6);
    for (int i = 0; i <= 20; ++i) {
        const double t = static_cast<double>(i) / 20;
        const double a = std::numbers::pi * (0.55 + 1.25 * t);
        // The discs shrink from a radius of 1.92 at the handle to 0.8 at the end, which makes the
        // blade taper to a point.
        c.ellipse(18 + std::cos(a) * 8, 12 + std::sin(a) * 8, 1.6 * (1.2 - t * 0.7), 1.6 * (1.2 - t * 0.7),
                  Ramp::STEEL, 3);
    }
}

void ore(P& c, Ramp vein) {
    // The rock is the same for any ore; the vein ramp alone tells the metal.
    c.poly({{5, 20}, {9, 9}, {18, 5}, {26, 10}, {28, 22}, {20, 28}, {9, 27}}, Ramp::STONE, 2);
    c.poly({{9, 9}, {18, 5}, {20, 12}, {11, 15}}, Ramp::STONE, 3);
    c.line(10, 19, 16, 15, vein, 3, 2.4);
    c.line(17, 21, 24, 17, vein, 3, 2.4);
    c.line(14, 11, 19, 9, vein, 4, 2.0);
    c.dot(21, 14, vein, 4);
}

void ingot(P& c, Ramp metal) {
    // The whole bar is filled with the dark side tone first, then the top face is painted light.
    // What remains dark reads as the front and the right side.
    c.poly({{4, 22}, {10, 12}, {28, 12}, {28, 16}, {22, 26}, {4, 26}}, metal, 1);
    c.poly({{4, 22}, {10, 12}, {28, 12}, {22, 22}}, metal, 3);
}

void herb(P& c, Ramp leaf, Ramp flower) {
    c.line(16, 28, 16, 12, Ramp::GRASS, 1, 1.5);
    c.ellipse(10, 18, 5, 2.5, leaf, 2);
    c.ellipse(22, 16, 5, 2.5, leaf, 2);
    c.ellipse(12, 24, 4, 2, leaf, 2);
    c.ellipse(20, 23, 4, 2, leaf, 2);
    if (flower != Ramp::NONE) {
        for (int k = 0; k < 5; ++k) {
            // Petals are 72 degrees apart. Subtracting a quarter turn points the first one
            // straight up, at (16, 5).
            const double a = k * 2 * std::numbers::pi / 5 - std::numbers::pi / 2;
            c.ellipse(16 + std::cos(a) * 4, 9 + std::sin(a) * 4, 2.6, 2.6, flower, 3);
        }
        // The gold centre goes last to cover the point where the petals meet. Without a flower
        // ramp, a single bud of the leaf colour takes this place.
        c.ball(16, 9, 1.8, 1.8, Ramp::GOLD, 3);
    } else {
        c.ellipse(16, 9, 3, 4, leaf, 3);
    }
}

void bone(P& c) {
    c.line(9, 23, 23, 9, Ramp::BONE, 3, 3.2);
    // Two knobs at each end of the shaft, set to either side of its line.
    for (const auto& [x, y] : {std::pair{7.0, 22.0}, {10.0, 25.0}, {22.0, 7.0}, {25.0, 10.0}}) {
        c.ball(x, y, 2.8, 2.8, Ramp::BONE, 3);
    }
}

void hide(P& c) {
    c.poly({{6, 7}, {12, 9}, {20, 9}, {26, 6}, {24, 14}, {27, 24}, {21, 23}, {16, 28}, {11, 23}, {5, 24}, {8, 14}},
           Ramp::LEATHER, 2);
    c.ellipse(16, 16, 5, 6, Ramp::LEATHER, 3);
}

void spool(P& c) {
    c.rect(9, 6, 14, 3, Ramp::WOOD, 2);
    c.rect(9, 23, 14, 3, Ramp::WOOD, 2);
    c.column(11, 9, 10, 14, Ramp::PAPER, 3);
    // One slightly slanted line on every second row suggests wound thread. It runs after the
    // column it is drawn on.
    for (int y = 10; y < 23; y += 2) {
        c.line(11, y, 20, y + 1, Ramp::BONE, 2, 1.0);
    }
    c.line(21, 20, 27, 28, Ramp::PAPER, 3, 1.0);
}

void stinger(P& c) {
    for (int i = 0; i <= 20; ++i) {
        const double t = static_cast<double>(i) / 20;
        const double x = 8 + t * 18, y = 24 - t * 14 - std::sin(t * std::numbers::pi) * 4;
        // The radius falls from 4.8 to 0.6, so the discs merge into a tapering sting.
        const double r = 4.2 * (1 - t) + 0.6;
        // Three discs out of seven are dark, which makes the stripes. From i = 14 on, t is no
        // longer below 0.7 and the tip stays gold.
        c.ellipse(x, y, r, r, i % 7 < 3 && t < 0.7 ? Ramp::BLACK_IRON : Ramp::GOLD, 2);
    }
}

void scale(P& c) {
    c.poly({{16, 4}, {26, 10}, {25, 20}, {16, 28}, {7, 20}, {6, 10}}, Ramp::GREEN, 2);
    for (int k = 0; k < 3; ++k) {
        c.line(9, 12 + k * 5, 16, 16 + k * 5, Ramp::GREEN, 1, 1.0);
        c.line(16, 16 + k * 5, 23, 12 + k * 5, Ramp::GREEN, 1, 1.0);
    }
    c.line(16, 5, 16, 26, Ramp::GREEN, 3, 1.0);
}

void feather(P& c) {
    c.line(7, 28, 24, 5, Ramp::BONE, 2, 1.0);
    for (int i = 0; i <= 14; ++i) {
        const double t = static_cast<double>(i) / 14;
        const double x = 9 + t * 14, y = 25 - t * 18;
        // The vane is one pixel in radius at both ends and 5.2 in the middle, at i = 7. Every
        // third disc is one tone lighter, which gives the barbs.
        c.ellipse(x, y, 4.2 * std::sin(t * std::numbers::pi) + 1, 2.2, Ramp::BLACK_IRON, 2 + (i % 3 == 0));
    }
    // Follows the first line's exact path once more, because the vane has covered it.
    c.line(7, 28, 24, 5, Ramp::PURPLE, 2, 1.0);
}

void essence(P& c) {
    // A ghostly wisp: a round core trailing a curl upwards.
    for (int i = 0; i < 14; ++i) {
        const double t = i / 13.0;
        // The sideways swing is multiplied by t, so the wisp is still at the core and curls more
        // the higher it gets, while its discs shrink from radius 7.5 to 1.
        c.ellipse(16 + std::sin(t * 5.0) * 5 * t, 22 - t * 18, 6.5 * (1 - t) + 1, 6.5 * (1 - t) + 1, Ramp::PURPLE,
                  3 + (i % 3 == 0 ? 1 : 0));
    }
    c.ball(16, 22, 5, 5, Ramp::ROSE, 3);
    c.dot(14, 21, Ramp::BLACK_IRON, 1);
    c.dot(18, 21, Ramp::BLACK_IRON, 1);
    c.glow_disc(16, 18, 14, Rgba8{210, 180, 255, 120});
}

void gear(P& c, Ramp metal) {
    for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4;
        // Subtracting 2 centres each four pixel tooth on its point of the circle. The wheel is
        // painted afterwards and hides the inner part of the teeth.
        c.rect(static_cast<int>(16 + std::cos(a) * 10.5) - 2, static_cast<int>(16 + std::sin(a) * 10.5) - 2, 4, 4,
               metal, 2);
    }
    c.ball(16, 16, 10, 10, metal, 2);
    c.ellipse(16, 16, 3.5, 3.5, Ramp::NONE, 0);
    // The hole has a radius of 3.5 around 16, so pixels 12 to 20 are enough to search.
    for (int y = 12; y < 21; ++y) {
        for (int x = 12; x < 21; ++x) {
            if (std::hypot(x + 0.5 - 16, y + 0.5 - 16) < 3.5) {
                c.erase(x, y);
            }
        }
    }
}

// All corners are derived from size. For 10 they are (6, 13), (10.5, 7), (21.5, 7), (26, 13) and
// (16, 26). The later facets lighten the top and left and darken the right; the middle keeps tone
// 2.
void gem(P& c, Ramp stone, double size) {
    const double r = size;
    c.poly({{16 - r, 13}, {16 - r * 0.55, 13 - r * 0.6}, {16 + r * 0.55, 13 - r * 0.6}, {16 + r, 13}, {16, 13 + r * 1.3}},
           stone, 2);
    c.poly({{16 - r * 0.55, 13 - r * 0.6}, {16 + r * 0.55, 13 - r * 0.6}, {16 + r * 0.3, 13}, {16 - r * 0.3, 13}},
           stone, 4);
    c.poly({{16 - r, 13}, {16 - r * 0.3, 13}, {16, 13 + r * 1.3}}, stone, 3);
    c.poly({{16 + r, 13}, {16 + r * 0.3, 13}, {16, 13 + r * 1.3}}, stone, 1);
}

// The ramp chooses a sign rather than a colour: RED draws a flame in LAVA and GOLD, GREEN a cross.
// Any other value gives the scratched blank stone, so a new rune needs its own branch.
void rune_stone(P& c, Ramp glyph) {
    c.poly({{8, 5}, {24, 4}, {26, 27}, {7, 28}}, Ramp::STONE, 3);
    c.poly({{8, 5}, {24, 4}, {24, 7}, {8, 8}}, Ramp::STONE, 4);
    if (glyph == Ramp::RED) {
        c.poly({{16, 10}, {20, 17}, {19, 23}, {13, 23}, {12, 17}}, Ramp::LAVA, 3);
        c.poly({{16, 15}, {18, 19}, {16, 22}, {14, 19}}, Ramp::GOLD, 4);
    } else if (glyph == Ramp::GREEN) {
        c.rect(14, 10, 4, 13, Ramp::GREEN, 3);
        c.rect(10, 14, 12, 4, Ramp::GREEN, 3);
    } else {
        c.line(12, 11, 20, 21, Ramp::STONE, 1, 1.0);  // a faint scratch on a blank stone
    }
}

void badge(P& c) {
    c.poly({{16, 3}, {27, 9}, {25, 22}, {16, 29}, {7, 22}, {5, 9}}, Ramp::GOLD, 2);
    // The purple field is a smaller copy of the gold shape, which leaves the gold as a border.
    c.poly({{16, 6}, {24, 10}, {22, 21}, {16, 26}, {10, 21}, {8, 10}}, Ramp::PURPLE, 2);
    c.ellipse(16, 15, 4, 5, Ramp::BONE, 3);  // the veil
    c.rect(13, 19, 7, 3, Ramp::BONE, 2);
}

void ice_crystal(P& c) {
    c.poly({{16, 2}, {21, 10}, {20, 26}, {16, 30}, {12, 26}, {11, 10}}, Ramp::CRYSTAL, 3);
    c.poly({{16, 2}, {21, 10}, {16, 12}}, Ramp::SNOW, 4);
    c.poly({{7, 12}, {11, 16}, {10, 25}, {6, 22}}, Ramp::CRYSTAL, 2);
    c.poly({{25, 12}, {21, 16}, {22, 25}, {26, 22}}, Ramp::CRYSTAL, 2);
    c.glow_disc(16, 16, 14, Rgba8{200, 240, 255, 70});
}

void fragment(P& c, Ramp stone) {
    c.poly({{10, 5}, {22, 4}, {27, 13}, {20, 28}, {16, 24}, {12, 27}, {5, 14}}, stone, 2);
    // The two lighter facets and the dark crack meet at (17, 12), so move that point in all three
    // together.
    c.poly({{10, 5}, {22, 4}, {17, 12}}, stone, 4);
    c.poly({{5, 14}, {10, 5}, {17, 12}, {12, 27}}, stone, 3);
    c.line(17, 12, 16, 24, stone, 1, 1.0);
    c.glow_disc(16, 15, 14, Palette::with_alpha(Palette::colour(stone, 4), 90));
}

void map_scroll(P& c) {
    c.rect(5, 7, 22, 19, Ramp::PAPER, 3);
    c.column(3, 5, 4, 23, Ramp::PAPER, 2);
    c.column(25, 5, 4, 23, Ramp::PAPER, 2);
    c.line(9, 20, 14, 13, Ramp::WOOD, 1, 1.0);
    c.line(14, 13, 20, 17, Ramp::WOOD, 1, 1.0);
    c.ellipse(20, 12, 3, 2, Ramp::BLUE, 3);
    c.line(18, 20, 22, 22, Ramp::RED, 2, 1.0);
    c.line(22, 20, 18, 22, Ramp::RED, 2, 1.0);
}

void hammer(P& c) {
    c.line(8, 28, 19, 11, Ramp::WOOD, 2, 2.6);
    c.poly({{12, 6}, {24, 2}, {28, 11}, {17, 15}}, Ramp::IRON, 2);
    c.poly({{12, 6}, {24, 2}, {25, 5}, {13, 9}}, Ramp::IRON, 3);
    c.glow(27, 12, Rgba8{255, 200, 80, 200});
    c.glow(28, 14, Rgba8{255, 160, 60, 160});
}

void bestiary(P& c) {
    // Passes no mark, because the three slanted claw lines take the middle of the cover.
    book(c, Ramp::DIRT, Ramp::GOLD, Ramp::NONE);
    for (int k = 0; k < 3; ++k) {
        c.line(11 + k * 3, 9, 14 + k * 3, 21, Ramp::BONE, 4, 1.0);
    }
}

void banner(P& c) {
    c.line(8, 3, 8, 29, Ramp::WOOD, 2, 2.0);
    c.poly({{9, 4}, {26, 5}, {23, 11}, {26, 18}, {9, 17}}, Ramp::RED, 2);
    c.ball(16, 10.5, 2.6, 2.6, Ramp::GOLD, 3);
    c.ball(8, 3, 1.8, 1.8, Ramp::GOLD, 3);
}

// One row of the table. The function gets a blank canvas and makes the complete drawing, glow
// discs included; the label goes to the pack with the sprite.
struct ItemDraw {
    const char* label;
    std::function<void(P&)> draw;
    bool glow = false;
};

// The table is built on the first call and then shared, so the returned reference stays valid
// until the program ends. The map is sorted by id, and of two rows with the same id it would keep
// the first.
const std::map<int, ItemDraw>& item_table() {
    static const std::map<int, ItemDraw> TABLE = {
        {1684, {"Espada Curta", [](P& c) { sword(c, Ramp::IRON, Ramp::LEATHER, Ramp::WOOD, 14); }}},
        {1822, {"Machado de Batalha", [](P& c) { axe(c, Ramp::IRON, Ramp::WOOD); }}},
        {1711, {"Espada Longa", [](P& c) { sword(c, Ramp::STEEL, Ramp::LEATHER, Ramp::IRON, 20); }}},
        {1813, {"Maça de Guerra", [](P& c) { mace(c, Ramp::STEEL, Ramp::WOOD); }}},
        {1729, {"Lâmina de Cristal", [](P& c) {
                    sword(c, Ramp::CRYSTAL, Ramp::BLUE, Ramp::STEEL, 21, true);
                    c.glow_disc(18, 14, 10, Rgba8{180, 240, 255, 80});
                }}},
        {1797, {"Espada da Aurora", [](P& c) {
                    sword(c, Ramp::ROSE, Ramp::GOLD, Ramp::GOLD, 22, true);
                    aurora_glow(c, 18, 14, 13);
                }}},
        {1870, {"Arco Curto", [](P& c) { bow(c, Ramp::WOOD, Ramp::PAPER, 8, false); }}},
        {1872, {"Arco Longo", [](P& c) { bow(c, Ramp::LEATHER, Ramp::PAPER, 11, false); }}},
        {1883, {"Arco Élfico", [](P& c) {
                    bow(c, Ramp::GREEN, Ramp::GOLD, 11, true);
                    c.ellipse(21, 8, 2, 1.2, Ramp::LEAF, 3);
                    c.ellipse(21, 24, 2, 1.2, Ramp::LEAF, 3);
                }}},
        {1885, {"Besta Rúnica", [](P& c) {
                    crossbow(c, Ramp::IRON, Ramp::WOOD);
                    c.glow_disc(16, 20, 4, Rgba8{120, 200, 255, 200});
                }}},
        {1888, {"Arco da Aurora", [](P& c) {
                    bow(c, Ramp::GOLD, Ramp::ROSE, 12, true);
                    aurora_glow(c, 18, 16, 13);
                }}},
        {1903, {"Varinha de Aprendiz", [](P& c) { wand(c, Ramp::WOOD, Ramp::BLUE, false); }}},
        {1900, {"Varinha de Safira", [](P& c) { wand(c, Ramp::STEEL, Ramp::BLUE, true); }}},
        {1906, {"Cajado de Rubi", [](P& c) { staff(c, Ramp::WOOD, Ramp::GOLD, Ramp::RED); }}},
        {1907, {"Cajado da Aurora", [](P& c) {
                    staff(c, Ramp::GOLD, Ramp::GOLD, Ramp::ROSE);
                    aurora_glow(c, 22, 9, 12);
                }}},
        {1901, {"Bastão de Carvalho", [](P& c) { rod(c, Ramp::WOOD, Ramp::WOOD, true); }}},
        {1809, {"Bastão de Jade", [](P& c) {
                    rod(c, Ramp::GREEN, Ramp::CRYSTAL, false);
                    c.glow_disc(23.5, 5.5, 6, Rgba8{140, 255, 190, 110});
                }}},
        {1908, {"Cajado Ancestral", [](P& c) {
                    rod(c, Ramp::HAIR, Ramp::GREEN, true);
                    c.glow_disc(23.5, 5.5, 7, Rgba8{160, 255, 140, 120});
                }}},
        {1909, {"Bastão da Aurora", [](P& c) {
                    rod(c, Ramp::GOLD, Ramp::ROSE, true);
                    aurora_glow(c, 22, 8, 12);
                }}},
        {1910, {"Escudo de Madeira", [](P& c) { round_shield(c, Ramp::WOOD, Ramp::IRON); }}},
        {1913, {"Escudo de Ferro", [](P& c) { kite_shield(c, Ramp::IRON, Ramp::STEEL, Ramp::NONE); }}},
        {1924, {"Escudo Real", [](P& c) { kite_shield(c, Ramp::BLUE, Ramp::GOLD, Ramp::GOLD); }}},
        {1904, {"Grimório", [](P& c) { book(c, Ramp::PURPLE, Ramp::GOLD, Ramp::CRYSTAL); }}},
        {1905, {"Tomo Antigo", [](P& c) { book(c, Ramp::LEATHER, Ramp::GOLD, Ramp::GOLD); }}},
        {2157, {"Aljava de Couro", [](P& c) { quiver(c); }}},
        {1941, {"Capuz de Couro", [](P& c) { hood(c, Ramp::LEATHER); }}},
        {1970, {"Elmo de Ferro", [](P& c) { helmet(c, Ramp::IRON, Ramp::NONE, false); }}},
        {1980, {"Elmo de Cavaleiro", [](P& c) { helmet(c, Ramp::STEEL, Ramp::RED, true); }}},
        {1990, {"Chapéu de Mago", [](P& c) { wizard_hat(c, Ramp::BLUE, Ramp::GOLD); }}},
        {1995, {"Gibão de Couro", [](P& c) {
                    torso(c, Ramp::LEATHER, Ramp::LEATHER, false);
                    c.rect(8, 18, 16, 2, Ramp::WOOD, 1);
                }}},
        {2001, {"Cota de Malha", [](P& c) {
                    // The torso has to exist before the mail pattern, which searches the canvas
                    // for its ramp.
                    torso(c, Ramp::IRON, Ramp::IRON, false);
                    chain_pattern(c, Ramp::IRON);
                }}},
        {2025, {"Armadura de Placas", [](P& c) {
                    torso(c, Ramp::STEEL, Ramp::IRON, false);
                    c.rect(8, 13, 16, 1, Ramp::STEEL, 1);
                    c.rect(8, 19, 16, 1, Ramp::STEEL, 1);
                    // The bright ridge comes after the two dark seams and crosses them unbroken.
                    c.rect(15, 6, 2, 20, Ramp::STEEL, 4);
                }}},
        {2063, {"Armadura Dourada", [](P& c) {
                    torso(c, Ramp::GOLD, Ramp::GOLD, false);
                    c.rect(8, 13, 16, 1, Ramp::GOLD, 1);
                    c.rect(8, 19, 16, 1, Ramp::GOLD, 1);
                    c.ball(16, 10, 2.5, 2.5, Ramp::RED, 3);
                }}},
        {2050, {"Túnica Azul", [](P& c) {
                    torso(c, Ramp::BLUE, Ramp::BLUE, true);
                    c.rect(8, 16, 16, 2, Ramp::GOLD, 3);
                }}},
        {2023, {"Manto Verde", [](P& c) {
                    torso(c, Ramp::GREEN, Ramp::LEAF, true);
                    c.rect(15, 6, 2, 22, Ramp::LEAF, 1);
                }}},
        {2049, {"Manto das Sombras", [](P& c) {
                    torso(c, Ramp::PURPLE, Ramp::BLACK_IRON, true);
                    c.rect(15, 6, 2, 22, Ramp::BLACK_IRON, 2);
                    c.glow_disc(16, 16, 14, Rgba8{160, 90, 220, 60});
                }}},
        {2040, {"Colete de Rastreador", [](P& c) {
                    torso(c, Ramp::GREEN, Ramp::LEATHER, false);
                    c.line(8, 7, 24, 24, Ramp::LEATHER, 2, 2.0);
                }}},
        {2077, {"Calça de Couro", [](P& c) { legs(c, Ramp::LEATHER, Ramp::WOOD); }}},
        {2081, {"Calça de Malha", [](P& c) {
                    // The belt is leather and the mail pattern is asked for iron, so the belt
                    // stays smooth.
                    legs(c, Ramp::IRON, Ramp::LEATHER);
                    chain_pattern(c, Ramp::IRON);
                }}},
        {2082, {"Calça de Placas", [](P& c) {
                    legs(c, Ramp::STEEL, Ramp::IRON);
                    c.rect(7, 15, 7, 1, Ramp::STEEL, 1);
                    c.rect(19, 15, 7, 1, Ramp::STEEL, 1);
                }}},
        {2091, {"Botas de Couro", [](P& c) { boots(c, Ramp::LEATHER, Ramp::WOOD); }}},
        {2096, {"Botas de Ferro", [](P& c) { boots(c, Ramp::IRON, Ramp::STEEL); }}},
        {2093, {"Botas de Viajante", [](P& c) { boots(c, Ramp::WOOD, Ramp::GREEN); }}},
        {2094, {"Botas do Vento", [](P& c) {
                    boots(c, Ramp::CRYSTAL, Ramp::SNOW);
                    c.poly({{2, 8}, {6, 4}, {7, 11}}, Ramp::SNOW, 4);
                    c.poly({{30, 8}, {26, 4}, {25, 11}}, Ramp::SNOW, 4);
                }}},
        {2098, {"Botas Velozes", [](P& c) {
                    boots(c, Ramp::RED, Ramp::GOLD);
                }}},
        {2097, {"Botas da Aurora", [](P& c) {
                    boots(c, Ramp::ROSE, Ramp::GOLD);
                    aurora_glow(c, 16, 16, 14);
                }}},
        {2142, {"Amuleto de Bronze", [](P& c) { amulet(c, Ramp::ORANGE, Ramp::ORANGE, Ramp::WOOD); }}},
        {2140, {"Amuleto Arcano", [](P& c) { amulet(c, Ramp::STEEL, Ramp::STEEL, Ramp::BLUE); }}},
        {2139, {"Amuleto da Vida", [](P& c) { amulet(c, Ramp::GOLD, Ramp::GOLD, Ramp::RED); }}},
        {2141, {"Amuleto do Guardião", [](P& c) { amulet(c, Ramp::GOLD, Ramp::STEEL, Ramp::GREEN); }}},
        {2150, {"Anel de Cobre", [](P& c) { ring(c, Ramp::ORANGE, Ramp::NONE); }}},
        {2151, {"Anel de Prata", [](P& c) { ring(c, Ramp::STEEL, Ramp::NONE); }}},
        {2148, {"Anel da Força", [](P& c) { ring(c, Ramp::GOLD, Ramp::RED); }}},
        {2149, {"Anel de Energia", [](P& c) { ring(c, Ramp::STEEL, Ramp::BLUE); }}},
        {2145, {"Anel da Velocidade", [](P& c) { ring(c, Ramp::GOLD, Ramp::CRYSTAL); }}},
        {2099, {"Mochila", [](P& c) { backpack(c, Ramp::LEATHER, Ramp::WOOD, 0); }}},
        {2101, {"Mochila de Aventureiro", [](P& c) { backpack(c, Ramp::GREEN, Ramp::LEATHER, 1); }}},
        {2102, {"Mochila Grande", [](P& c) { backpack(c, Ramp::WOOD, Ramp::LEATHER, 2); }}},
        {1897, {"Flechas", [](P& c) { arrows(c, Ramp::IRON); }}},
        {1893, {"Flechas de Aço", [](P& c) { arrows(c, Ramp::STEEL); }}},
        {2130, {"Poção de Vida", [](P& c) { potion(c, Ramp::RED, false); }}},
        {2134, {"Poção de Vida Grande", [](P& c) { potion(c, Ramp::RED, true, 1); }}},
        {2128, {"Poção de Mana", [](P& c) { potion(c, Ramp::BLUE, false); }}},
        {2177, {"Maçã", [](P& c) { apple(c); }}},
        {2181, {"Carne", [](P& c) { meat(c); }}},
        {2113, {"Picareta", [](P& c) { pickaxe(c); }}},
        {2111, {"Foice de Ervas", [](P& c) { sickle(c); }}},
        {2199, {"Minério de Ferro", [](P& c) { ore(c, Ramp::ORANGE); }}},
        {2200, {"Barra de Ferro", [](P& c) { ingot(c, Ramp::IRON); }}},
        {2169, {"Erva Medicinal", [](P& c) { herb(c, Ramp::GREEN, Ramp::NONE); }}},
        {2166, {"Flor Lunar", [](P& c) { herb(c, Ramp::LEAF, Ramp::CRYSTAL); }}},
        {2184, {"Torta de Carne", [](P& c) { pie(c); }}},
        {2183, {"Ensopado do Caçador", [](P& c) { stew(c); }}},
        {2163, {"Osso", [](P& c) { bone(c); }}},
        {2203, {"Couro de Urso", [](P& c) { hide(c); }}},
        {2170, {"Fio de Seda", [](P& c) { spool(c); }}},
        {2173, {"Ferrão", [](P& c) { stinger(c); }}},
        {2214, {"Escama de Lagarto", [](P& c) { scale(c); }}},
        {2175, {"Pena Negra", [](P& c) { feather(c); }}},
        {2162, {"Essência Espectral", [](P& c) { essence(c); }}},
        {2119, {"Engrenagem", [](P& c) { gear(c, Ramp::IRON); }}},
        {2212, {"Rubi", [](P& c) { gem(c, Ramp::RED, 10); }}},
        {2190, {"Runa Virgem", [](P& c) { rune_stone(c, Ramp::NONE); }}},
        {2193, {"Runa de Bola de Fogo", [](P& c) { rune_stone(c, Ramp::RED); }}},
        {2187, {"Runa de Cura", [](P& c) { rune_stone(c, Ramp::GREEN); }}},
        {2161, {"Insígnia do Véu", [](P& c) { badge(c); }}},
        {2219, {"Cristal de Gelo", [](P& c) { ice_crystal(c); }}},
        {2213, {"Fragmento Verde", [](P& c) { fragment(c, Ramp::GREEN); }}},
        {2209, {"Fragmento Azul", [](P& c) { fragment(c, Ramp::BLUE); }}},
        {2211, {"Fragmento Rubro", [](P& c) { fragment(c, Ramp::RED); }}},
        {2215, {"Fragmento Violeta", [](P& c) { fragment(c, Ramp::PURPLE); }}},
        {1899, {"Mapa", [](P& c) { map_scroll(c); }}},
        {2273, {"Criação", [](P& c) { hammer(c); }}},
        {1938, {"Bestiário", [](P& c) { bestiary(c); }}},
        {1921, {"Facções e montarias", [](P& c) { banner(c); }}},
    };
    return TABLE;
}

Image finish_item(const P& c) { return centred(c.finish(), 32, 32); }

}  // namespace

// An id that is not in the table gives a default-constructed Image instead of an error, so callers
// with outside ids should check for that.
Image ItemArt::draw(int id) {
    const auto& table = item_table();
    const auto it = table.find(id);
    if (it == table.end()) {
        return {};
    }
    P c(32, 32);
    it->second.draw(c);
    return finish_item(c);
}

// Builds the black iron set from the same helpers as the table, with red as the second colour. The
// name must not be null, as it is copied into a std::string. An unknown name matches no branch and
// gives the image of a blank canvas.
Image ItemArt::draw_black_iron(const char* piece) {
    P c(32, 32);
    // The copy makes the comparisons below test the text rather than the pointer.
    const std::string name = piece;
    if (name == "sword") {
        sword(c, Ramp::BLACK_IRON, Ramp::RED, Ramp::RED, 21, true);
    } else if (name == "axe") {
        axe(c, Ramp::BLACK_IRON, Ramp::RED);
    } else if (name == "9") {
        crossbow(c, Ramp::BLACK_IRON, Ramp::RED);
    } else if (name == "staff") {
        staff(c, Ramp::BLACK_IRON, Ramp::BLACK_IRON, Ramp::RED);
    } else if (name == "book") {
        book(c, Ramp::BLACK_IRON, Ramp::RED, Ramp::RED);
    } else if (name == "shield") {
        kite_shield(c, Ramp::BLACK_IRON, Ramp::BLACK_IRON, Ramp::RED);
    } else if (name == "helmet") {
        helmet(c, Ramp::BLACK_IRON, Ramp::RED, true);
    } else if (name == "armor") {
        torso(c, Ramp::BLACK_IRON, Ramp::BLACK_IRON, false);
        // Added after the torso, so the red seam and ridge lie on top of it.
        c.rect(8, 13, 16, 1, Ramp::RED, 2);
        c.rect(15, 6, 2, 20, Ramp::RED, 2);
    } else if (name == "pants") {
        legs(c, Ramp::BLACK_IRON, Ramp::RED);
    } else if (name == "boots") {
        boots(c, Ramp::BLACK_IRON, Ramp::RED);
    }
    return finish_item(c);
}

// Items are added in ascending id order, each with a default entry and a single sprite. The ids
// come from the table itself, so the lookup in draw succeeds for each of them.
void ItemArt::add_all(SpritePack& pack) {
    for (const auto& [id, item] : item_table()) {
        ThingEntry e;
        pack.add_item(id, e, {draw(id)}, item.label);
    }
}

}  // namespace quelmar::forge
