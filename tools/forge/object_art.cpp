/*
 * Paints the furniture, statues, lights, plants, rocks and corpses of the world in code and hands
 * them to a SpritePack. ObjectArt::add_all lists most of them as Piece rows, whose drawing
 * function runs when add_piece builds the ThingEntry. A drawing function mostly paints a
 * PixelCanvas from back to front, later shapes covering earlier ones, and passes it to finish,
 * which can lay a ground shadow under the result. Trees, puzzle torches, herbs, rocks, bushes and
 * corpses go to the pack directly, since they need animation, extra flags, a fixed minimap colour
 * or a picture chosen by id. Nothing is shared between the drawings except the pack they end up
 * in.
 */
#include "object_art.hpp"

#include <cmath>
#include <numbers>
#include <functional>
#include <string>

#include "art_noise.hpp"
#include "catalogue_ids.hpp"
#include "pixel_canvas.hpp"
#include "forge_ids.hpp"

namespace quelmar::forge {

namespace {

using P = PixelCanvas;
// chair tells the four values apart. armchair tests for SOUTH alone and draws its west-facing view
// for any other value.
enum Facing { SOUTH, WEST, NORTH, EAST };

// A soft shadow to the bottom right, under the finished object.
Image with_shadow(const Image& picture, int foot_y, double rx) {
    // The shadow gets an image of its own, the size of the picture, so that the finished object
    // can be laid over it afterwards.
    Image out(picture.width(), picture.height());
    // The centre is measured from the right edge, so it falls on the rightmost tile: x = 18 for a
    // picture 32 wide and x = 50 for one 64 wide. Two-tile objects such as trees and the fountain
    // have to be painted towards the right to stand over their shadow.
    const double cx = picture.width() - 16 + 2, cy = foot_y;
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            // The 0.5 samples the middle of the pixel. Dividing by the two radii turns the ellipse
            // into a unit circle, so d < 1 means inside. With rx = 10 the shadow reaches 10 pixels
            // sideways and 3.5 up and down.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / (rx * 0.35);
            const double d = dx * dx + dy * dy;
            if (d < 1.0) {
                // The alpha fades from nearly 70 at the centre to 0 at the rim. The test d < 1
                // keeps the value positive, so the cast to eight bits stays in range.
                out.set_pixel(x, y, Rgba8{10, 12, 24, static_cast<std::uint8_t>(70 * (1 - d))});
            }
        }
    }
    // The picture goes on last. The shadow therefore shows just where the picture lets it through,
    // and translucent parts such as a glow mix with it.
    out.blend(picture, IntRect{0, 0, picture.width(), picture.height()}, 0, 0);
    return out;
}

// The last step of most drawings. The shadow is centred three rows above the bottom edge, at y =
// 29, 45 or 61 for canvases 32, 48 or 64 high, so the feet of an object should end near there.
// Pass false for things that continue into the next tile or lie flat, and a radius that suits the
// width of the base.
Image finish(const P& c, bool shadow = true, double shadow_r = 10) {
    const Image picture = c.finish();
    return shadow ? with_shadow(picture, c.height() - 3, shadow_r) : picture;
}

// ---- furniture -------------------------------------------------------------------------------

Image chair(Facing f, Ramp wood, bool slats) {
    // The seat and legs are common to the four directions and come first, because the back drawn
    // by the switch must be able to cover them.
    P c(32, 32);
    // Seat, legs and a back on the side the chair turns away from.
    c.rect(9, 17, 14, 5, wood, 3);
    c.rect(9, 22, 2, 7, wood, 1);
    c.rect(21, 22, 2, 7, wood, 1);
    if (f == NORTH) {
        c.rect(9, 20, 14, 2, wood, 2);
    }
    switch (f) {
        case SOUTH:  // the sitter faces south: the back is at the north
            c.rect(9, 5, 14, 12, wood, 2);
            // Slats stand at x = 11, 14, 17 and 20. The side views show the back edge-on, so the
            // flag changes nothing for WEST and EAST.
            if (slats) for (int x = 11; x < 22; x += 3) c.rect(x, 7, 1, 9, wood, 1);
            break;
        case NORTH:  // seen from behind: the back covers the seat
            // This back fills rows 7 to 22 and so hides the seat in rows 17 to 21. Drawn before
            // the seat, it would look like the south-facing chair.
            c.rect(9, 7, 14, 16, wood, 2);
            if (slats) for (int x = 11; x < 22; x += 3) c.rect(x, 9, 1, 12, wood, 1);
            break;
        case WEST:  // facing west: the back on the east side
            c.rect(20, 5, 4, 17, wood, 2);
            break;
        case EAST:
            c.rect(8, 5, 4, 17, wood, 2);
            break;
    }
    return finish(c);
}

Image bench() {
    // A long park bench: slatted seat across the tile, a backrest and iron legs.
    P c(32, 32);
    c.rect(2, 8, 28, 9, Ramp::WOOD, 2);
    for (int y = 9; y < 17; y += 3) c.rect(2, y, 28, 1, Ramp::WOOD, 1);
    c.rect(1, 17, 30, 5, Ramp::WOOD, 3);
    c.rect(3, 22, 2, 7, Ramp::BLACK_IRON, 2);
    c.rect(27, 22, 2, 7, Ramp::BLACK_IRON, 2);
    // The iron uprights come after the wood because they run over the backrest and the first row
    // of the seat, rows 8 to 17.
    c.rect(3, 8, 2, 10, Ramp::BLACK_IRON, 2);
    c.rect(27, 8, 2, 10, Ramp::BLACK_IRON, 2);
    return finish(c, true, 14);
}

// The front view has a back and two arms. The other view puts the back at the east edge, with one
// arm behind the seat and one before it, and serves as the chair that faces west.
Image armchair(Facing f) {
    P c(32, 32);
    c.rect(6, 15, 20, 9, Ramp::RED, 2);
    c.rect(6, 24, 3, 5, Ramp::WOOD, 1);
    c.rect(23, 24, 3, 5, Ramp::WOOD, 1);
    if (f == SOUTH) {
        c.rect(7, 3, 18, 13, Ramp::RED, 2);
        c.rect(4, 12, 4, 12, Ramp::RED, 3);
        c.rect(24, 12, 4, 12, Ramp::RED, 1);
        c.rect(9, 5, 14, 1, Ramp::GOLD, 3);
    } else {
        c.rect(21, 3, 6, 21, Ramp::RED, 2);
        c.rect(6, 11, 15, 4, Ramp::RED, 3);
        c.rect(6, 22, 15, 3, Ramp::RED, 1);
        c.rect(22, 5, 4, 1, Ramp::GOLD, 3);
    }
    return finish(c, true, 12);
}

// The kind picks both the table and what stands on it: 0 is the walnut one, 2 the round one, and
// the rest are plain wooden tables. Kinds 3 to 6 add an object, which is painted after the top
// because it has to lie over it.
Image table(int kind) {
    P c(32, 32);
    const Ramp wood = kind == 0 ? Ramp::LEATHER : Ramp::WOOD;
    if (kind == 2) {  // a round side table
        c.ellipse(16, 15, 11, 6, wood, 3);
        c.rect(14, 19, 4, 9, wood, 1);
        c.rect(10, 27, 12, 2, wood, 1);
    } else {
        c.rect(3, 10, 26, 11, wood, 3);
        c.rect(3, 21, 26, 2, wood, 1);
        c.rect(4, 23, 3, 6, wood, 1);
        c.rect(25, 23, 3, 6, wood, 1);
    }
    if (kind == 3) c.rect(6, 11, 20, 9, Ramp::BONE, 3);      // a cloth
    if (kind == 4) { c.ball(16, 9, 3, 4, Ramp::BLUE, 2); c.line(16, 3, 16, 6, Ramp::GREEN, 3); }  // a vase
    // A candle with a painted halo. The glow is part of the picture and gives the table no light
    // in the game, since that comes from the light field of its Piece.
    if (kind == 5) { c.rect(15, 5, 2, 7, Ramp::BONE, 4); c.glow_disc(16, 4, 4, Rgba8{255, 220, 120, 200}); }
    if (kind == 6) { c.rect(7, 12, 8, 6, Ramp::PAPER, 3); c.line(18, 17, 24, 12, Ramp::BLACK_IRON, 1); }
    return finish(c, true, 13);
}

// The side view turns the desk by a quarter, so its long edge runs down the tile and the drawer
// and quill are left out.
Image desk(bool side) {
    P c(32, 32);
    if (!side) {
        c.rect(2, 11, 28, 10, Ramp::LEATHER, 3);
        c.rect(2, 21, 28, 8, Ramp::LEATHER, 2);
        c.rect(5, 23, 9, 4, Ramp::LEATHER, 1);
        c.rect(8, 24, 3, 1, Ramp::GOLD, 3);
        c.rect(18, 12, 7, 5, Ramp::PAPER, 3);
        c.line(14, 15, 10, 9, Ramp::BONE, 4);  // a quill
    } else {
        c.rect(9, 2, 14, 27, Ramp::LEATHER, 3);
        c.rect(20, 2, 3, 27, Ramp::LEATHER, 1);
        c.rect(11, 6, 6, 8, Ramp::PAPER, 3);
    }
    return finish(c, true, 13);
}

