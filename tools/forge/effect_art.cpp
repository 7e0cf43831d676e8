/*
 * Draws spell effects, missiles and spell icons from a few blended shapes, with scatter taken from
 * ArtNoise under fixed seeds. The frame functions turn a frame number into a time t, mostly
 * running from 0 to 1, and paint one picture for that moment. Those pictures go either into a
 * SpritePack through add_all or to numbered PNG files through the write functions. The preview
 * reads effects and missiles back from Things, but draws the pack frames and icons anew. The write
 * functions return an empty string on success and otherwise the first error, at which point they
 * stop.
 */
#include "effect_art.hpp"

#include <cmath>
#include <numbers>
#include <cstdio>
#include <functional>

#include "art_noise.hpp"
#include "contact_sheet.hpp"
#include "engine/files.hpp"
#include "map/pack_paths.hpp"
#include "palette.hpp"

namespace quelmar::forge {

namespace {


// Additive-looking glow: a soft disc blended over the picture.
void glow(Image& img, double cx, double cy, double r, Rgba8 colour, double strength = 1.0) {
    // The cast to int truncates, so the box is widened by a pixel on each side to keep the rim
    // inside it.
    for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y) {
        for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
            // The 0.5 measures from the pixel's centre. A zero radius gives infinity or NaN here,
            // and both fail the test below, so nothing is drawn.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
            if (d < 1.0) {
                // Callers pass strengths above 1, which makes the middle a flat, full-alpha core.
                // With strength 1 and alpha 200, a pixel halfway out gets 200 * 0.75 = 150.
                const double a = std::clamp(strength * (1.0 - d * d), 0.0, 1.0);
                img.blend_pixel(x, y, Palette::with_alpha(colour, static_cast<int>(colour.a * a)));
            }
        }
    }
}

void disc(Image& img, double cx, double cy, double r, Rgba8 colour) {
    for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y) {
        for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
            // The edge is hard, with no smoothing. A radius below about 0.7 can fall between pixel
            // centres and mark nothing, so small discs need care.
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r) {
                img.blend_pixel(x, y, colour);
            }
        }
    }
}

void ring(Image& img, double cx, double cy, double r, double width, Rgba8 colour) {
    for (int y = static_cast<int>(cy - r - width) - 1; y <= static_cast<int>(cy + r + width) + 1; ++y) {
        for (int x = static_cast<int>(cx - r - width) - 1; x <= static_cast<int>(cx + r + width) + 1; ++x) {
            const double d = std::abs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - r);
            // Here width is the reach to either side of the circle, not the full thickness: with
            // width 2, a pixel 1 away from the circle gets half the alpha. The strict test also
            // keeps a zero width from reaching the division.
            if (d < width) {
                img.blend_pixel(x, y, Palette::with_alpha(colour, static_cast<int>(colour.a * (1 - d / width))));
            }
        }
    }
}

void line(Image& img, double x0, double y0, double x1, double y1, double width, Rgba8 colour) {
    // Stamps discs about half a pixel apart. The minimum of 2 keeps the division below valid and
    // lets a line of no length still leave a dot. Neighbouring stamps overlap, so a translucent
    // colour is blended several times on the same pixel and ends up denser than its alpha
    // suggests.
    const int steps = std::max(2, static_cast<int>(std::hypot(x1 - x0, y1 - y0) * 2));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        disc(img, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, colour);
    }
}

// The shade numbers passed in this code stay within 0 to 4, and computed ones are built or capped
// to fit that range.
Rgba8 col(Ramp r, int t, int a = 255) { return Palette::with_alpha(Palette::colour(r, t), a); }

