#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/geometry.hpp"
#include "engine/texture.hpp"
#include "engine/ui/control.hpp"
#include "map/things.hpp"

namespace quelmar {

// The title screen's night landscape: banded sky, stars, moon, three scrolling ridges, trees,
// grass, the four class heroes walking on the spot, fireflies and a vignette. What stands still
// or only slides (the sky, the rows of trees and grass) is painted once per window size into
// pictures that are copied, the sky opaque and whole; the stars and fireflies are copies of
// small pictures of their own; only the ridges, the heroes and the twinkling are drawn each
// frame. It covers the whole window and lets every pointer event through.
class TitleBackdrop : public Control {
public:
    struct Star {
        float x, y, size, phase;
    };
    struct Fly {
        float x, y, phase, speed;
    };
    static constexpr int STAR_COUNT = 180;
    static constexpr int FLY_COUNT = 26;
    static constexpr int SKY_BANDS = 48;
    static constexpr std::array<int, 9> TREE_IDS{1505, 1531, 1509, 1564, 1508, 1529, 1563, 1504, 1522};
    static constexpr int GRASS_ID = 106;

    explicit TitleBackdrop(Things& things);

    // Seconds since the title started.
    double t = 0.0;
    std::vector<Star> stars;
    std::vector<Fly> flies;
    // One per class of the catalogue's order; null where the outfit could not be built.
    std::vector<std::shared_ptr<const OutfitFrames>> bg_chars;

    // Height of a ridge line at a scrolled x.
    static float _ridge(double x, double seed, double amplitude, double base);
    // Where things stand at time t on a surface `width` wide (kept apart so they can be checked).
    static float tree_left(int i, double t);
    static float grass_first_x(double t);
    static float hero_left(int i, float width);
    // The moon with its halo, shading and craters, centred in a square picture.
    static constexpr int MOON_REACH = 120;
    static std::shared_ptr<Texture> moon_picture();

    void draw(Renderer& renderer) override;
    // Times the still pictures were painted, for tests.
    int paints() const { return _paints; }

protected:
    void process(double dt) override;

private:
    // The pictures painted once per window size, in pixels of the window.
    struct Still {
        Vec2 size;
        float scale = 0;
        std::shared_ptr<Texture> sky;    // opaque, the whole window: the night's colour and the bands
        std::shared_ptr<Texture> stars;  // one cell a star, at full brightness, as placed on the sky
        int star_cell = 0;
        std::shared_ptr<Texture> trees;  // the row of trees before it slides
        float trees_top = 0;
        std::shared_ptr<Texture> grass;  // opaque rows of grass, eight tiles wider than the window
        std::shared_ptr<Texture> glow;    // a firefly's halo and its light, centred
        std::shared_ptr<Texture> light;
        std::shared_ptr<Texture> shadow;  // under a hero's feet
    };
    void _paint_still(Renderer& r, float w, float h, float k);
    // The sky's bands from `first` on, down to where the back ridge hides them whole.
    void _paint_bands(Renderer& r, float w, float h, float hidden_below, int first = 0, int end = SKY_BANDS) const;
    // The first band the back ridge may ever cover: those before it are painted once.
    static int _first_hidden_band(float h);
    void _paint_trees(Renderer& r, float w, float y0, double time) const;
    void _paint_grass(Renderer& r, float w, float h, float y0, double scroll) const;
    void _draw_sky(Renderer& r, float w, float h, float hidden_below) const;
    void _ridge_lines(float w, float h);
    bool _grass_is_opaque() const;
    void _draw_moon(Renderer& r, float w, float h);
    void _draw_ridges(Renderer& r, float h, float y0) const;
    void _draw_trees(Renderer& r, float w, float y0) const;
    void _draw_grass(Renderer& r, float w, float h, float y0) const;
    void _draw_heroes(Renderer& r, float w, float h) const;
    void _draw_flies(Renderer& r, float w, float h) const;
    // A round spot from its picture at a strength (drawn in place when it has none).
    static void _draw_spot(Renderer& r, const std::shared_ptr<Texture>& picture, Vec2 centre, float radius, Color colour,
                           float strength);
    void _draw_vignette(Renderer& r, float w, float h);

    Things& _things;
    Still _still;
    int _paints = 0;
    std::shared_ptr<Texture> _moon_tex;
    std::array<std::vector<float>, 3> _ridges;
    bool _grass_opaque = false;
    std::shared_ptr<Texture> _vignette_left;
    std::shared_ptr<Texture> _vignette_right;
    std::shared_ptr<Texture> _vignette_bottom;
};

}  // namespace quelmar