// Counter pieces are made to join. The west-east top lies in rows 10 to 17 with its front in rows
// 18 to 28, and the north-south top in columns 10 to 21; the corner uses the same numbers. Change
// one piece and the others must follow, or a step appears at the tile edge.
Image counter(int k) {
    P c(32, 32);
    if (k == 0 || k == 3) {  // a west-east stretch, or its end
        // A full stretch runs across all 32 columns to meet its neighbour, while the end piece
        // stops after 26 columns and leaves a gap at the east side.
        c.rect(0, 10, k == 3 ? 26 : 32, 8, Ramp::WOOD, 3);
        c.rect(0, 18, k == 3 ? 26 : 32, 11, Ramp::WOOD, 2);
        for (int x = 4; x < (k == 3 ? 24 : 32); x += 8) c.rect(x, 20, 1, 8, Ramp::WOOD, 1);
    } else if (k == 1) {  // north-south
        c.rect(10, 0, 12, 22, Ramp::WOOD, 3);
        c.rect(10, 22, 12, 7, Ramp::WOOD, 2);
    } else {  // a corner
        c.rect(0, 10, 22, 8, Ramp::WOOD, 3);
        c.rect(10, 0, 12, 18, Ramp::WOOD, 3);
        c.rect(0, 18, 22, 11, Ramp::WOOD, 2);
    }
    // No shadow, because a row of counters would show a separate dark patch in every tile.
    return finish(c, false);
}

Image bed(int part) {
    // 1199 head (north) and 1200 foot (south) of a bed running north-south;
    // 1201 head (west) and 1202 foot (east) of one running west-east.
    P c(32, 32);
    // The part number holds two choices: below 2 the bed runs north-south, and even numbers are
    // heads. Part 3 is thus neither vertical nor a head, which makes it the east foot of a
    // west-east bed.
    const bool vertical = part < 2;
    const bool head = part % 2 == 0;
    if (vertical) {
        // The head runs from row 4 to the bottom edge and the foot from the top edge to row 25, so
        // frame and blanket meet at the tile border without a seam. The west-east branch does the
        // same with columns.
        c.rect(5, head ? 4 : 0, 22, head ? 28 : 26, Ramp::WOOD, 2);
        c.rect(7, head ? 9 : 0, 18, head ? 23 : 22, Ramp::BLUE, 3);
        if (head) {
            c.rect(5, 2, 22, 6, Ramp::WOOD, 3);
            c.rect(9, 10, 14, 6, Ramp::PAPER, 4);  // the pillow
        } else {
            c.rect(7, 12, 18, 10, Ramp::BLUE, 2);
            c.rect(5, 24, 22, 5, Ramp::WOOD, 3);
        }
    } else {
        c.rect(head ? 4 : 0, 8, head ? 28 : 26, 20, Ramp::WOOD, 2);
        c.rect(head ? 9 : 0, 10, head ? 23 : 22, 14, Ramp::BLUE, 3);
        if (head) {
            c.rect(2, 4, 6, 24, Ramp::WOOD, 3);
            c.rect(10, 12, 7, 10, Ramp::PAPER, 4);
        } else {
            c.rect(10, 10, 12, 14, Ramp::BLUE, 2);
            c.rect(24, 6, 5, 22, Ramp::WOOD, 3);
        }
    }
    // A shadow under one half would be drawn inside the bed where the two tiles meet, so both
    // halves go without.
    return finish(c, false);
}

// Two tiles high, as its row in add_all says with h = 2. The body starts at row 22, so the upper
// part of the top tile stays free and the floor behind can show.
Image wardrobe(bool side) {
    P c(32, 64);
    if (!side) {
        c.rect(4, 22, 24, 40, Ramp::LEATHER, 2);
        c.rect(3, 19, 26, 4, Ramp::LEATHER, 3);
        c.rect(15, 25, 1, 34, Ramp::LEATHER, 0);
        c.rect(12, 40, 2, 4, Ramp::GOLD, 3);
        c.rect(18, 40, 2, 4, Ramp::GOLD, 3);
    } else {
        c.rect(9, 22, 15, 40, Ramp::LEATHER, 2);
        c.rect(8, 19, 17, 4, Ramp::LEATHER, 3);
        c.rect(21, 22, 3, 40, Ramp::LEATHER, 1);
    }
    return finish(c, true, 12);
}

Image bookshelf(bool side) {
    P c(32, 64);
    // Both views share the code below and differ in left edge and width alone. The spine loop is
    // bounded by these two values, so the books stay between the side boards.
    const int x0 = side ? 9 : 3, w = side ? 15 : 26;
    c.rect(x0, 22, w, 40, Ramp::WOOD, 1);
    c.rect(x0 - 1, 20, w + 2, 3, Ramp::WOOD, 3);
    const Ramp spines[] = {Ramp::RED, Ramp::BLUE, Ramp::GREEN, Ramp::GOLD, Ramp::PURPLE, Ramp::LEATHER};
    for (int shelf = 0; shelf < 4; ++shelf) {
        // Shelves are nine rows apart. The first starts at row 24 with its board at row 32, the
        // fourth at row 51 with its board at row 59, inside the case that ends at row 61.
        const int y = 24 + shelf * 9;
        c.rect(x0 + 1, y + 8, w - 2, 1, Ramp::WOOD, 3);
        for (int x = x0 + 2; x < x0 + w - 2; x += 2) {
            // The height varies by noise: a value of 0.5 gives 5 + 1 = 6 pixels. The third
            // argument differs between the two views, so the side view is not a cropped copy of
            // the front.
            const int h = 5 + static_cast<int>(ArtNoise::unit(x, shelf, side ? 3 : 9) * 3);
            // Books grow upwards from the board, hence y + 8 - h. The colour index moves on by two
            // for each book and by one for each shelf: in the front view shelf 0 runs leather,
            // blue, gold and shelf 1 red, green, purple.
            c.rect(x, y + 8 - h, 2, h, spines[(x + shelf) % 6], 2 + (x % 4 == 0));
        }
    }
    return finish(c, true, 12);
}

// The body and band ramps make the red and the iron chest from one drawing. The golden lock is
// painted over the band, and it is missing from the side view because the front is turned away.
Image chest(bool side, Ramp body, Ramp band) {
    P c(32, 32);
    if (!side) {
        c.rect(5, 12, 22, 16, body, 2);
        c.ellipse(16, 12, 11, 5, body, 3);
        c.rect(5, 16, 22, 2, band, 2);
        c.rect(14, 16, 4, 5, Ramp::GOLD, 3);
        c.rect(5, 12, 2, 16, band, 2);
        c.rect(25, 12, 2, 16, band, 2);
    } else {
        c.rect(9, 8, 14, 20, body, 2);
        c.ellipse(16, 9, 7, 4, body, 3);
        c.rect(9, 14, 14, 2, band, 2);
    }
    return finish(c);
}

Image crate() {
    P c(32, 32);
    c.rect(5, 7, 22, 21, Ramp::WOOD, 2);
    c.rect(5, 7, 22, 3, Ramp::WOOD, 3);
    c.line(6, 10, 26, 27, Ramp::WOOD, 1, 2.0);
    c.rect(5, 7, 22, 1, Ramp::WOOD, 4);
    return finish(c);
}

// The wood is used for the staves, while the hoops are always iron. A wine barrel differs by a
// small red mark, placed on the round end when lying and below the middle when standing.
Image barrel(bool lying, Ramp wood, bool wine) {
    P c(32, 32);
    if (!lying) {
        c.column(8, 7, 16, 21, wood, 2);
        c.ellipse(16, 7, 8, 3, wood, 3);
        c.rect(8, 11, 16, 2, Ramp::IRON, 2);
        c.rect(8, 22, 16, 2, Ramp::IRON, 2);
    } else {
        c.rect(5, 10, 22, 16, wood, 2);
        c.ellipse(6, 18, 4, 8, wood, 3);
        c.rect(11, 10, 2, 16, Ramp::IRON, 2);
        c.rect(21, 10, 2, 16, Ramp::IRON, 2);
        // The cradle is painted after the barrel so that it covers the lower part and seems to
        // hold it.
        c.rect(4, 23, 24, 5, Ramp::WOOD, 1);  // the cradle
    }
    if (wine) c.rect(lying ? 5 : 15, lying ? 17 : 18, 2, 2, Ramp::RED, 2);
    return finish(c);
}