// A burst of particles flying out from the centre, with a flash; t in 0..1 over the effect.
Image burst(int size, double t, Ramp ramp, std::uint32_t seed, int particles, double reach, bool sparkle) {
    Image img(size, size);
    const double c = size / 2.0;
    const double fade = 1.0 - t;
    if (t < 0.35) {
        // The flash widens while it weakens: strength falls from 1.2 at t = 0 to about 0.5 just
        // before it is cut off at 0.35.
        glow(img, c, c, size * (0.2 + t), col(ramp, 4, 230), 1.2 - t * 2);
    }
    for (int k = 0; k < particles; ++k) {
        // The second argument separates the random channels, 1 for direction and 2 for speed.
        // Neither depends on t, so particle k keeps its path from frame to frame.
        const double a = ArtNoise::unit(k, 1, seed) * 2 * std::numbers::pi;
        const double speed = 0.5 + 0.5 * ArtNoise::unit(k, 2, seed);
        // The square root makes particles shoot out and then slow down: at t = 0.25 they have
        // covered half their distance.
        const double r = reach * speed * std::sqrt(t);
        // Plain particles drift up by as much as 3 pixels, since y grows downwards. Sparkles
        // spread evenly.
        const double x = c + std::cos(a) * r, y = c + std::sin(a) * r - (sparkle ? 0 : t * 3);
        // Plain particles shrink from 4.0 and sparkles from 2.8. The floor of 1.2 keeps the disc
        // big enough to cover at least one pixel centre.
        const double pr = std::max(1.2, (sparkle ? 2.0 : 3.2) * fade + 0.8);
        // The shade steps from 4 down to 2. Alpha stays full until fade drops below 0.625 and
        // reaches 0 at t = 1, so the last frame of a burst is blank.
        disc(img, x, y, pr, col(ramp, 2 + static_cast<int>(fade * 2.5), static_cast<int>(255 * std::min(1.0, fade * 1.6))));
        // About a third of the particles carry a cross at one time, and the moving t term hands it
        // to others as frames pass, which makes them twinkle.
        if (sparkle && (k + static_cast<int>(t * 10)) % 3 == 0) {
            line(img, x - 2, y, x + 2, y, 1, col(Ramp::SNOW, 4, static_cast<int>(255 * fade)));
            line(img, x, y - 2, x, y + 2, 1, col(Ramp::SNOW, 4, static_cast<int>(255 * fade)));
        }
    }
    return img;
}

Image effect_frame(int id, int f, int frames) {
    // The first frame has t = 0 and the last t = 1, so 5 frames give 0, 0.25, 0.5, 0.75 and 1. A
    // single frame would divide by zero and takes 0 instead.
    const double t = frames > 1 ? static_cast<double>(f) / (frames - 1) : 0.0;
    const int s = 32;
    switch (id) {
        case 3:  // dust or spark puff
            return burst(s, t, Ramp::SAND, 3, 12, 12, false);
        case 4: {  // a physical hit: a white slash with a star
            Image img(s, s);
            // The slash turns through 162 degrees, starting at -45, and reaches its full
            // half-length of 12 at t = 0.4.
            const double a = -std::numbers::pi / 4 + t * std::numbers::pi * 0.9;
            const double len = 12 * std::min(1.0, t * 2.5);
            line(img, 16 - std::cos(a) * len, 16 - std::sin(a) * len, 16 + std::cos(a) * len, 16 + std::sin(a) * len,
                 3 * (1 - t) + 1, col(Ramp::SNOW, 4, static_cast<int>(255 * (1 - t * 0.7))));
            ring(img, 16, 16, 4 + t * 10, 2, col(Ramp::GOLD, 4, static_cast<int>(200 * (1 - t))));
            return img;
        }
        case 5: {  // arrow rain impact: little arrows and dust
            Image img = burst(s, t, Ramp::SAND, 5, 8, 10, false);
            for (int k = 0; k < 4; ++k) {
                // The point (x, y) is the arrow's tip. Every second arrow sits 6 pixels lower, and
                // all of them land at t of about 0.56 and then stay in place.
                const double x = 6 + k * 6.5, y = 4 + (k % 2) * 6 + std::min(t * 1.8, 1.0) * 12;
                line(img, x - 3, y - 6, x, y, 1.2, col(Ramp::WOOD, 3));
                disc(img, x, y, 1.1, col(Ramp::IRON, 3));
            }
            return img;
        }
        case 7: {  // ice burst: shards out from the centre
            Image img(s, s);
            glow(img, 16, 16, 8 + 6 * t, col(Ramp::CRYSTAL, 4, 200), 1 - t);
            for (int k = 0; k < 8; ++k) {
                const double a = k * std::numbers::pi / 4 + 0.3;
                // The shards move outwards as they shorten, from the span 3 to 9 at the start to 9
                // to 12 at the end.
                const double r0 = 3 + t * 6, r1 = r0 + 6 * (1 - t * 0.5);
                line(img, 16 + std::cos(a) * r0, 16 + std::sin(a) * r0, 16 + std::cos(a) * r1, 16 + std::sin(a) * r1, 2.2,
                     col(Ramp::CRYSTAL, 3 + k % 2, static_cast<int>(255 * (1 - t * 0.8))));
            }
            return img;
        }
        case 8:  // green sparkle
            return burst(s, t, Ramp::GREEN, 8, 9, 12, true);
        case 9: {  // earth or poison burst: clods thrown up with a green-brown cloud
            Image img = burst(s, t, Ramp::GREEN, 9, 6, 9, false);
            // A different seed keeps the clods off the paths of the green cloud, and their longer
            // reach of 13 against 9 lets them fly out of it.
            const Image clods = burst(s, t, Ramp::DIRT, 19, 8, 13, false);
            img.blend(clods, IntRect{0, 0, s, s}, 0, 0);
            return img;
        }
        case 11: {  // fire burst
            Image img(s, s);
            glow(img, 16, 18, 10 + t * 5, col(Ramp::LAVA, 3, 220), 1.1 - t);
            for (int k = 0; k < 7; ++k) {
                const double x = 6 + k * 3.3 + std::sin(k * 2.1 + t * 6) * 1.5;
                // The half sine lets each flame rise and die within the effect. It is back to zero
                // at t of about 0.77, so the last two of the 8 frames show just the fading glow.
                const double h = (6 + 8 * ArtNoise::unit(k, 4, 11)) * std::sin(std::min(1.0, t * 1.3) * std::numbers::pi);
                for (int i = 0; i < static_cast<int>(h); ++i) {
                    const double r = 2.4 * (1 - i / std::max(h, 1.0)) + 0.5;
                    // The shade climbs from 3 at the foot to 4 higher up, with min() holding back
                    // the 5 that the sum can reach. The integer divisor is kept at 1 or more.
                    disc(img, x, 24 - i, r, col(Ramp::LAVA, std::min(4, 2 + i * 3 / static_cast<int>(std::max(h, 1.0)) + 1)));
                }
            }
            return img;
        }
        case 12: {  // blood splash
            Image img(s, s);
            for (int k = 0; k < 9; ++k) {
                const double a = ArtNoise::unit(k, 1, 12) * 2 * std::numbers::pi;
                const double r = 11 * std::sqrt(t) * (0.4 + 0.6 * ArtNoise::unit(k, 2, 12));
                // Drops spread along the square root of t, while the t * t term pulls them down
                // ever faster: 1.5 pixels at t = 0.5, 6 at the end.
                disc(img, 16 + std::cos(a) * r, 16 + std::sin(a) * r + t * t * 6, 2.4 * (1 - t * 0.6), col(Ramp::RED, 2));
            }
            disc(img, 16, 17, 4 * (1 - t), col(Ramp::RED, 1));
            return img;
        }
        default:  // 13: blue holy sparkle
            return burst(s, t, Ramp::BLUE, 13, 10, 12, true);
    }
}

