/*
 * Paints shapes into a grid of cells that hold a ramp and a tone, and turns them into colours in
 * finish(). The shape methods break their figure into single cells and write them through dot(),
 * which drops cells outside the canvas and clamps the tone, so callers may draw over the border or
 * ask for a tone beyond the ramp. A later shape replaces an earlier one where they overlap. Glows
 * are kept in a separate list and blended over the coloured picture at the end, whatever was drawn
 * after them.
 */
#include "pixel_canvas.hpp"

#include <algorithm>
#include <cmath>

namespace quelmar::forge {

PixelCanvas::PixelCanvas(int width, int height)
    : _width(width), _height(height), _cells(static_cast<std::size_t>(width) * height) {}

// Returns null outside the canvas, which is what lets the callers skip their own range checks. The
// cells lie row by row, and the vector keeps its size after construction, so the pointer stays
// valid while the canvas lives.
PixelCanvas::Cell* PixelCanvas::at(int x, int y) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return nullptr;
    }
    return &_cells[static_cast<std::size_t>(y) * _width + x];
}

const PixelCanvas::Cell* PixelCanvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return nullptr;
    }
    return &_cells[static_cast<std::size_t>(y) * _width + x];
}

void PixelCanvas::dot(int x, int y, Ramp ramp, int tone) {
    if (Cell* c = at(x, y)) {
        c->ramp = ramp;
        c->tone = static_cast<std::int8_t>(std::clamp(tone, 0, TONES - 1));
    }
}

void PixelCanvas::rect(int x, int y, int w, int h, Ramp ramp, int tone) {
    for (int yy = y; yy < y + h; ++yy) {
        for (int xx = x; xx < x + w; ++xx) {
            dot(xx, yy, ramp, tone);
        }
    }
}

// Tests pixel centres, hence the 0.5. With centre 4, 4 and both radii 2, row 2 gets columns 3 and
// 4 and row 3 gets columns 2 to 5. The floor of 0.01 on the radii keeps a flat ellipse from
// dividing by zero.
void PixelCanvas::ellipse(double cx, double cy, double rx, double ry, Ramp ramp, int tone) {
    for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y) {
        for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
            const double dx = (x + 0.5 - cx) / std::max(rx, 0.01);
            const double dy = (y + 0.5 - cy) / std::max(ry, 0.01);
            if (dx * dx + dy * dy <= 1.0) {
                dot(x, y, ramp, tone);
            }
        }
    }
}

void PixelCanvas::ball(double cx, double cy, double rx, double ry, Ramp ramp, int base_tone) {
    for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y) {
        for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
            const double dx = (x + 0.5 - cx) / std::max(rx, 0.01);
            const double dy = (y + 0.5 - cy) / std::max(ry, 0.01);
            const double d2 = dx * dx + dy * dy;
            if (d2 > 1.0) {
                continue;
            }
            // Height of the sphere's surface above this pixel; the check above keeps the root's
            // argument from going negative. With base tone 2, the centre has light 0.58 and gets
            // tone 3, dx = dy = -0.5 gives about 0.98 and tone 4, and dx = dy = 0.5 gives about
            // -0.17 and tone 1.
            const double nz = std::sqrt(1.0 - d2);
            // Light from the top left and a little in front.
            const double light = -0.55 * dx - 0.6 * dy + 0.58 * nz;
            const int tone = base_tone + (light > 0.62 ? 2 : light > 0.3 ? 1 : light > -0.05 ? 0 : -1);
            dot(x, y, ramp, tone);
        }
    }
}

void PixelCanvas::line(double x0, double y0, double x1, double y1, Ramp ramp, int tone, double width) {
    const double len = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    // Two samples per pixel along the longer axis, so a slanted line has no gaps. The minimum of
    // one step keeps t defined when both ends coincide, which then paints a single point.
    const int steps = std::max(1, static_cast<int>(std::ceil(len * 2)));
    const double r = width / 2.0;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double x = x0 + (x1 - x0) * t;
        const double y = y0 + (y1 - y0) * t;
        if (width <= 1.0) {
            dot(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), ramp, tone);
        } else {
            ellipse(x, y, r, r, ramp, tone);
        }
    }
}

void PixelCanvas::poly(const std::vector<std::pair<double, double>>& points, Ramp ramp, int tone) {
    if (points.size() < 3) {
        return;
    }
    double min_y = points[0].second, max_y = points[0].second;
    for (const auto& p : points) {
        min_y = std::min(min_y, p.second);
        max_y = std::max(max_y, p.second);
    }
    for (int y = static_cast<int>(std::floor(min_y)); y <= static_cast<int>(std::ceil(max_y)); ++y) {
        const double sy = y + 0.5;
        std::vector<double> xs;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto& a = points[i];
            const auto& b = points[(i + 1) % points.size()];
            // Half-open test: a corner lying exactly on the scanline counts for one of two edges
            // that pass through it, so crossings come in pairs. Horizontal edges fail both halves,
            // which also keeps the division below from meeting zero.
            if ((a.second <= sy && b.second > sy) || (b.second <= sy && a.second > sy)) {
                xs.push_back(a.first + (sy - a.second) / (b.second - a.second) * (b.first - a.first));
            }
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Fills the pixels whose centres lie from the left crossing up to, but not including,
            // the right one: crossings at 1.2 and 4.7 fill 1 to 4. Two polygons sharing an edge
            // thus do not both claim a pixel.
            for (int x = static_cast<int>(std::ceil(xs[i] - 0.5)); x < static_cast<int>(std::ceil(xs[i + 1] - 0.5));
                 ++x) {
                dot(x, y, ramp, tone);
            }
        }
    }
}