Image stove(bool lit) {
    P c(32, 48);
    c.rect(5, 22, 22, 24, Ramp::IRON, 1);
    c.rect(4, 20, 24, 3, Ramp::IRON, 3);
    c.rect(12, 2, 6, 19, Ramp::IRON, 2);  // the flue
    // The door opening is painted whether or not the stove burns. The lit stove adds embers and a
    // glow inside it, so the two pictures differ in nothing else and can replace each other.
    c.rect(9, 32, 14, 9, Ramp::BLACK_IRON, 0);
    if (lit) {
        c.ellipse(16, 38, 5, 3, Ramp::LAVA, 3);
        c.glow_disc(16, 37, 9, Rgba8{255, 170, 60, 150});
    }
    return finish(c);
}

// The water ellipse is smaller than the tub and sits one row higher, which leaves a wider rim at
// the front.
Image bathtub(bool vertical) {
    P c(32, 32);
    if (!vertical) {
        c.ellipse(16, 17, 14, 9, Ramp::BONE, 3);
        c.ellipse(16, 16, 11, 6, Ramp::WATER, 3);
        c.rect(4, 24, 3, 5, Ramp::GOLD, 2);
        c.rect(25, 24, 3, 5, Ramp::GOLD, 2);
    } else {
        c.ellipse(16, 15, 9, 14, Ramp::BONE, 3);
        c.ellipse(16, 14, 6, 11, Ramp::WATER, 3);
    }
    return finish(c, false);
}

// The pot is shared and painted first, so leaves and stem can hang over its edge. Any kind other
// than 0 or 1 gives the roses.
Image potted(int kind) {
    P c(32, 32);
    c.poly({{10, 20}, {22, 20}, {20, 29}, {12, 29}}, Ramp::ORANGE, 2);
    c.rect(9, 19, 14, 3, Ramp::ORANGE, 3);
    if (kind == 0) {  // a leafy plant
        for (int k = 0; k < 6; ++k) {
            // The angles run from 0.9 to 2.1 times pi. As y grows downwards, that is the upper
            // half of a circle, and the leaves fan out from the left over the top to the right.
            // The ball painted afterwards hides their inner ends.
            const double a = std::numbers::pi * (0.9 + k * 0.24);
            c.ellipse(16 + std::cos(a) * 7, 13 + std::sin(a) * 6, 4, 2.4, Ramp::LEAF, 2 + k % 2);
        }
        c.ball(16, 12, 5, 5, Ramp::LEAF, 2);
    } else if (kind == 1) {  // a sapling
        c.line(16, 19, 16, 9, Ramp::WOOD, 2, 1.5);
        c.ellipse(13, 10, 3, 2, Ramp::GRASS, 3);
        c.ellipse(19, 8, 3, 2, Ramp::GRASS, 3);
    } else {  // roses
        c.ball(16, 13, 7, 6, Ramp::LEAF, 2);
        for (const auto& [x, y] : {std::pair{12.0, 11.0}, {19.0, 10.0}, {16.0, 15.0}, {14.0, 7.0}}) {
            c.ball(x, y, 2.2, 2.2, Ramp::RED, 3);
        }
    }
    return finish(c);
}

Image hay(bool side) {
    P c(32, 32);
    if (!side) c.rect(4, 11, 24, 17, Ramp::SAND, 3);
    else c.rect(9, 6, 14, 22, Ramp::SAND, 3);
    // Thirty spots are tried and a straw is dotted just where the bale is already filled. The same
    // spots thus serve both the wide and the narrow bale without leaving straws in the air. The
    // bale must be painted before this loop.
    for (int k = 0; k < 30; ++k) {
        const int x = 5 + static_cast<int>(ArtNoise::unit(k, 1, 4) * 22), y = 8 + static_cast<int>(ArtNoise::unit(k, 2, 4) * 19);
        if (c.filled(x, y)) c.dot(x, y, Ramp::GOLD, 2);
    }
    if (!side) c.rect(4, 18, 24, 1, Ramp::LEATHER, 1);
    else c.rect(9, 16, 14, 1, Ramp::LEATHER, 1);
    return finish(c);
}

Image firewood(bool side) {
    P c(32, 32);
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 3 - row; ++k) {
            // Rows of three, two and one logs. A row is shifted by half a log, 3.5 pixels, and
            // raised by 6, so the logs rest in the gaps below: the second row has its centres at x
            // = 12.5 and 19.5, y = 18.
            const double x = 9 + k * 7 + row * 3.5, y = 24 - row * 6;
            // Seen from the side the logs of a row lie behind one another, so k does not matter
            // here and the row becomes a single band. The bands start at rows 21, 15 and 9 and are
            // 6 high, which makes them touch.
            if (!side) c.ball(x, y, 3.5, 3.5, Ramp::WOOD, 2);
            else c.rect(6, static_cast<int>(y) - 3, 20, 6, Ramp::WOOD, 2);
            if (!side) c.dot(static_cast<int>(x), static_cast<int>(y), Ramp::SAND, 3);
        }
    }
    return finish(c);
}

// The panes are painted over the metal body, then the roof, and the glow last so that it falls on
// both. The light radius in the game is not taken from here but from the Piece row.
Image lamp_post(bool gilded) {
    P c(32, 64);
    const Ramp metal = gilded ? Ramp::GOLD : Ramp::BLACK_IRON;
    c.rect(15, 22, 3, 39, metal, 2);
    c.rect(12, 59, 9, 3, metal, 1);
    c.poly({{11, 12}, {22, 12}, {20, 22}, {13, 22}}, metal, 2);
    c.rect(13, 14, 7, 7, Ramp::GOLD, 4);
    c.poly({{10, 12}, {23, 12}, {16.5, 6}}, metal, 3);
    c.glow_disc(16.5, 17, 12, Rgba8{255, 220, 130, 160});
    return finish(c, true, 6);
}

// The flag changes the size of the painted halo, 11 pixels against 8, while the candle and its
// flame stay the same. The matching light strengths stand in the table of add_all.
Image candlestick(bool lit_big) {
    P c(32, 48);
    c.rect(15, 18, 3, 26, Ramp::GOLD, 2);
    c.ellipse(16.5, 44, 6, 2, Ramp::GOLD, 2);
    c.ellipse(16.5, 18, 5, 1.8, Ramp::GOLD, 3);
    c.rect(14, 10, 5, 8, Ramp::BONE, 4);
    c.ellipse(16.5, 7, 1.6, 3, Ramp::GOLD, 4);
    c.glow_disc(16.5, 7, lit_big ? 11 : 8, Rgba8{255, 200, 90, 180});
    return finish(c, true, 6);
}

// From the side the cloth is seen almost edge-on, so it shrinks to a strip beside the pole and
// loses the golden hem and emblem.
Image banner(bool side) {
    P c(32, 64);
    c.rect(15, 6, 2, 56, Ramp::WOOD, 2);
    c.ball(16, 5, 2, 2, Ramp::GOLD, 3);
    if (!side) {
        c.poly({{6, 10}, {26, 10}, {26, 40}, {16, 35}, {6, 40}}, Ramp::GREEN, 2);
        c.rect(6, 10, 20, 2, Ramp::GOLD, 3);
        c.ball(16, 22, 4, 4, Ramp::GOLD, 3);
    } else {
        c.poly({{17, 10}, {21, 10}, {21, 40}, {17, 38}}, Ramp::GREEN, 2);
    }
    return finish(c, true, 6);
}

Image statue(Ramp stone, int kind, bool side) {
    P c(32, 64);
    c.rect(6, 50, 20, 12, stone, 2);
    c.rect(5, 48, 22, 3, stone, 3);
    // The figure moves one pixel to the east in the side view. For the goblin and the robed figure
    // this is the whole difference between the two turnings.
    const int mx = side ? 17 : 16;
    if (kind == 0) {  // a knight with a sword
        c.rect(mx - 5, 26, 10, 22, stone, 2);
        c.ball(mx, 21, 5, 5, stone, 2);
        c.rect(mx - 7, 27, 3, 12, stone, 2);
        c.rect(mx + 5, 27, 3, 12, stone, 2);
        // The knight also changes hands. From the front the sword stands at x = 24, from the side
        // at x = 9, and the cross-guard in the next statement is seven wide and starts three to
        // the left, so it stays centred on the blade.
        c.line(mx + (side ? -8 : 8), 16, mx + (side ? -8 : 8), 46, stone, 3, 2.0);
        c.rect(mx + (side ? -11 : 5), 36, 7, 2, stone, 3);
    } else if (kind == 1) {  // a goblin, big ears and a club
        c.ball(mx, 40, 7, 8, stone, 2);
        c.ball(mx, 28, 6, 5, stone, 2);
        c.poly({{mx - 6.0, 26}, {mx - 12.0, 21}, {mx - 5.0, 29}}, stone, 2);
        c.poly({{mx + 6.0, 26}, {mx + 12.0, 21}, {mx + 5.0, 29}}, stone, 2);
        c.line(mx + 8, 36, mx + 11, 24, stone, 1, 3.0);
    } else {  // a robed figure with a staff
        c.poly({{mx - 7.0, 48}, {mx + 7.0, 48}, {mx + 4.0, 26}, {mx - 4.0, 26}}, stone, 2);
        c.ball(mx, 21, 5, 5, stone, 3);
        c.line(mx + 9, 14, mx + 9, 48, stone, 1, 1.5);
    }
    return finish(c, true, 12);
}