// The count sets how finely t is divided, not the path of the motion: more frames show the same
// movement in smaller steps. add_all passes the same number to effect_frame and to the pack entry,
// and the two must agree.
int effect_frame_count(int id) {
    switch (id) {
        case 4: return 5;
        case 5: case 12: return 6;
        case 11: return 8;
        default: return 7;
    }
}

// A missile pointing along (dx, dy), drawn in a 32 x 32 cell.
Image missile(int id, int dx, int dy) {
    Image img(32, 32);
    // The direction must not be (0, 0), because the next line divides by this length. add_all
    // leaves the centre cell out for that reason.
    const double len = std::hypot(dx, dy);
    // Normalising keeps diagonal missiles as long as straight ones: (1, 1) becomes about (0.71,
    // 0.71).
    const double ux = dx / len, uy = dy / len;
    // Maps the missile's own axes to the cell. Despite its name, a positive back lies towards the
    // tip and a negative one towards the tail. For a missile flying right, along(8, 5) gives (24,
    // 21).
    auto along = [&](double back, double side, double& x, double& y) {
        x = 16 + ux * back - uy * side;
        y = 16 + uy * back + ux * side;
    };
    double x0, y0, x1, y1;
    switch (id) {
        case 1:  // a volley: three arrows side by side
        case 2: {
            const int count = id == 1 ? 3 : 1;
            for (int k = 0; k < count; ++k) {
                // Centres the group on the flight line: three arrows get -5, 0 and 5, a single one
                // gets 0.
                const double side = (k - (count - 1) / 2.0) * 5;
                along(-9, side, x0, y0);
                along(8, side, x1, y1);
                line(img, x0, y0, x1, y1, 1.3, col(Ramp::WOOD, 3));
                along(8, side, x0, y0);
                disc(img, x0, y0, 1.6, col(Ramp::IRON, 4));
                // The feathers are two strokes from either side of the tail that meet on the shaft
                // at -6. The second stroke reuses x1 and y1 from the first, so their order
                // matters.
                along(-9, side - 1.5, x0, y0);
                along(-6, side, x1, y1);
                line(img, x0, y0, x1, y1, 1.2, col(Ramp::SNOW, 3));
                along(-9, side + 1.5, x0, y0);
                line(img, x0, y0, x1, y1, 1.2, col(Ramp::SNOW, 3));
            }
            return img;
        }
        case 3:  // energy bolt
            along(-10, 0, x0, y0);
            along(9, 0, x1, y1);
            // The glow goes down first so that the bolt and its bright core stay crisp on top.
            glow(img, 16, 16, 9, col(Ramp::CRYSTAL, 4, 200));
            line(img, x0, y0, x1, y1, 2.5, col(Ramp::CRYSTAL, 4));
            line(img, x0, y0, x1, y1, 1.0, col(Ramp::SNOW, 4));
            return img;
        case 4:  // fireball with a tail
            for (int k = 0; k < 6; ++k) {
                // Discs trail behind the centre with radius falling from 5 to 1.5 and alpha from
                // 255 to 105. The bright head comes after the loop because the tail discs would
                // otherwise cover it.
                along(-k * 2.2, 0, x0, y0);
                disc(img, x0, y0, 5 - k * 0.7, col(Ramp::LAVA, std::max(1, 3 - k / 2), 255 - k * 30));
            }
            along(1, 0, x0, y0);
            glow(img, x0, y0, 9, col(Ramp::GOLD, 4, 200));
            disc(img, x0, y0, 2.5, col(Ramp::GOLD, 4));
            return img;
        case 5:  // thorn or rock
            along(-7, 0, x0, y0);
            along(9, 0, x1, y1);
            line(img, x0, y0, x1, y1, 3.4, col(Ramp::LEAF, 3));
            disc(img, x1, y1, 1.4, col(Ramp::BONE, 4));
            disc(img, x0, y0, 4.5, col(Ramp::STONE, 3));
            // This highlight is offset in cell axes, not along the flight, so the light falls from
            // the upper left whichever way the missile flies.
            disc(img, x0 - 1, y0 - 1, 1.5, col(Ramp::STONE, 4));
            return img;
        case 9:  // a spinning blade: the same star every way
            // The direction is not used here, so all eight cells get the same picture.
            for (int k = 0; k < 4; ++k) {
                const double a = k * std::numbers::pi / 2 + 0.4;
                line(img, 16, 16, 16 + std::cos(a) * 9, 16 + std::sin(a) * 9, 2.2, col(Ramp::STEEL, 3 + k % 2));
            }
            disc(img, 16, 16, 2.5, col(Ramp::IRON, 2));
            return img;
        case 10:  // an arcane orb
            glow(img, 16, 16, 11, col(Ramp::PURPLE, 4, 220));
            disc(img, 16, 16, 5, col(Ramp::PURPLE, 3));
            disc(img, 14.5, 14.5, 2, col(Ramp::ROSE, 4));
            return img;
        case 11:  // a dark flame
            for (int k = 0; k < 6; ++k) {
                // The sideways sway is given in the missile's own axes, so the bent tail turns
                // with the flight direction.
                along(-k * 2.2, std::sin(k) * 1.5, x0, y0);
                disc(img, x0, y0, 5 - k * 0.7, col(Ramp::PURPLE, std::max(1, 3 - k / 2), 255 - k * 30));
            }
            along(1, 0, x0, y0);
            disc(img, x0, y0, 2.2, col(Ramp::RED, 3));
            return img;
        default:  // 13: an ice shard
            along(-9, 0, x0, y0);
            along(9, 0, x1, y1);
            glow(img, 16, 16, 8, col(Ramp::CRYSTAL, 4, 150));
            line(img, x0, y0, x1, y1, 3.2, col(Ramp::CRYSTAL, 3));
            line(img, x0, y0, x1, y1, 1.2, col(Ramp::SNOW, 4));
            return img;
    }
}

