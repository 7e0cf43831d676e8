/*
 * Draws the cooldown shade as a polygon fan around the cell's centre; set_shade() stores the state
 * and asks for a redraw, and draw() turns it into shapes.
 */
#include "ui/hud/cd_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace quelmar {

CdOverlay::CdOverlay() : Control("CdOverlay") { set_mouse_filter(MouseFilter::ignore); }

void CdOverlay::set_shade(float frac, bool locked) {
    // Callers may repeat the same values freely; an unchanged shade costs no redraw.
    if (frac != _frac || locked != _locked) {
        _frac = frac;
        _locked = locked;
        queue_redraw();
    }
}

void CdOverlay::draw(Renderer& r) {
    const Vec2 s = size();
    if (_locked) {
        r.fill_rect(FRect{0, 0, s.x, s.y}, Color{0, 0, 0, 0.65f});
        return;
    }
    const float share = std::clamp(_frac, 0.0f, 1.0f);
    if (share <= 0) {
        return;
    }
    // The fan reaches past the corners; the clip keeps it inside the cell.
    const Vec2 c = s / 2;
    const float reach = s.length();
    std::vector<Vec2> fan{c};
    // With a share of 0.25 the angle runs from -90 to 0 degrees, shading the top right quarter.
    const float sweep = share * 2 * std::numbers::pi_v<float>;
    for (int i = 0; i <= STEPS; ++i) {
        const float a = -std::numbers::pi_v<float> / 2 + sweep * static_cast<float>(i) / STEPS;
        fan.push_back(c + Vec2{std::cos(a), std::sin(a)} * reach);
    }
    r.push_clip(FRect{0, 0, s.x, s.y});
    r.fill_polygon(fan, Color{0, 0, 0, 0.6f});
    r.pop_clip();
}

}  // namespace quelmar