// Turning him to the side moves the nose and drops the eyes. The hat and scarf come after the
// balls because they overlap them.
Image snowman(bool side) {
    P c(32, 48);
    c.ball(16, 36, 10, 9, Ramp::SNOW, 2);
    c.ball(16, 22, 7, 7, Ramp::SNOW, 2);
    c.rect(side ? 18 : 15, 22, 3, 2, Ramp::ORANGE, 3);
    if (!side) { c.dot(13, 19, Ramp::BLACK_IRON, 0); c.dot(18, 19, Ramp::BLACK_IRON, 0); }
    c.rect(10, 12, 12, 3, Ramp::BLACK_IRON, 2);
    c.rect(12, 6, 8, 7, Ramp::BLACK_IRON, 2);
    c.rect(9, 27, 14, 2, Ramp::RED, 3);
    return finish(c);
}

// Wall ornaments hang on the face of the back wall, which fills rows 8..31 of its tile; the
// second turning hangs on a west wall, seen edge-on at the tile's east side.
Image ornament(int kind, Ramp colour, bool side) {
    P c(32, 32);
    // On a west wall every kind is the same narrow strip with a golden top, so the kind is ignored
    // and just the colour tells them apart. From the front, the colour is used by the tapestry
    // alone.
    if (side) {
        c.rect(26, 4, 4, 22, colour, 2);
        c.rect(26, 4, 4, 2, Ramp::GOLD, 3);
        // Wall ornaments return the canvas without the shadow of the free function finish, since
        // they hang on a wall and have no foot on the ground.
        return c.finish();
    }
    switch (kind) {
        case 0:  // tapestry
            c.rect(8, 8, 16, 20, colour, 2);
            c.rect(7, 7, 18, 2, Ramp::GOLD, 3);
            c.poly({{8, 28}, {24, 28}, {16, 31}}, colour, 1);
            c.ball(16, 17, 3, 3, Ramp::GOLD, 3);
            break;
        case 1:  // mirror
            c.ellipse(16, 18, 8, 10, Ramp::GOLD, 3);
            c.ellipse(16, 18, 6, 8, Ramp::CRYSTAL, 3);
            c.line(13, 14, 15, 12, Ramp::SNOW, 4);
            break;
        case 2:  // landscape
            c.rect(5, 10, 22, 16, Ramp::GOLD, 2);
            c.rect(7, 12, 18, 12, Ramp::WATER, 4);
            c.poly({{7, 22}, {13, 15}, {18, 20}, {21, 17}, {25, 22}, {25, 24}, {7, 24}}, Ramp::GRASS, 2);
            break;
        case 3:  // the grove
            c.rect(5, 10, 22, 16, Ramp::WOOD, 2);
            c.rect(7, 12, 18, 12, Ramp::GRASS, 4);
            for (int k = 0; k < 3; ++k) c.ball(10 + k * 6, 17, 3, 4, Ramp::LEAF, 2);
            break;
        case 4:  // wall lantern
            c.rect(15, 10, 2, 4, Ramp::BLACK_IRON, 2);
            c.rect(12, 14, 8, 10, Ramp::BLACK_IRON, 2);
            c.rect(13, 16, 6, 6, Ramp::GOLD, 4);
            c.glow_disc(16, 19, 10, Rgba8{255, 210, 120, 170});
            break;
        default:  // oil lamp
            c.rect(15, 12, 2, 6, Ramp::GOLD, 2);
            c.ellipse(16, 20, 5, 3, Ramp::GOLD, 3);
            c.ellipse(16, 10, 1.5, 2.5, Ramp::GOLD, 4);
            c.glow_disc(16, 10, 8, Rgba8{255, 200, 100, 170});
            break;
    }
    return c.finish();
}

// ---- map objects ---------------------------------------------------------------------------

Image hole(bool stairs) {
    P c(32, 32);
    if (stairs) {
        c.rect(4, 4, 24, 24, Ramp::STONE, 1);
        // The steps start at rows 6, 11, 16 and 21, and their shade number falls 3, 2, 1, 0 to
        // suggest depth. More than four steps would make the shade negative.
        for (int k = 0; k < 4; ++k) c.rect(6, 6 + k * 5, 20, 4, Ramp::STONE, 3 - k);
    } else {
        c.ellipse(16, 17, 12, 10, Ramp::DIRT, 1);
        c.ellipse(16, 18, 9, 7, Ramp::BLACK_IRON, 0);
    }
    Image out = c.finish();
    return out;
}

Image ladder() {
    P c(32, 48);
    c.rect(9, 4, 2, 42, Ramp::WOOD, 2);
    c.rect(21, 4, 2, 42, Ramp::WOOD, 2);
    // Rungs lie at rows 8 to 44 in steps of 6. The bound of 46 is where the rails end, so the last
    // rung does not stick out below them.
    for (int y = 8; y < 46; y += 6) c.rect(11, y, 10, 2, Ramp::WOOD, 3);
    return finish(c, true, 8);
}

Image stone_seal() {
    P c(32, 32);
    c.ball(16, 17, 13, 12, Ramp::STONE, 2);
    c.ellipse(16, 16, 8, 7, Ramp::STONE, 1);
    for (int k = 0; k < 6; ++k) {
        // Six marks, 60 degrees apart, on a ring with radii 10 and 9. The ring is a little flat
        // like the stone itself, and lies outside the inner ellipse so the marks stay on the
        // border.
        const double a = k * std::numbers::pi / 3;
        c.dot(static_cast<int>(16 + std::cos(a) * 10), static_cast<int>(17 + std::sin(a) * 9), Ramp::CRYSTAL, 4);
    }
    c.line(12, 12, 20, 20, Ramp::PURPLE, 3, 1.5);
    c.line(20, 12, 12, 20, Ramp::PURPLE, 3, 1.5);
    P glow(1, 1);
    Image out = finish(c);
    return out;
}

// Everything is centred on x = 34, right of the middle of the two-tile canvas. The painting goes
// from the basin up to the bowl, because the column has to stand in the water and the bowl has to
// cover the column's top.
Image fountain() {
    P c(64, 64);
    c.ellipse(34, 46, 26, 13, Ramp::STONE, 3);
    c.ellipse(34, 45, 22, 10, Ramp::WATER, 3);
    c.rect(31, 24, 6, 22, Ramp::STONE, 2);
    c.ellipse(34, 24, 10, 4, Ramp::STONE, 3);
    c.ellipse(34, 23, 7, 2.5, Ramp::WATER, 4);
    for (int k = -1; k <= 1; k += 2) {
        for (int i = 0; i < 10; ++i) {
            // One falling drop, mirrored by k = -1 and 1. The height follows i squared, so the
            // path is a parabola: at i = 0 the drop is at y = 14, four pixels from the middle, and
            // at i = 9 at y = 42, thirteen pixels out and over the water of the basin.
            c.glow(34 + k * (4 + i), 14 + static_cast<int>(i * i * 0.35), Rgba8{190, 230, 255, 200});
        }
    }
    c.glow_disc(34, 12, 4, Rgba8{220, 245, 255, 200});
    return finish(c, true, 24);
}

Image well() {
    // A round stone well with a little shingled roof on two posts and a bucket on its rope.
    P c(32, 48);
    c.ellipse(16, 38, 12, 6, Ramp::STONE, 2);
    c.rect(4, 32, 25, 7, Ramp::STONE, 2);
    for (int x = 5; x < 29; x += 5) c.rect(x, 33, 1, 5, Ramp::STONE, 1);
    // The rim is painted over the upper edge of the wall, and the water inside the rim. In the
    // other order the flat wall would cut through the round opening.
    c.ellipse(16, 32, 12, 5, Ramp::STONE, 3);
    c.ellipse(16, 32, 9, 3, Ramp::WATER, 1);
    c.rect(5, 12, 2, 21, Ramp::WOOD, 1);
    c.rect(25, 12, 2, 21, Ramp::WOOD, 2);
    c.rect(6, 17, 20, 1, Ramp::WOOD, 3);
    c.line(16, 18, 16, 26, Ramp::LEATHER, 1, 1.0);
    c.rect(14, 26, 5, 4, Ramp::WOOD, 2);
    c.poly({{2.0, 14.0}, {16.0, 5.0}, {30.0, 14.0}}, Ramp::RED, 2);
    // The left half of the roof is painted again in another shade, which gives it a ridge. The
    // roof follows the posts, as it has to hide their tops in rows 12 to 14.
    c.poly({{2.0, 14.0}, {16.0, 5.0}, {16.0, 14.0}}, Ramp::RED, 3);
    return finish(c, true, 10);
}