// ---- the effect pack ---------------------------------------------------------------------------

struct PackFx {
    // Serves as the output folder and also as the key by which pack_frame picks its drawing. A new
    // name needs a branch there, or it gets the tornado.
    const char* folder;
    int frames;
    bool flight;  // frames 0..4 fly, 5..9 strike
};

const PackFx PACK_FX[] = {
    {"Fire_Ball", 10, true},   {"Water", 10, true},       {"Rocks", 10, true},     {"Wind", 10, true},
    {"Explosion", 7, false},   {"Portal", 10, false},     {"Molten_Spear", 12, false},
    {"Earth_Spike", 9, false}, {"Water_Geyser", 13, false}, {"Tornado", 9, false},
};

// A 64 x 64 frame; projectiles in flight point to the right (the game turns them).
Image pack_frame(const std::string& folder, int f, int frames) {
    const int S = 64;
    Image img(S, S);
    const bool flying = f < 5;
    // The four projectile sets split at frame 5, and each half runs its own clock from 0 to 1 over
    // five frames. They ignore the frames argument, so their table entries have to stay at 10.
    const double t_fly = f / 4.0;
    const double t_hit = (f - 5) / 4.0;
    if (folder == "Fire_Ball" || folder == "Water" || folder == "Rocks" || folder == "Wind") {
        const Ramp ramp = folder == "Fire_Ball" ? Ramp::LAVA : folder == "Water" ? Ramp::WATER
                          : folder == "Rocks" ? Ramp::STONE : Ramp::SNOW;
        if (flying) {
            for (int k = 0; k < 8; ++k) {
                // The sway grows with k, so the head stays fixed at (40, 32) while the tail lashes
                // by up to 2.8 pixels.
                const double x = 40 - k * 3.5, y = 32 + std::sin(k * 0.9 + t_fly * 6) * (k * 0.4);
                const double r = 8 - k * 0.8;
                if (folder == "Rocks") {
                    disc(img, x, y, std::max(1.0, r * 0.6), col(ramp, std::max(1, 3 - k / 3)));
                } else if (folder == "Wind") {
                    ring(img, x, y, std::max(1.0, r), 1.2, col(Ramp::SNOW, 4, 200 - k * 20));
                } else {
                    disc(img, x, y, std::max(1.0, r), col(ramp, std::max(1, 4 - k / 2), 255 - k * 25));
                }
            }
            glow(img, 42, 32, 14, col(ramp, 4, 150));
        } else {
            // The seed comes from the length of the name: Fire_Ball gives 63, while Water and
            // Rocks both give 35 and share one scatter in different colours. Renaming a folder can
            // change its picture.
            Image b = burst(S, t_hit, ramp, static_cast<std::uint32_t>(folder.size() * 7), 18, 26, folder == "Wind");
            img.blend(b, IntRect{0, 0, S, S}, 0, 0);
            ring(img, 32, 32, 6 + t_hit * 22, 3, col(ramp, 4, static_cast<int>(220 * (1 - t_hit))));
        }
        return img;
    }
    const double t = frames > 1 ? static_cast<double>(f) / (frames - 1) : 0.0;
    if (folder == "Explosion") {
        // The particles are painted on their own image first and blended after the glow, so they
        // lie on top of it.
        Image b = burst(S, t, Ramp::LAVA, 31, 22, 28, false);
        glow(img, 32, 32, 10 + 20 * t, col(Ramp::GOLD, 4, 230), 1.3 - t);
        img.blend(b, IntRect{0, 0, S, S}, 0, 0);
        ring(img, 32, 32, 4 + t * 26, 3, col(Ramp::ORANGE, 4, static_cast<int>(230 * (1 - t))));
    } else if (folder == "Portal") {
        // Opens along a quarter sine wave. Past t = 0.8 a second quarter wave is added, which
        // carries the angle on to pi and closes the portal at t = 1. At t = 8/9 it is still about
        // 0.77 open.
        const double open = std::sin(std::min(1.0, t * 1.2) * std::numbers::pi * 0.5 + (t > 0.8 ? (t - 0.8) * 5 * std::numbers::pi / 2 : 0));
        glow(img, 32, 34, 22 * open + 2, col(Ramp::PURPLE, 4, 200));
        for (int k = 0; k < 3; ++k) {
            ring(img, 32, 34, (8 + k * 6) * open, 1.6, col(k == 1 ? Ramp::CRYSTAL : Ramp::PURPLE, 4, 230));
        }
        for (int k = 0; k < 10; ++k) {
            // The specks ride on the outermost ring, whose radius is also 20 * open, and turn by 4
            // radians over the effect.
            const double a = k * 2 * std::numbers::pi / 10 + t * 4;
            disc(img, 32 + std::cos(a) * 20 * open, 34 + std::sin(a) * 20 * open, 1.4, col(Ramp::SNOW, 4, 220));
        }
    } else if (folder == "Molten_Spear") {
        // The spear is fully up at t = 0.5, holds until 0.6 and then fades. Its tip moves from y =
        // 58 to y = 8.
        const double rise = std::min(1.0, t * 2.0);
        const double fade = t > 0.6 ? (t - 0.6) / 0.4 : 0.0;
        const double top = 58 - 50 * rise;
        line(img, 32, 58, 32, top, 7 * (1 - fade * 0.6), col(Ramp::LAVA, 2, static_cast<int>(255 * (1 - fade))));
        line(img, 32, 58, 32, top + 3, 3, col(Ramp::GOLD, 4, static_cast<int>(255 * (1 - fade))));
        glow(img, 32, top + 4, 10, col(Ramp::LAVA, 4, 200), 1 - fade);
        glow(img, 32, 58, 14, col(Ramp::LAVA, 3, 180), 1 - t);
    } else if (folder == "Earth_Spike") {
        // The spikes peak at t of about 0.45 and are gone by 0.91. Their full heights are 10, 16,
        // 22, 16 and 10 pixels.
        const double up = std::sin(std::min(1.0, t * 1.1) * std::numbers::pi);
        for (int k = -2; k <= 2; ++k) {
            const double h = (22 - std::abs(k) * 6) * up;
            const double x = 32 + k * 8;
            for (int i = 0; i < static_cast<int>(h); ++i) {
                disc(img, x, 58 - i, 4.5 * (1 - i / std::max(h, 1.0)) + 0.5, col(Ramp::DIRT, 1 + (i * 3) / std::max(1, static_cast<int>(h))));
            }
        }
        Image dust = burst(S, t, Ramp::SAND, 41, 10, 20, false);
        // Shifted 6 pixels down to bring the dust nearer to the foot of the spikes.
        img.blend(dust, IntRect{0, 0, S, S}, 0, 6);
    } else if (folder == "Water_Geyser") {
        // The column is highest, 50 pixels, at t of about 0.43 and has sunk back by 0.87. The glow
        // below follows its top.
        const double h = 50 * std::sin(std::min(1.0, t * 1.15) * std::numbers::pi);
        for (int i = 0; i < static_cast<int>(h); ++i) {
            const double w = 5 + std::sin(i * 0.4 + t * 10) * 1.5;
            // Two pixels out of every six use shade 4 and the rest shade 3, which gives the water
            // its bands.
            disc(img, 32 + std::sin(i * 0.3 + t * 8) * 1.5, 60 - i, w, col(Ramp::WATER, 2 + (i % 6 < 2 ? 2 : 1), 230));
        }
        glow(img, 32, 60 - h, 9, col(Ramp::SNOW, 4, 200));
        ring(img, 32, 58, 6 + t * 18, 2, col(Ramp::WATER, 4, static_cast<int>(200 * (1 - t))));
    } else {  // Tornado
        for (int i = 0; i < 48; ++i) {
            // The funnel widens upwards: half-width 3 at the foot, about 24 at the top row, y =
            // 13.
            const double w = 3 + i * 0.45;
            // The angle advances with height and with time, so the specks form a spiral that
            // appears to climb around the funnel.
            const double a = i * 0.5 + t * 12;
            const double x = 32 + std::sin(i * 0.15 + t * 4) * 3;
            const int y = 60 - i;
            line(img, x - w, y, x + w, y, 1, col(Ramp::STONE, 3, 90));
            disc(img, x + std::cos(a) * w, y, 1.2, col(Ramp::SNOW, 4, 230));
        }
    }
    return img;
}

