/*
 * Draws the ratio kept by Range as a fill over a background, with a centred percentage on request.
 * Value, limits and change signal all come from Range.
 */
#include "engine/ui/progress_bar.hpp"

#include <cmath>
#include <string>

namespace quelmar {

ProgressBar::ProgressBar(std::string name) : Range(std::move(name)) {
    // Range starts with a step of 1, which would round a value such as 0.35 to 0.
    set_step(0);
    set_mouse_filter(MouseFilter::pass);
}

Vec2 ProgressBar::minimum_size() const {
    Vec2 m = Vec2::max(get_theme_stylebox("background")->minimum_size(), get_theme_stylebox("fill")->minimum_size());
    if (_show_percentage) {
        m.y = std::max(m.y, static_cast<float>(get_theme_font()->line_height(get_theme_font_size())));
    }
    return m;
}

void ProgressBar::draw(Renderer& renderer) {
    get_theme_stylebox("background")->draw(renderer, {0, 0, size().x, size().y});
    const float r = static_cast<float>(ratio());
    if (r > 0) {
        const auto fill = get_theme_stylebox("fill");
        // A small ratio still gets the fill style's minimum width: 200 wide at 0.01 gives 2,
        // raised to 8 if the style needs 8. The bar's own width caps it below.
        const float w = std::max(std::round(size().x * r), fill->minimum_size().x);
        fill->draw(renderer, {0, 0, std::min(w, size().x), size().y});
    }
    if (_show_percentage) {
        const auto font = get_theme_font();
        TextStyle style;
        style.size = get_theme_font_size();
        style.color = get_theme_color("font_color");
        // Rounded to a whole number, so 0.456 reads "46%".
        const std::string text = std::to_string(static_cast<int>(std::round(r * 100))) + "%";
        const float w = font->text_width(text, style.size);
        const float lh = static_cast<float>(font->line_height(style.size));
        renderer.draw_text(*font, text, {std::floor((size().x - w) / 2), std::floor((size().y - lh) / 2)}, style);
    }
    Control::draw(renderer);
}

}  // namespace quelmar