Image cobweb(int corner) {
    Image out(32, 32);
    // The web hangs from one corner of the tile: 0 is top left, 1 top right, 2 bottom left and 3
    // bottom right.
    const double cx = (corner == 1 || corner == 3) ? 31 : 0, cy = corner >= 2 ? 31 : 0;
    const Rgba8 silk{236, 236, 240, 190};
    for (int k = 0; k < 5; ++k) {
        // Five threads share a quarter turn, at 9, 27, 45, 63 and 81 degrees. The added angle
        // turns the fan into the tile: corner 1 adds 90 degrees so that it points left and down,
        // corner 2 takes 90 away so that it points right and up, and corner 3 adds 180.
        const double a = (std::numbers::pi / 2) * (k + 0.5) / 5 + (corner == 1 ? std::numbers::pi / 2 : corner == 2 ? -std::numbers::pi / 2 : corner == 3 ? std::numbers::pi : 0);
        for (int r = 0; r < 24; ++r) {
            out.set_pixel(static_cast<int>(cx + std::cos(a) * r * ((corner == 1 || corner == 3) ? 1 : 1)),
                          static_cast<int>(cy + std::sin(a) * r), silk);
        }
    }
    // Arcs at radii 6, 12 and 18 join the threads. Forty points are enough to leave no holes: the
    // longest arc is about 28 pixels, so the points are less than one pixel apart. Here the corner
    // is handled by mirroring x and y instead of by turning the angle.
    for (int ring = 6; ring < 24; ring += 6) {
        for (int i = 0; i < 40; ++i) {
            const double a = (std::numbers::pi / 2) * i / 40;
            const double x = (corner == 1 || corner == 3) ? cx - std::cos(a) * ring : cx + std::cos(a) * ring;
            const double y = corner >= 2 ? cy - std::sin(a) * ring : cy + std::sin(a) * ring;
            out.set_pixel(static_cast<int>(x), static_cast<int>(y), silk);
        }
    }
    return out;
}

// The frame matters for the lit torch alone. The stand is painted the same way in every state, so
// nothing but the fire moves when the pictures are played or the torch is switched.
Image puzzle_torch(bool lit, int frame) {
    P c(32, 48);
    c.rect(14, 24, 5, 22, Ramp::STONE, 2);
    c.ellipse(16.5, 45, 7, 2.5, Ramp::STONE, 2);
    c.poly({{10, 18}, {23, 18}, {20, 25}, {13, 25}}, Ramp::IRON, 2);
    if (lit) {
        // The flame tip leans 0, 1 and -1 pixels in frames 0, 1 and 2 and rises a row each time,
        // from y = 4 to 3 to 2. The inner flame follows the lean but keeps its height.
        const double sway = frame == 1 ? 1 : frame == 2 ? -1 : 0;
        c.poly({{12, 18}, {21, 18}, {16.5 + sway, 4 - frame}}, Ramp::LAVA, 3);
        c.poly({{14, 18}, {19, 18}, {16.5 + sway, 9}}, Ramp::GOLD, 4);
        c.glow_disc(16.5, 13, 13, Rgba8{255, 170, 70, 140});
    } else {
        c.rect(12, 16, 9, 3, Ramp::ASH, 1);
    }
    return finish(c, true, 8);
}

// The kind is the index into forge_ids::TREES, so the order of the cases must match the order of
// those ids. The canvas spans two by two tiles, and the crowns spread over the neighbouring tiles
// while the trunk stays on the lower right one.
Image tree(int kind) {
    P c(64, 64);
    const double tx = 40;  // trunk centre: the tree stands on the right-hand tile
    switch (kind) {
        case 0:  // oak
            c.column(36, 40, 9, 22, Ramp::WOOD, 1);
            c.ball(40, 26, 20, 17, Ramp::LEAF, 2);
            c.ball(29, 30, 11, 9, Ramp::LEAF, 2);
            c.ball(50, 31, 10, 9, Ramp::LEAF, 1);
            c.ball(38, 17, 12, 10, Ramp::LEAF, 3);
            break;
        case 1:  // pine
            c.column(38, 46, 6, 16, Ramp::WOOD, 1);
            for (int k = 0; k < 4; ++k) {
                // Tiers start at y = 50, 39, 28 and 17 with half widths 20, 16, 12 and 8. A tier
                // is 18 high but the next begins 11 further up, so they overlap by 7 rows. Going
                // from the bottom to the top lets the upper tier cover the tip of the lower one.
                const double y = 50 - k * 11, w = 20 - k * 4;
                c.poly({{tx - w, y}, {tx + w, y}, {tx + 1, y - 18}}, Ramp::LEAF, 1 + (k % 2));
            }
            break;
        case 2:  // birch
            c.column(37, 30, 6, 32, Ramp::BONE, 3);
            for (int y = 34; y < 60; y += 5) c.rect(37 + (y % 3), y, 3, 1, Ramp::BLACK_IRON, 1);
            c.ball(40, 22, 16, 15, Ramp::GRASS, 3);
            c.ball(33, 30, 8, 7, Ramp::GRASS, 2);
            break;
        case 3:  // palm
            for (int i = 0; i < 28; ++i) {
                // The trunk is a stack of 28 flat ellipses climbing 1.5 rows at a time. The sine
                // bends it: it starts at x = 34, swings out to about 42 halfway up and comes back
                // to about 33 under the crown. Every fourth ring has another shade.
                c.ellipse(tx - 6 + std::sin(i * 0.12) * 8, 60 - i * 1.5, 3, 2, Ramp::WOOD, 2 + (i % 4 == 0));
            }
            for (int k = 0; k < 6; ++k) {
                const double a = std::numbers::pi * (1.0 + k * 0.2) - 0.1;
                // The fronds leave the crown over the upper half circle, and the extra 8 lowers
                // their tips. Those at the sides end near y = 27, well below the crown at 18,
                // while the middle ones end near 16 and stay almost level.
                c.line(tx - 4, 18, tx - 4 + std::cos(a) * 22, 18 + std::sin(a) * 10 + 8, Ramp::LEAF, 2, 3.0);
            }
            break;
        case 4:  // a dead tree
            c.column(36, 26, 7, 36, Ramp::HAIR, 1);
            c.line(39, 30, 26, 14, Ramp::HAIR, 1, 3.0);
            c.line(40, 26, 52, 10, Ramp::HAIR, 1, 2.5);
            c.line(46, 18, 56, 20, Ramp::HAIR, 1, 1.5);
            c.line(31, 20, 24, 22, Ramp::HAIR, 1, 1.5);
            break;
        case 5:  // a snowy fir
            c.column(38, 46, 6, 16, Ramp::WOOD, 1);
            for (int k = 0; k < 4; ++k) {
                const double y = 50 - k * 11, w = 19 - k * 4;
                c.poly({{tx - w, y}, {tx + w, y}, {tx + 1, y - 18}}, Ramp::LEAF, 1);
                // Snow lies on the upper part of a tier. It is added inside the loop, directly
                // after its tier, so that the next tier can cover part of it as its branches
                // would.
                c.poly({{tx - w * 0.5, y - 8}, {tx + w * 0.3, y - 10}, {tx + 1, y - 18}}, Ramp::SNOW, 3);
            }
            break;
        case 6:  // a willow of the swamp
            c.column(36, 38, 8, 24, Ramp::HAIR, 2);
            c.ball(40, 24, 21, 14, Ramp::GREEN, 1);
            for (int x = 22; x < 60; x += 4) c.line(x, 26, x + 1, 46, Ramp::GREEN, 1 + (x % 8 == 0), 1.5);
            break;
        case 7:  // a fruit tree
            c.column(37, 40, 7, 22, Ramp::WOOD, 1);
            c.ball(40, 25, 18, 16, Ramp::GRASS, 2);
            for (const auto& [x, y] : {std::pair{32.0, 22.0}, {44.0, 18.0}, {48.0, 30.0}, {36.0, 32.0}}) {
                c.ball(x, y, 2, 2, Ramp::RED, 3);
            }
            break;
        default:  // a great old oak
            c.column(34, 36, 12, 26, Ramp::HAIR, 2);
            c.ball(40, 24, 22, 19, Ramp::LEAF, 1);
            c.ball(32, 20, 13, 11, Ramp::LEAF, 2);
            c.ball(48, 16, 11, 9, Ramp::LEAF, 3);
            break;
    }
    return finish(c, true, 16);
}

