#include "ui/hud/window_placement.hpp"

#include <cmath>
#include <limits>
#include <vector>

namespace quelmar {

bool WindowPlacement::_free(const FRect& w, Vec2 screen, std::span<const FRect> panels) {
    if (w.x < GAP || w.y < GAP || w.x + w.w > screen.x - GAP || w.y + w.h > screen.y - GAP) {
        return false;
    }
    for (const FRect& p : panels) {
        if (!p.empty() && w.x < p.x + p.w + GAP && w.x + w.w > p.x - GAP && w.y < p.y + p.h + GAP &&
            w.y + w.h > p.y - GAP) {
            return false;
        }
    }
    return true;
}

std::optional<Vec2> WindowPlacement::nearest(Vec2 size, Vec2 wanted, Vec2 screen, std::span<const FRect> panels) {
    // The free corners form the screen less each panel grown by the window's size; the nearest
    // of them lies straight across from the wanted one on an edge, or on a corner of edges.
    std::vector<float> xs{std::floor(wanted.x), GAP, std::floor(screen.x - GAP - size.x)};
    std::vector<float> ys{std::floor(wanted.y), GAP, std::floor(screen.y - GAP - size.y)};
    for (const FRect& p : panels) {
        xs.push_back(std::floor(p.x - GAP - size.x));
        xs.push_back(std::ceil(p.x + p.w + GAP));
        ys.push_back(std::floor(p.y - GAP - size.y));
        ys.push_back(std::ceil(p.y + p.h + GAP));
    }
    std::optional<Vec2> best;
    float best_distance = std::numeric_limits<float>::infinity();
    for (const float x : xs) {
        for (const float y : ys) {
            const Vec2 at{x, y};
            const float distance = (at - wanted).length();
            if (distance < best_distance && _free(FRect{at, size}, screen, panels)) {
                best = at;
                best_distance = distance;
            }
        }
    }
    return best;
}

float WindowPlacement::room(float width, Vec2 screen, std::span<const FRect> panels) {
    // A shorter window fits wherever a taller one does.
    float low = 0;
    float high = std::floor(screen.y);
    while (high - low > 0.5f) {
        const float mid = std::floor((low + high + 1) / 2);
        if (nearest({width, mid}, {}, screen, panels)) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low;
}

}  // namespace quelmar