// ---- spell icons ---------------------------------------------------------------------------

Image spell_icon(int k) {
    const int S = 48;
    Image img(S, S);
    struct Look {
        Ramp ramp;
        std::function<void(Image&)> draw;
    };
    // Overwrites the whole picture, so it has to run before the symbol is drawn. Shade 3 at (24,
    // 20) blends to shade 0 at 34 pixels out, and min() holds the farther corners there.
    auto bg = [&img, S](Ramp r) {
        for (int y = 0; y < S; ++y) {
            for (int x = 0; x < S; ++x) {
                const double d = std::min(1.0, std::hypot(x - 24.0, y - 20.0) / 34.0);
                img.set_pixel(x, y, Palette::mix(col(r, 3), col(r, 0), d));
            }
        }
        for (int i = 0; i < S; ++i) {
            img.set_pixel(i, 0, col(Ramp::GOLD, 2));
            img.set_pixel(i, S - 1, col(Ramp::GOLD, 1));
            img.set_pixel(0, i, col(Ramp::GOLD, 2));
            img.set_pixel(S - 1, i, col(Ramp::GOLD, 1));
        }
    };
    // The case numbers are the icon numbers in the file names. The callers list 0, 2, 3 and 5 to
    // 9; another number would get the default picture.
    switch (k) {
        case 0:  // fire
            bg(Ramp::RED);
            // Twenty shrinking discs are stacked upwards from y = 38 to y = 19, and the small sine
            // shift makes the flame waver.
            for (int i = 0; i < 20; ++i) disc(img, 24 + std::sin(i * 0.7) * 2, 38 - i, 9 * (1 - i / 22.0) + 1, col(Ramp::LAVA, 2 + i / 7));
            break;
        case 2:  // ice
            bg(Ramp::BLUE);
            for (int a = 0; a < 6; ++a) {
                const double t = a * std::numbers::pi / 3;
                line(img, 24, 24, 24 + std::cos(t) * 16, 24 + std::sin(t) * 16, 3, col(Ramp::CRYSTAL, 4));
                // The twig starts at 9 along the arm and bends 0.5 radians to one side, so the
                // flake looks like a pinwheel.
                line(img, 24 + std::cos(t) * 9, 24 + std::sin(t) * 9, 24 + std::cos(t + 0.5) * 13, 24 + std::sin(t + 0.5) * 13, 1.5, col(Ramp::SNOW, 4));
            }
            break;
        case 3:  // wind or energy
            bg(Ramp::CRYSTAL);
            for (int r = 4; r < 18; r += 4) ring(img, 24, 24, r, 1.3, col(Ramp::SNOW, 4, 230));
            line(img, 10, 36, 38, 12, 2.5, col(Ramp::SNOW, 4));
            break;
        case 5:  // strike burst
            bg(Ramp::ORANGE);
            for (int a = 0; a < 8; ++a) {
                const double t = a * std::numbers::pi / 4;
                // Even rays are 18 long and odd ones 12, which makes the star's points alternate.
                line(img, 24, 24, 24 + std::cos(t) * (a % 2 ? 12 : 18), 24 + std::sin(t) * (a % 2 ? 12 : 18), 3, col(Ramp::GOLD, 4));
            }
            disc(img, 24, 24, 5, col(Ramp::SNOW, 4));
            break;
        case 6:  // great fire
            bg(Ramp::LAVA);
            // Three flames stand 10 pixels apart, the middle one 4 pixels higher, and the added j
            // puts their wavering out of step.
            for (int j = -1; j <= 1; ++j)
                for (int i = 0; i < 22; ++i) disc(img, 24 + j * 10 + std::sin(i * 0.6 + j) * 2, 42 - i - (j == 0 ? 4 : 0), 6 * (1 - i / 24.0) + 1, col(Ramp::GOLD, 2 + i / 8));
            break;
        case 7:  // earth or thorns
            bg(Ramp::GREEN);
            for (int j = -2; j <= 2; ++j) {
                const double h = 22 - std::abs(j) * 5;
                for (int i = 0; i < static_cast<int>(h); ++i) disc(img, 24 + j * 7, 42 - i, 3.5 * (1 - i / h) + 0.5, col(Ramp::DIRT, 2 + i * 2 / static_cast<int>(h)));
            }
            break;
        case 8:  // healing
            bg(Ramp::GREEN);
            for (int y = 12; y < 36; ++y) for (int x = 20; x < 28; ++x) img.set_pixel(x, y, col(Ramp::SNOW, 4));
            for (int y = 20; y < 28; ++y) for (int x = 12; x < 36; ++x) img.set_pixel(x, y, col(Ramp::SNOW, 4));
            // Drawn after the cross on purpose of order: the glow tints the white bars as well as
            // the ground.
            glow(img, 24, 24, 20, col(Ramp::GREEN, 4, 140));
            break;
        default:  // 9: blade whirlwind
            bg(Ramp::STEEL);
            for (int a = 0; a < 4; ++a) {
                const double t = a * std::numbers::pi / 2 + 0.5;
                for (int i = 0; i < 10; ++i) {
                    // Each step moves 1.6 pixels out and turns 0.12 radians, which bends the four
                    // arms into blades.
                    const double r = 4 + i * 1.6, u = t + i * 0.12;
                    disc(img, 24 + std::cos(u) * r, 24 + std::sin(u) * r, 2.2 - i * 0.12, col(Ramp::SNOW, 4 - i / 4));
                }
            }
            break;
    }
    return img;
}

}  // namespace