Image plant(int id) {
    // Herbs: flowers and mushrooms that can be picked.
    P c(32, 32);
    // The picture follows from the id alone. One id in five is a group of mushrooms, the others
    // are flowers whose petals come from id / 5. Id 12 has kind 2 and petal index 2, a
    // crystal-coloured flower; id 14 has kind 4, mushrooms, with leather caps because it is even.
    // Renumbering a herb changes how it looks.
    const int kind = id % 5;
    const Ramp petals[] = {Ramp::RED, Ramp::GOLD, Ramp::CRYSTAL, Ramp::PURPLE, Ramp::ROSE};
    const Ramp petal = petals[static_cast<std::size_t>((id / 5) % 5)];
    if (kind == 4) {  // mushrooms
        for (int k = 0; k < 3; ++k) {
            // The middle mushroom stands four rows higher than its neighbours, which places it
            // behind them.
            const double x = 10 + k * 6, y = 24 - (k % 2) * 4;
            c.rect(static_cast<int>(x) - 1, static_cast<int>(y), 3, 6, Ramp::BONE, 3);
            c.ball(x + 0.5, y, 5.5, 3.8, id % 2 ? Ramp::RED : Ramp::LEATHER, 2);
            c.dot(static_cast<int>(x) - 1, static_cast<int>(y) - 1, Ramp::SNOW, 4);
        }
    } else {
        for (int k = 0; k < 4; ++k) {
            c.line(16, 28, 9 + k * 5, 14 + (k % 2) * 4, Ramp::GRASS, 2, 1.5);
        }
        c.ellipse(11, 24, 4, 2, Ramp::LEAF, 2);
        c.ellipse(21, 24, 4, 2, Ramp::LEAF, 2);
        for (int k = 0; k < 3; ++k) {
            const double x = 9 + k * 7, y = 12 + (k % 2) * 5;
            for (int p = 0; p < 5; ++p) {
                // Five petals, 72 degrees apart, around a centre. The golden heart is painted
                // after them because the petals overlap in the middle.
                const double a = p * 2 * std::numbers::pi / 5;
                c.ball(x + std::cos(a) * 2.6, y + std::sin(a) * 2.6, 1.9, 1.9, petal, 3);
            }
            c.ball(x, y, 1.3, 1.3, Ramp::GOLD, 4);
        }
    }
    return finish(c, false);
}

// For ore the id chooses the look. The remainder by 3 decides the vein and the remainder by 2 the
// red fleck, so six variants of remainder occur: an id divisible by 6 gets gold veins with a
// fleck, one with remainder 1 gets orange veins without. A plain rock looks at the id just to find
// the mossy one.
Image rock(bool ore, int id) {
    P c(32, 32);
    c.poly({{3, 26}, {6, 12}, {14, 5}, {24, 7}, {29, 16}, {29, 27}}, Ramp::STONE, 2);
    c.poly({{6, 12}, {14, 5}, {24, 7}, {20, 14}, {9, 16}}, Ramp::STONE, 3);
    if (ore) {
        // Coloured veins: rust-orange iron, with a red fleck in some.
        const Ramp vein = id % 3 == 0 ? Ramp::GOLD : Ramp::ORANGE;
        c.line(7, 20, 15, 15, vein, 3, 2.6);
        c.line(16, 24, 25, 18, vein, 3, 2.6);
        c.line(12, 10, 21, 9, vein, 4, 2.2);
        c.ball(22, 13, 1.8, 1.8, vein, 4);
        if (id % 2 == 0) c.ball(10, 24, 1.6, 1.6, Ramp::RED, 3);
    } else {
        c.line(10, 21, 18, 18, Ramp::STONE, 1, 1.0);  // a plain crack
        if (id == 1629) c.ellipse(9, 14, 5, 3, Ramp::GRASS, 2);  // with moss
    }
    return finish(c, true, 13);
}

// Kind 0 is a plain bush, 1 has berries and 2 is evergreen with snow on top. The kind is also the
// offset from forge_ids::BUSH in add_all.
Image bush(int kind) {
    P c(32, 32);
    c.ball(16, 18, 12, 10, kind == 2 ? Ramp::LEAF : Ramp::GRASS, 2);
    c.ball(10, 20, 7, 6, kind == 2 ? Ramp::LEAF : Ramp::GRASS, 2);
    c.ball(22, 20, 7, 6, kind == 2 ? Ramp::LEAF : Ramp::GRASS, 1);
    if (kind == 1) for (const auto& [x, y] : {std::pair{12, 15}, {19, 13}, {22, 20}, {14, 22}}) c.ball(x, y, 1.5, 1.5, Ramp::RED, 3);
    if (kind == 2) c.ellipse(15, 11, 9, 3, Ramp::SNOW, 3);
    return finish(c, true, 12);
}

Image flowers(Ramp petal) {
    Image out(32, 32);
    for (int k = 0; k < 12; ++k) {
        // The petal ramp is also passed to the noise, so that beds of different colours do not
        // have their blossoms in the same places. The offset of 4 keeps the five-pixel crosses
        // away from the tile edge.
        const int x = 4 + static_cast<int>(ArtNoise::unit(k, 3, static_cast<std::uint32_t>(petal)) * 24);
        const int y = 4 + static_cast<int>(ArtNoise::unit(k, 5, static_cast<std::uint32_t>(petal)) * 24);
        out.set_pixel(x, y + 1, Palette::colour(Ramp::LEAF, 2));
        out.set_pixel(x - 1, y, Palette::colour(petal, 3));
        out.set_pixel(x + 1, y, Palette::colour(petal, 3));
        out.set_pixel(x, y - 1, Palette::colour(petal, 4));
        // The centre is written last. Blossoms may overlap, and then the later one wins pixel by
        // pixel.
        out.set_pixel(x, y, Palette::colour(Ramp::GOLD, 4));
    }
    return out;
}

Image tall_grass() {
    Image out(32, 32);
    for (int k = 0; k < 18; ++k) {
        const int x = 3 + static_cast<int>(ArtNoise::unit(k, 1, 77) * 26);
        const int y = 10 + static_cast<int>(ArtNoise::unit(k, 2, 77) * 18);
        for (int i = 0; i < 6; ++i) {
            // A blade is six pixels tall. The lowest four stand straight and the top two shift
            // right by one, which makes it bend, while the shade climbs 1, 1, 2, 2, 3, 3 towards
            // the tip.
            out.set_pixel(x + (i > 3 ? 1 : 0), y - i, Palette::colour(Ramp::GRASS, 1 + i / 2));
        }
    }
    return out;
}

// Corpses lie on their side with a pool under them.
Image corpse(int id) {
    P c(32, 32);
    // The pool is common to all corpses and has to come first so that the body lies on it.
    c.ellipse(17, 24, 12, 4, Ramp::RED, 0);
    switch (id) {
        case 2227:  // bear
            c.ball(15, 20, 11, 7, Ramp::HAIR, 2);
            c.ball(26, 19, 4.5, 4, Ramp::HAIR, 2);
            c.rect(7, 24, 3, 3, Ramp::HAIR, 1);
            break;
        case 2228:  // pig
            c.ball(15, 21, 9, 6, Ramp::ROSE, 2);
            c.ball(24, 20, 4, 3.5, Ramp::ROSE, 2);
            c.rect(27, 20, 2, 2, Ramp::ROSE, 1);
            break;
        case 2229:  // crow
            c.ball(16, 21, 6, 4, Ramp::BLACK_IRON, 2);
            c.poly({{10, 20}, {4, 17}, {9, 24}}, Ramp::BLACK_IRON, 2);
            c.poly({{21, 20}, {25, 21}, {21, 22}}, Ramp::GOLD, 3);
            break;
        case 2230:  // cat or rat
            c.ball(15, 22, 7, 4, Ramp::HAIR, 3);
            c.ball(23, 21, 3, 3, Ramp::HAIR, 3);
            c.line(8, 23, 3, 19, Ramp::HAIR, 2, 1.5);
            break;
        case 2233:  // mechanical boar: scrap and gears
            c.ball(15, 20, 9, 6, Ramp::IRON, 2);
            c.ball(24, 19, 4, 4, Ramp::IRON, 2);
            c.ball(8, 25, 3, 3, Ramp::GOLD, 2);
            c.line(25, 17, 29, 14, Ramp::BONE, 3, 1.5);
            break;
        case 2236:  // scolopendra
            for (int k = 0; k < 6; ++k) {
                c.ball(6 + k * 4, 21 + (k % 2), 2.6, 2.2, Ramp::ORANGE, 2);
                c.line(6 + k * 4, 22, 5 + k * 4, 26, Ramp::ORANGE, 1);
            }
            break;
        case 2241:  // wasp
            c.ball(13, 21, 5, 3.5, Ramp::GOLD, 3);
            c.rect(11, 19, 2, 5, Ramp::BLACK_IRON, 1);
            c.ball(20, 20, 3, 3, Ramp::BLACK_IRON, 2);
            c.ellipse(15, 15, 5, 2.5, Ramp::CRYSTAL, 4);
            break;
        // Ids without a case of their own end here. One that the two selections below do not name
        // gets human skin and red cloth, so a new animal corpse needs a case above or it will look
        // like a person.
        default: {  // people: occultist, goblin, amazon, lizardman, succubus
            const Ramp skin = id == 2237 ? Ramp::GREEN : id == 2243 ? Ramp::GREEN : id == 2246 ? Ramp::ROSE : Ramp::SKIN;
            const Ramp cloth = id == 2232 ? Ramp::PURPLE : id == 2237 ? Ramp::LEATHER : id == 2240 ? Ramp::IRON
                               : id == 2243 ? Ramp::LEAF : Ramp::RED;
            c.rect(7, 18, 15, 6, cloth, 2);
            c.ball(25, 20, 4, 4, skin, 2);
            c.rect(3, 19, 5, 2, skin, 2);
            c.rect(3, 22, 5, 2, skin, 1);
            if (id == 2246) c.poly({{12, 18}, {18, 11}, {20, 18}}, Ramp::PURPLE, 1);  // a wing
            if (id == 2243) c.line(3, 24, 0, 27, Ramp::GREEN, 2, 2.0);  // the tail
            break;
        }
    }
    return finish(c, false);
}

