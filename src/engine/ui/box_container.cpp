/*
 * Lays children out along one axis, a column when _vertical is set and a row otherwise.
 * minimum_size adds up the children's minimums along that axis, and sort_children starts from the
 * same minimums, shares spare room among expanding children and then places them one by one. Both
 * count one separation between neighbours, so they must change together.
 */
#include "engine/ui/box_container.hpp"

#include <cmath>

namespace quelmar {

BoxContainer::BoxContainer(bool vertical, std::string name) : Container(std::move(name)), _vertical(vertical) {
    set_mouse_filter(MouseFilter::pass);
}

Vec2 BoxContainer::minimum_size() const {
    const auto kids = layout_children();
    const float sep = static_cast<float>(separation());
    Vec2 total{};
    for (const Control* c : kids) {
        const Vec2 m = c->combined_minimum_size();
        if (_vertical) {
            total.y += m.y;
            total.x = std::max(total.x, m.x);
        } else {
            total.x += m.x;
            total.y = std::max(total.y, m.y);
        }
    }
    // Three children of 10, 20 and 30 with a separation of 4 need 68. The check also keeps size()
    // - 1 from wrapping around when there are no children.
    if (kids.size() > 1) {
        (_vertical ? total.y : total.x) += sep * static_cast<float>(kids.size() - 1);
    }
    return total;
}

void BoxContainer::sort_children() {
    const auto kids = layout_children();
    if (kids.empty()) {
        return;
    }
    const float sep = static_cast<float>(separation());
    const float length = _vertical ? size().y : size().x;
    const auto main = [&](Vec2 v) { return _vertical ? v.y : v.x; };
    std::vector<float> sizes(kids.size());
    std::vector<bool> expands(kids.size());
    float space = length - sep * static_cast<float>(kids.size() - 1);
    bool any_expand = false;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        sizes[i] = main(kids[i]->combined_minimum_size());
        const int flags = _vertical ? kids[i]->v_size_flags() : kids[i]->h_size_flags();
        expands[i] = (flags & size_flags::EXPAND) != 0;
        any_expand = any_expand || expands[i];
    }
    if (any_expand) {
        // Hand out the space by ratio; a child whose share is below its minimum keeps its
        // minimum and drops out of the sharing, until the shares fit.
        std::vector<bool> sharing = expands;
        // In a box of 100 without separation, two children of ratio 1 with minimums 70 and 10 are
        // first offered 50 each. The first falls short, is fixed at 70 and the round restarts,
        // giving the second 30. Each restart removes one child from the sharing, so the loop ends.
        for (bool settled = false; !settled;) {
            settled = true;
            float fixed = 0;
            float ratios = 0;
            for (std::size_t i = 0; i < kids.size(); ++i) {
                if (sharing[i]) {
                    ratios += kids[i]->stretch_ratio();
                } else {
                    fixed += sizes[i];
                }
            }
            if (ratios <= 0) {
                break;
            }
            // When the fixed sizes already exceed the space, the shares become zero rather than
            // negative.
            const float avail = std::max(0.0f, space - fixed);
            for (std::size_t i = 0; i < kids.size(); ++i) {
                if (!sharing[i]) {
                    continue;
                }
                const float share = avail * kids[i]->stretch_ratio() / ratios;
                const float min = main(kids[i]->combined_minimum_size());
                if (share < min) {
                    sharing[i] = false;
                    sizes[i] = min;
                    settled = false;
                    // The sums of this round are out of date once a child drops out, so start
                    // over.
                    break;
                }
                sizes[i] = share;
            }
        }
    }
    float used = sep * static_cast<float>(kids.size() - 1);
    for (float s : sizes) {
        used += s;
    }
    float pos = 0;
    // Alignment counts only when no child expands. With end, content longer than the box gives a
    // negative start and sticks out at the front.
    if (!any_expand) {
        if (_alignment == Alignment::center) {
            pos = std::floor((length - used) / 2);
        } else if (_alignment == Alignment::end) {
            pos = length - used;
        }
    }
    for (std::size_t i = 0; i < kids.size(); ++i) {
        // Both edges are rounded from the exact running position, so errors do not add up: three
        // shares of 33.33 in 100 get edges 0, 33, 67 and 100.
        const float from = std::round(pos);
        const float to = std::round(pos + sizes[i]);
        const FRect r = _vertical ? FRect{0, from, size().x, to - from} : FRect{from, 0, to - from, size().y};
        fit_child_in_rect(*kids[i], r);
        pos += sizes[i] + sep;
    }
}

}  // namespace quelmar