void EffectArt::add_all(SpritePack& pack) {
    for (const int id : {3, 4, 5, 7, 8, 9, 11, 12, 13}) {
        const int frames = effect_frame_count(id);
        std::vector<Image> sprites;
        for (int f = 0; f < frames; ++f) {
            sprites.push_back(effect_frame(id, f, frames));
        }
        ThingEntry e;
        e.frames = frames;
        pack.add_effect(id, e, sprites);
    }
    for (const int id : {1, 2, 3, 4, 5, 9, 10, 11, 13}) {
        std::vector<Image> sprites;
        // Cells are stored row by row, so index py * 3 + px holds direction (px - 1, py - 1): 0
        // points up and left, 8 down and right. write_preview reads them back in this order.
        for (int py = 0; py < 3; ++py) {
            for (int px = 0; px < 3; ++px) {
                // The centre cell is never used.
                sprites.push_back(px == 1 && py == 1 ? Image(32, 32) : missile(id, px - 1, py - 1));
            }
        }
        ThingEntry e;
        e.px = 3;
        e.py = 3;
        pack.add_missile(id, e, sprites);
    }
}

std::string EffectArt::write_effect_pack(const std::filesystem::path& data_folder) {
    for (const PackFx& fx : PACK_FX) {
        const std::filesystem::path folder = data_folder / pack_paths::EFFECT_PACK / fx.folder;
        // An error ends the whole run at once. Folders and files written before it stay on disk.
        if (std::string e = make_dirs(folder); !e.empty()) {
            return e;
        }
        for (int f = 0; f < fx.frames; ++f) {
            char name[16];
            // File numbers start at 1 while frames start at 0, so frame 0 becomes 001.png.
            std::snprintf(name, sizeof name, "%03d.png", f + 1);
            if (std::string e = pack_frame(fx.folder, f, fx.frames).save_png(folder / name); !e.empty()) {
                return e;
            }
        }
    }
    return "";
}

