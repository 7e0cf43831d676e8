/*
 * Gives containers their two layout helpers: `layout_children` picks the children to place, and
 * `fit_child_in_rect` turns a cell and a child's size flags into the rectangle it is assigned.
 */
#include "engine/ui/container.hpp"

#include <cmath>

namespace quelmar {

void Container::fit_child_in_rect(Control& child, const FRect& rect) {
    const Vec2 min = child.combined_minimum_size();
    FRect r = rect;
    const int h = child.h_size_flags();
    const int v = child.v_size_flags();
    if ((h & size_flags::FILL) == 0) {
        r.w = min.x;
        if ((h & size_flags::SHRINK_CENTER) != 0) {
            r.x += std::floor((rect.w - min.x) / 2);
        } else if ((h & size_flags::SHRINK_END) != 0) {
            r.x += rect.w - min.x;
        }
    }
    if ((v & size_flags::FILL) == 0) {
        r.h = min.y;
        if ((v & size_flags::SHRINK_CENTER) != 0) {
            r.y += std::floor((rect.h - min.y) / 2);
        } else if ((v & size_flags::SHRINK_END) != 0) {
            r.y += rect.h - min.y;
        }
    }
    // A filling child in a cell smaller than its minimum keeps the minimum and reaches past the
    // right or bottom edge: 40 needed in a cell of 30 gives 40.
    r.w = std::max(r.w, min.x);
    r.h = std::max(r.h, min.y);
    child.assign_rect(r);
}

std::vector<Control*> Container::layout_children() const {
    std::vector<Control*> out;
    for (Control* c : child_controls()) {
        if (c->is_visible() && !c->is_top_level()) {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace quelmar
