/*
 * Lays children out row by row in a fixed number of columns and reports the least size that holds
 * them. measure() turns the children's combined minimum sizes into one width per column and one
 * height per row. minimum_size() sums these and adds the gaps, while sort_children() starts from
 * the same numbers, enlarges the expanding columns and rows, and places the children. The order
 * given by layout_children() decides which cell a child gets.
 */
#include "engine/ui/grid_container.hpp"

#include <cmath>

namespace quelmar {

GridContainer::GridContainer(int columns, std::string name) : Container(std::move(name)), _columns(std::max(columns, 1)) {
    set_mouse_filter(MouseFilter::pass);
}

// Child i belongs to column i % cols and row i / cols, with the row count rounded up. With 3
// columns, 5 children give 3 widths and 2 heights, while 2 children give only 2 widths, so an
// unused column costs neither width nor gap.
void GridContainer::measure(std::vector<float>& widths, std::vector<float>& heights) const {
    const auto kids = layout_children();
    const std::size_t cols = static_cast<std::size_t>(_columns);
    widths.assign(std::min(cols, kids.size()), 0.0f);
    heights.assign((kids.size() + cols - 1) / cols, 0.0f);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const Vec2 m = kids[i]->combined_minimum_size();
        widths[i % cols] = std::max(widths[i % cols], m.x);
        heights[i / cols] = std::max(heights[i / cols], m.y);
    }
}

Vec2 GridContainer::minimum_size() const {
    std::vector<float> widths;
    std::vector<float> heights;
    measure(widths, heights);
    const float hs = static_cast<float>(get_theme_constant("h_separation"));
    const float vs = static_cast<float>(get_theme_constant("v_separation"));
    Vec2 total{};
    for (float w : widths) {
        total.x += w;
    }
    for (float h : heights) {
        total.y += h;
    }
    // Skipped when empty, since size() - 1 is unsigned and would wrap to a huge count of gaps.
    if (!widths.empty()) {
        total.x += hs * static_cast<float>(widths.size() - 1);
    }
    if (!heights.empty()) {
        total.y += vs * static_cast<float>(heights.size() - 1);
    }
    return total;
}

void GridContainer::sort_children() {
    const auto kids = layout_children();
    if (kids.empty()) {
        return;
    }
    std::vector<float> widths;
    std::vector<float> heights;
    measure(widths, heights);
    const std::size_t cols = static_cast<std::size_t>(_columns);
    std::vector<bool> col_expand(widths.size(), false);
    std::vector<bool> row_expand(heights.size(), false);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        if ((kids[i]->h_size_flags() & size_flags::EXPAND) != 0) {
            col_expand[i % cols] = true;
        }
        if ((kids[i]->v_size_flags() & size_flags::EXPAND) != 0) {
            row_expand[i / cols] = true;
        }
    }
    const Vec2 min = minimum_size();
    // Shares are floored: 100 extra over 3 expanding columns adds 33 to each and leaves 1 unused.
    // The minimum already contains the gaps, so `extra` is purely free space.
    const auto share = [](std::vector<float>& sizes, const std::vector<bool>& expand, float extra) {
        const auto n = static_cast<float>(std::count(expand.begin(), expand.end(), true));
        if (n == 0 || extra <= 0) {
            return;
        }
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            if (expand[i]) {
                sizes[i] += std::floor(extra / n);
            }
        }
    };
    share(widths, col_expand, size().x - min.x);
    share(heights, row_expand, size().y - min.y);
    const float hs = static_cast<float>(get_theme_constant("h_separation"));
    const float vs = static_cast<float>(get_theme_constant("v_separation"));
    float y = 0;
    for (std::size_t row = 0; row < heights.size(); ++row) {
        float x = 0;
        for (std::size_t col = 0; col < widths.size(); ++col) {
            const std::size_t i = row * cols + col;
            if (i >= kids.size()) {
                break;
            }
            fit_child_in_rect(*kids[i], {x, y, widths[col], heights[row]});
            x += widths[col] + hs;
        }
        y += heights[row] + vs;
    }
}

}  // namespace quelmar
