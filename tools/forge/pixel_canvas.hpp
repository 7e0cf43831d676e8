#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/image.hpp"
#include "palette.hpp"

namespace quelmar::forge {

// A small drawing surface that paints materials (a ramp and a tone) instead of colours, so that
// finishing can light edges from the top left and outline each shape in its own darkest tone.
class PixelCanvas {
public:
    PixelCanvas(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }

    void dot(int x, int y, Ramp ramp, int tone);
    void rect(int x, int y, int w, int h, Ramp ramp, int tone);
    void ellipse(double cx, double cy, double rx, double ry, Ramp ramp, int tone);
    // An ellipse shaded as a lit ball: brightest towards the top left.
    void ball(double cx, double cy, double rx, double ry, Ramp ramp, int base_tone = 2);
    void line(double x0, double y0, double x1, double y1, Ramp ramp, int tone, double width = 1.0);
    void poly(const std::vector<std::pair<double, double>>& points, Ramp ramp, int tone);
    // A vertical band lit on its left, dark on its right.
    void column(int x, int y, int w, int h, Ramp ramp, int base_tone = 2);
    void erase(int x, int y);
    void erase_rect(int x, int y, int w, int h);
    // A colour drawn over the finished picture, for glows and light.
    void glow(int x, int y, Rgba8 colour);
    void glow_disc(double cx, double cy, double r, Rgba8 colour);

    bool filled(int x, int y) const;
    Ramp ramp_at(int x, int y) const;
    int tone_at(int x, int y) const;
    void set_tone(int x, int y, int tone);

    struct Finish {
        bool outline = true;
        bool edge_light = true;
    };
    Image finish(Finish options) const;
    Image finish() const { return finish(Finish{}); }

private:
    struct Cell {
        Ramp ramp = Ramp::NONE;
        std::int8_t tone = 0;
    };
    Cell* at(int x, int y);
    const Cell* at(int x, int y) const;

    int _width;
    int _height;
    std::vector<Cell> _cells;
    std::vector<std::pair<int, Rgba8>> _glows;
};

// Moves the visible part of a picture to the middle of a canvas of the given size.
Image centred(const Image& picture, int width, int height);

}  // namespace quelmar::forge