// One row of the tables in add_all. The drawing is kept as a function and runs when add_piece asks
// for it. Width and height count tiles, so a picture 48 or 64 pixels high has h = 2. Rows may
// leave out trailing fields, but to give a light the size and block flag before it must be written
// too.
struct Piece {
    int id;
    std::function<Image()> draw;
    const char* label;
    int w = 1;
    int h = 1;
    bool block = true;
    // Strength of the light in the game, with 0 for none. A glow painted by the drawing function
    // does not set it.
    int light = 0;
};

// Things put on tables, counters, crates and barrels sit on their tops.
int elevation_of(int id) {
    // Furniture that can carry things has to be listed here by id, since nothing in its Piece row
    // says so. Any other id gets no elevation.
    switch (id) {
        case 1116: case 1104: case 1105: case 1106: case 1107: case 1108: case 1181: case 1182:
        case 1189: case 1190: case 1191: case 1192: case 1109: case 1110:
            return 8;
        default:
            return 0;
    }
}

// Turns a table row into a pack entry. The drawing function is called once, and the same picture
// supplies both the sprite and the minimap colour.
void add_piece(SpritePack& pack, const Piece& p, bool block_default) {
    ThingEntry e;
    e.w = p.w;
    e.h = p.h;
    // A piece blocks when both its row and its table agree, so false on either side is enough to
    // make it walkable.
    e.block = p.block && block_default;
    e.elev = elevation_of(p.id);
    Image sprite = p.draw();
    // Only blocking things mark the minimap, with the average colour of their picture. Walkable
    // ones keep the default of ThingEntry.
    if (e.block) {
        e.minimap = cube_index(mean_colour(sprite));
    }
    if (p.light > 0) {
        e.has_light = true;
        e.light_intensity = p.light;
        // The colour index is built as 36 times red, 6 times green and blue, with levels from 0 to
        // 5: here 5, 4 and 2 make 206. The lit puzzle torch uses 5, 3 and 1, which is 199 and
        // redder.
        e.light_color = 36 * 5 + 6 * 4 + 2;  // warm candle light
    }
    pack.add_item(p.id, e, {sprite}, p.label);
}

}  // namespace