void PixelCanvas::column(int x, int y, int w, int h, Ramp ramp, int base_tone) {
    for (int xx = 0; xx < w; ++xx) {
        // For w = 5, t runs 0, 0.25, 0.5, 0.75, 1, so one column is lit, three keep the base tone
        // and one is dark. A single column takes the base tone.
        const double t = w <= 1 ? 0.5 : static_cast<double>(xx) / (w - 1);
        const int tone = base_tone + (t < 0.25 ? 1 : t > 0.75 ? -1 : 0);
        rect(x + xx, y, 1, h, ramp, tone);
    }
}

void PixelCanvas::erase(int x, int y) {
    if (Cell* c = at(x, y)) {
        *c = Cell{};
    }
}

void PixelCanvas::erase_rect(int x, int y, int w, int h) {
    for (int yy = y; yy < y + h; ++yy) {
        for (int xx = x; xx < x + w; ++xx) {
            erase(xx, yy);
        }
    }
}

void PixelCanvas::glow(int x, int y, Rgba8 colour) {
    if (x >= 0 && y >= 0 && x < _width && y < _height) {
        // Stored as one cell index, which finish() splits again with the same _width. Overlapping
        // glows add up in the order they were made.
        _glows.emplace_back(y * _width + x, colour);
    }
}

void PixelCanvas::glow_disc(double cx, double cy, double r, Rgba8 colour) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y) {
        for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
            if (d < 1.0) {
                // The opacity falls with the square of the distance left to the rim: halfway out,
                // a quarter of the colour's alpha remains.
                glow(x, y, Palette::with_alpha(colour, static_cast<int>(colour.a * (1.0 - d) * (1.0 - d))));
            }
        }
    }
}

bool PixelCanvas::filled(int x, int y) const {
    const Cell* c = at(x, y);
    return c != nullptr && c->ramp != Ramp::NONE;
}

Ramp PixelCanvas::ramp_at(int x, int y) const {
    const Cell* c = at(x, y);
    return c == nullptr ? Ramp::NONE : c->ramp;
}

int PixelCanvas::tone_at(int x, int y) const {
    const Cell* c = at(x, y);
    return c == nullptr ? 0 : c->tone;
}

// Changes painted cells and leaves empty ones alone, so shading passes cannot fill the background.
void PixelCanvas::set_tone(int x, int y, int tone) {
    if (Cell* c = at(x, y); c != nullptr && c->ramp != Ramp::NONE) {
        c->tone = static_cast<std::int8_t>(std::clamp(tone, 0, TONES - 1));
    }
}

Image PixelCanvas::finish(Finish options) const {
    Image out(_width, _height);
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            const Cell* c = at(x, y);
            if (c->ramp == Ramp::NONE) {
                if (!options.outline) {
                    continue;
                }
                // The outline takes the darkest tone of the shape it rings.
                for (const auto& [dx, dy] : {std::pair{0, -1}, {-1, 0}, {1, 0}, {0, 1}}) {
                    // Reads the cells and not the picture being built, so the outline stays one
                    // pixel thick. The first painted neighbour, in the order above, left, right,
                    // below, gives the colour where two materials meet.
                    const Cell* n = at(x + dx, y + dy);
                    if (n != nullptr && n->ramp != Ramp::NONE) {
                        out.set_pixel(x, y, Palette::colour(n->ramp, 0));
                        break;
                    }
                }
                continue;
            }
            int tone = c->tone;
            if (options.edge_light) {
                auto other = [&](int dx, int dy) {
                    const Cell* n = at(x + dx, y + dy);
                    return n == nullptr || n->ramp != c->ramp;
                };
                // A neighbour of another ramp counts as an edge too, so seams inside a figure are
                // shaded as well as its rim. The top and left test comes first, so a line one
                // pixel wide is lit, not darkened.
                if (other(0, -1) || other(-1, 0)) {
                    tone += 1;
                } else if (other(0, 1) || other(1, 0)) {
                    tone -= 1;
                }
                // Keeps tone 0 for the outline: with edge light on, a cell painted at 0 comes out
                // at 1 or lighter.
                tone = std::clamp(tone, 1, TONES - 1);
            }
            out.set_pixel(x, y, Palette::colour(c->ramp, tone));
        }
    }
    for (const auto& [index, colour] : _glows) {
        out.blend_pixel(index % _width, index / _width, colour);
    }
    return out;
}

Image centred(const Image& picture, int width, int height) {
    const IntRect box = picture.visible_bounds();
    Image out(width, height);
    // Nothing visible gives a blank picture of the asked size. Otherwise an odd remainder goes to
    // the right and bottom: 13 pixels in 32 start at 9 and leave 10 after them.
    if (box.w == 0) {
        return out;
    }
    out.blit(picture, box, (width - box.w) / 2, (height - box.h) / 2);
    return out;
}

}  // namespace quelmar::forge