std::string EffectArt::write_spell_icons(const std::filesystem::path& data_folder) {
    const std::filesystem::path folder = data_folder / pack_paths::SPELL_ICON_PACK / "Icons";
    if (std::string e = make_dirs(folder); !e.empty()) {
        return e;
    }
    // write_preview repeats this list, so a new icon has to be added in both places as well as in
    // spell_icon.
    for (const int k : {0, 2, 3, 5, 6, 7, 8, 9}) {
        char name[32];
        std::snprintf(name, sizeof name, "tile%03d.png", k);
        if (std::string e = spell_icon(k).save_png(folder / name); !e.empty()) {
            return e;
        }
    }
    return "";
}

namespace {
// Built with a formatter: GCC 12 warns falsely about "x" + std::to_string(n) when optimising.
std::string caption(const char* prefix, int number) {
    char text[32];
    // snprintf cuts a text that would not fit, so the buffer cannot overflow.
    std::snprintf(text, sizeof text, "%s%d", prefix, number);
    return text;
}
}  // namespace

std::string EffectArt::write_preview(const Things& things, const std::filesystem::path& folder) {
    // Thirteen columns hold the longest set, the 13 frames of Water_Geyser, in one row. A longer
    // set would wrap.
    ContactSheet sheet(64, 64, 13);
    for (const auto& [id, entry] : things.effects()) {
        for (const SpriteView& frame : things.effect_frames(id)) {
            Image cell(64, 64);
            // The offset of 16 centres a 32-pixel frame in the cell. Added directly, it would sit
            // in the lower right corner.
            cell.blend(*frame.image, frame.region, 16, 16);
            sheet.add(cell, caption("E", id));
        }
        sheet.break_row();
    }
    for (const auto& [id, entry] : things.missiles()) {
        for (int py = 0; py < entry.py; ++py) {
            for (int px = 0; px < entry.px; ++px) {
                Image cell(64, 64);
                const SpriteView v = things.region_view(entry.rect(Things::rect_index(entry, 0, px, py)));
                // An empty view leaves the cell blank, but the cell is still added, so the other
                // directions keep their places in the grid.
                if (!v.empty()) cell.blend(*v.image, v.region, 16, 16);
                sheet.add(cell, caption("M", id));
            }
        }
        sheet.break_row();
    }
    // The catalogue's effects and missiles at their own size, small enough to view enlarged.
    ContactSheet small(32, 32, 10);
    for (const auto& [id, entry] : things.effects()) {
        for (const SpriteView& frame : things.effect_frames(id)) {
            small.add(frame.to_image(), caption("E", id));
        }
        small.break_row();
    }
    for (const auto& [id, entry] : things.missiles()) {
        // Counts on the nine cells that add_all stores for a missile, unlike the loop above, which
        // follows the entry's own px and py.
        for (int i = 0; i < 9; ++i) {
            small.add(things.region_view(entry.rect(i)).to_image(), caption("M", id));
        }
        small.break_row();
    }
    // This sheet is saved before the large one is finished, so a failure here means that neither
    // effects.png nor its double-size copy is written.
    if (std::string e = small.image(3).save_png(folder / "effects_catalogue@3x.png"); !e.empty()) {
        return e;
    }
    for (const PackFx& fx : PACK_FX) {
        for (int f = 0; f < fx.frames; ++f) {
            // The caption takes the first four letters of the name, so Water and Water_Geyser both
            // read Wate. The temporary string lives until the call ends, which keeps the c_str()
            // pointer valid.
            sheet.add(pack_frame(fx.folder, f, fx.frames), caption(std::string(fx.folder).substr(0, 4).c_str(), f + 1));
        }
        sheet.break_row();
    }
    for (const int k : {0, 2, 3, 5, 6, 7, 8, 9}) {
        Image cell(64, 64);
        const Image icon = spell_icon(k);
        // A 48-pixel icon at offset 8 is centred in the 64-pixel cell.
        cell.blit(icon, IntRect{0, 0, 48, 48}, 8, 8);
        sheet.add(cell, caption("I", k));
    }
    std::string e = sheet.image(1).save_png(folder / "effects.png");
    // The double-size copy is tried only once the first file is saved, so an earlier error is not
    // overwritten.
    if (e.empty()) {
        e = sheet.image(2).save_png(folder / "effects@2x.png");
    }
    return e;
}

}  // namespace quelmar::forge