// Fills the pack in one pass: first the blocking pieces, then the walkable ones, then the groups
// that build their own ThingEntry. An id must match the facing or state its picture shows, because
// a turned or switched object is a different id with its own row.
void ObjectArt::add_all(SpritePack& pack) {
    const Ramp TAPESTRY[] = {Ramp::RED, Ramp::ORANGE, Ramp::BLUE};
    std::vector<Piece> pieces = {
        {forge_ids::CHAIR, [] { return chair(SOUTH, Ramp::WOOD, false); }, "chair"},
        {1090, [] { return chair(WEST, Ramp::WOOD, false); }, "chair"},
        {1092, [] { return chair(NORTH, Ramp::WOOD, false); }, "chair"},
        {1093, [] { return chair(EAST, Ramp::WOOD, false); }, "chair"},
        {1095, [] { return chair(SOUTH, Ramp::LEATHER, false); }, "walnut chair"},
        {1094, [] { return chair(WEST, Ramp::LEATHER, false); }, "walnut chair"},
        {1096, [] { return chair(NORTH, Ramp::LEATHER, false); }, "walnut chair"},
        {1097, [] { return chair(EAST, Ramp::LEATHER, false); }, "walnut chair"},
        {1099, [] { return chair(SOUTH, Ramp::SAND, true); }, "slat chair"},
        {1098, [] { return chair(WEST, Ramp::SAND, true); }, "slat chair"},
        {1100, [] { return chair(NORTH, Ramp::SAND, true); }, "slat chair"},
        {1101, [] { return chair(EAST, Ramp::SAND, true); }, "slat chair"},
        {1102, [] { return armchair(SOUTH); }, "armchair"},
        {1103, [] { return armchair(WEST); }, "armchair"},
        {forge_ids::TABLE, [] { return table(0); }, "walnut table"},
        {1104, [] { return table(2); }, "side table"},
        {1105, [] { return table(1); }, "side table"},
        {1106, [] { return table(3); }, "side table"},
        {1107, [] { return table(4); }, "side table"},
        {1108, [] { return table(5); }, "side table"},
        {1181, [] { return desk(false); }, "desk"},
        {1182, [] { return desk(true); }, "desk"},
        {forge_ids::COUNTER, [] { return counter(0); }, "counter"},
        {1190, [] { return counter(1); }, "counter"},
        {1191, [] { return counter(2); }, "counter"},
        {forge_ids::COUNTER_END, [] { return counter(3); }, "counter"},
        {forge_ids::BED_TOP, [] { return bed(0); }, "bed"},
        {forge_ids::BED_BOTTOM, [] { return bed(1); }, "bed"},
        {1201, [] { return bed(2); }, "bed"},
        {1202, [] { return bed(3); }, "bed"},
        {1125, [] { return wardrobe(false); }, "wardrobe", 1, 2},
        {1126, [] { return wardrobe(true); }, "wardrobe", 1, 2},
        {forge_ids::BOOKCASE, [] { return bookshelf(false); }, "bookshelf", 1, 2},
        {1210, [] { return bookshelf(true); }, "bookshelf", 1, 2},
        {forge_ids::CHEST, [] { return chest(false, Ramp::RED, Ramp::GOLD); }, "red chest"},
        {1112, [] { return chest(true, Ramp::RED, Ramp::GOLD); }, "red chest"},
        {forge_ids::IRON_CHEST, [] { return chest(false, Ramp::IRON, Ramp::BLACK_IRON); }, "iron chest"},
        {1114, [] { return chest(true, Ramp::IRON, Ramp::BLACK_IRON); }, "iron chest"},
        {forge_ids::CRATE, [] { return crate(); }, "crate"},
        {forge_ids::BARREL, [] { return barrel(false, Ramp::WOOD, false); }, "barrel"},
        {1185, [] { return barrel(true, Ramp::LEATHER, true); }, "wine barrel"},
        {1186, [] { return barrel(false, Ramp::LEATHER, true); }, "wine barrel"},
        {1207, [] { return stove(true); }, "stove", 1, 2},
        {1208, [] { return stove(false); }, "stove", 1, 2},
        {1211, [] { return bathtub(false); }, "bathtub"},
        {1212, [] { return bathtub(true); }, "bathtub"},
        {forge_ids::PLANT_POT, [] { return potted(0); }, "plant"},
        {1089, [] { return potted(1); }, "sapling"},
        {forge_ids::ROSES, [] { return potted(2); }, "roses"},
        {forge_ids::HAY, [] { return hay(false); }, "hay"},
        {1119, [] { return hay(true); }, "hay"},
        {forge_ids::FIREWOOD, [] { return firewood(false); }, "firewood"},
        {1141, [] { return firewood(true); }, "firewood"},
        {forge_ids::LAMP, [] { return lamp_post(true); }, "lamp post", 1, 2, true, 6},
        {1168, [] { return lamp_post(false); }, "lamp post", 1, 2, true, 6},
        {forge_ids::TORCH_STAND, [] { return candlestick(true); }, "torch stand", 1, 2, true, 5},
        {1170, [] { return candlestick(false); }, "candlestick", 1, 2, true, 4},
        {forge_ids::BANNER, [] { return banner(false); }, "banner", 1, 2},
        {1180, [] { return banner(true); }, "banner", 1, 2},
        {forge_ids::KNIGHT_STATUE, [] { return statue(Ramp::STONE, 0, false); }, "knight statue", 1, 2},
        {1156, [] { return statue(Ramp::STONE, 0, true); }, "knight statue", 1, 2},
        {1157, [] { return statue(Ramp::GREEN, 1, false); }, "goblin statue", 1, 2},
        {1158, [] { return statue(Ramp::GREEN, 1, true); }, "goblin statue", 1, 2},
        {forge_ids::STONE_STATUE, [] { return statue(Ramp::STONE, 2, false); }, "stone statue", 1, 2},
        {1160, [] { return statue(Ramp::STONE, 2, true); }, "stone statue", 1, 2},
        {forge_ids::SANDSTONE_STATUE, [] { return statue(Ramp::SAND, 2, false); }, "sandstone statue", 1, 2},
        {1162, [] { return statue(Ramp::SAND, 2, true); }, "sandstone statue", 1, 2},
        {forge_ids::OBSIDIAN_STATUE, [] { return statue(Ramp::BLACK_IRON, 0, false); }, "obsidian statue", 1, 2},
        {1164, [] { return statue(Ramp::BLACK_IRON, 0, true); }, "obsidian statue", 1, 2},
        {forge_ids::SNOWMAN, [] { return snowman(false); }, "snowman", 1, 2},
        {1218, [] { return snowman(true); }, "snowman", 1, 2},
        {1221, [] { return ornament(1, Ramp::GOLD, false); }, "mirror"},
        {1223, [] { return ornament(1, Ramp::GOLD, true); }, "mirror"},
        {1225, [] { return ornament(2, Ramp::GOLD, false); }, "landscape"},
        {1227, [] { return ornament(2, Ramp::GOLD, true); }, "landscape"},
        {1229, [] { return ornament(3, Ramp::WOOD, false); }, "grove"},
        {1231, [] { return ornament(3, Ramp::WOOD, true); }, "grove"},
        {forge_ids::WALL_LANTERN, [] { return ornament(4, Ramp::BLACK_IRON, false); }, "wall lantern", 1, 1, true, 5},
        {1239, [] { return ornament(4, Ramp::BLACK_IRON, true); }, "wall lantern", 1, 1, true, 5},
        {1244, [] { return ornament(5, Ramp::GOLD, false); }, "oil lamp", 1, 1, true, 4},
        {1243, [] { return ornament(5, Ramp::GOLD, true); }, "oil lamp", 1, 1, true, 4},
        {forge_ids::BENCH, [] { return bench(); }, "bench"},
        {forge_ids::SEAL, [] { return stone_seal(); }, "stone seal"},
        {forge_ids::FOUNTAIN, [] { return fountain(); }, "fountain", 2, 2},
        {forge_ids::WELL, [] { return well(); }, "well", 1, 2},
    };
    // Adds two turnings for each of three colours: 1233 and 1234 are red, 1235 and 1236 orange,
    // 1237 and 1238 blue. A fourth colour would start at 1239, which the table above already gives
    // to the wall lantern.
    for (int k = 0; k < 3; ++k) {
        const Ramp r = TAPESTRY[k];
        // The ramp is captured by value. The function runs in the loop further down, when r no
        // longer exists, so a reference would dangle.
        pieces.push_back({1233 + 2 * k, [r] { return ornament(0, r, false); }, "tapestry"});
        pieces.push_back({1234 + 2 * k, [r] { return ornament(0, r, true); }, "tapestry"});
    }
    // The pictures are drawn here, not while the table is built. The tapestries therefore have to
    // be appended before this loop.
    for (const Piece& p : pieces) {
        add_piece(pack, p, true);
    }

    // Map objects that do not block.
    const std::vector<Piece> open = {
        {forge_ids::HOLE, [] { return hole(false); }, "hole", 1, 1, false},
        {forge_ids::STAIRS_DOWN, [] { return hole(true); }, "stairs", 1, 1, false},
        {forge_ids::LADDER, [] { return ladder(); }, "ladder", 1, 2, false},
        {1271, [] { return cobweb(0); }, "cobweb", 1, 1, false},
        {1272, [] { return cobweb(1); }, "cobweb", 1, 1, false},
        {1273, [] { return cobweb(2); }, "cobweb", 1, 1, false},
        {1274, [] { return cobweb(3); }, "cobweb", 1, 1, false},
        {forge_ids::FLOWERS_RED, [] { return flowers(Ramp::RED); }, "flowers", 1, 1, false},
        {forge_ids::FLOWERS_YELLOW, [] { return flowers(Ramp::GOLD); }, "flowers", 1, 1, false},
        {forge_ids::FLOWERS_BLUE, [] { return flowers(Ramp::CRYSTAL); }, "flowers", 1, 1, false},
        {forge_ids::TALL_GRASS, [] { return tall_grass(); }, "tall grass", 1, 1, false},
        {forge_ids::PRESSURE_PLATE, [] {
             // Lies flat in the floor, so it is finished without a shadow, and so are the pebbles
             // below.
             P c(32, 32);
             c.rect(7, 9, 18, 16, Ramp::STONE, 3);
             c.rect(7, 23, 18, 3, Ramp::STONE, 1);
             c.line(10, 12, 14, 16, Ramp::STONE, 2);
             c.line(19, 19, 22, 21, Ramp::STONE, 2);
             return c.finish();
         }, "pressure plate", 1, 1, false},
        {forge_ids::PEBBLES, [] {
             P c(32, 32);
             for (int k = 0; k < 5; ++k) c.ball(7 + k * 5, 20 + (k % 2) * 4, 2.2, 1.6, Ramp::STONE, 2);
             return c.finish();
         }, "pebbles", 1, 1, false},
    };
    for (const Piece& p : open) {
        add_piece(pack, p, false);
    }
    // Puzzle torches: unlit and lit (animated, gives light).
    {
        // One entry serves both states. The unlit torch is added before the frames and light are
        // set, so this order keeps it still and dark.
        ThingEntry e;
        e.h = 2;
        e.block = true;
        // A fixed colour instead of the average of the picture. The flame would shift the average,
        // and the torch would change on the minimap when lit.
        e.minimap = cube_index(Palette::colour(Ramp::STONE, 2));
        pack.add_item(forge_ids::TORCH_OFF, e, {puzzle_torch(false, 0)}, "torch unlit");
        // Three frames, matching the three pictures handed over with the lit torch below.
        e.frames = 3;
        e.has_light = true;
        e.light_intensity = 6;
        e.light_color = 36 * 5 + 6 * 3 + 1;
        pack.add_item(forge_ids::TORCH_LIT, e, {puzzle_torch(true, 0), puzzle_torch(true, 1), puzzle_torch(true, 2)}, "torch lit");
    }
    // Trees of the title backdrop and the world: tall, blocking.
    for (int k = 0; k < 9; ++k) {
        // A fresh entry for each of the nine kinds that tree can draw. TREES must hold at least
        // nine ids in the same order.
        ThingEntry e;
        e.w = 2;
        e.h = 2;
        e.block = true;
        e.blockmis = true;
        Image sprite = tree(k);
        // Living trees share one leaf colour so that a forest reads as a single area on the
        // minimap. The dead tree, kind 4, uses the colour of its bare wood.
        e.minimap = cube_index(Palette::colour(k == 4 ? Ramp::HAIR : Ramp::LEAF, 1));
        pack.add_item(forge_ids::TREES[k], e, {sprite}, "tree");
    }
    for (const int id : CatalogueIds::herbs()) {
        // Herbs keep the defaults of ThingEntry, without the block flag, elevation or light that
        // this file sets elsewhere. The id is passed on because plant derives the look from it.
        pack.add_item(id, ThingEntry{}, {plant(id)}, "herb");
    }
    for (const int id : CatalogueIds::rocks()) {
        ThingEntry e;
        e.block = true;
        e.minimap = cube_index(Palette::colour(Ramp::STONE, 2));
        pack.add_item(id, e, {rock(true, id)}, "ore rock");
    }
    for (const int id : {1628, 1629, forge_ids::BOULDER, forge_ids::BOULDER_MOSS}) {
        ThingEntry e;
        e.block = true;
        e.minimap = cube_index(Palette::colour(Ramp::STONE, 2));
        // The mossy boulder borrows id 1629 for its drawing, as that is the number rock tests for
        // moss. It is still registered under its own id.
        pack.add_item(id, e, {rock(false, id == forge_ids::BOULDER_MOSS ? 1629 : id)}, "rock");
    }
    {
        ThingEntry e;
        e.block = true;
        e.h = 2;
        P c(32, 48);
        c.poly({{9, 45}, {23, 45}, {17, 6}}, Ramp::STONE, 2);
        // The left side is painted again in another shade, narrower at the foot, so that the cone
        // shows an edge from tip to ground.
        c.poly({{9, 45}, {17, 6}, {14, 45}}, Ramp::STONE, 3);
        e.minimap = cube_index(Palette::colour(Ramp::STONE, 2));
        pack.add_item(forge_ids::STALAGMITE, e, {finish(c, true, 8)}, "stalagmite");
    }
    for (int k = 0; k < 3; ++k) {
        ThingEntry e;
        e.block = true;
        e.minimap = cube_index(Palette::colour(Ramp::GRASS, 1));
        // Three consecutive ids are taken, starting at forge_ids::BUSH, so the two after it must
        // stay free for this loop.
        pack.add_item(forge_ids::BUSH + k, e, {bush(k)}, "bush");
    }
    for (const int id : CatalogueIds::corpses()) {
        // Corpses do not set the block flag. Ids come from the catalogue, and corpse draws a
        // person for those it has no case for.
        pack.add_item(id, ThingEntry{}, {corpse(id)}, "corpse");
    }
}

}  // namespace quelmar::forge
