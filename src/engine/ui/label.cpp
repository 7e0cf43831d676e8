#include "engine/ui/label.hpp"

#include <cmath>

namespace quelmar {

std::vector<std::string> wrap_text(const Font& font, std::string_view text, int size, float width) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view para = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (width <= 0 || font.text_width(para, size) <= width) {
            out.emplace_back(para);
        } else {
            std::string line;
            std::size_t i = 0;
            while (i < para.size()) {
                std::size_t j = para.find(' ', i);
                const std::string_view word = para.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
                const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                if (!line.empty() && font.text_width(candidate, size) > width) {
                    out.push_back(line);
                    line = std::string(word);
                } else {
                    line = candidate;
                }
                if (j == std::string_view::npos) {
                    break;
                }
                i = j + 1;
            }
            out.push_back(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return out;
}

Label::Label(std::string text, std::string name) : Control(std::move(name)), text_(std::move(text)) {
    set_mouse_filter(MouseFilter::ignore);
}

TextStyle Label::text_style() const {
    TextStyle s;
    s.size = get_theme_font_size();
    s.color = get_theme_color("font_color");
    s.outline_size = get_theme_constant("outline_size");
    s.outline_color = has_theme_color("font_outline_color") ? get_theme_color("font_outline_color") : Color{0, 0, 0, 1};
    s.shadow_color = has_theme_color("font_shadow_color") ? get_theme_color("font_shadow_color") : Color{0, 0, 0, 0};
    s.shadow_offset = {static_cast<float>(get_theme_constant("shadow_offset_x")),
                       static_cast<float>(get_theme_constant("shadow_offset_y"))};
    return s;
}

std::vector<std::string> Label::lines() const {
    const auto font = get_theme_font();
    const float width = autowrap_ ? std::max(size().x, custom_minimum_size().x) : 0.0f;
    return wrap_text(*font, text_, get_theme_font_size(), width);
}

Vec2 Label::minimum_size() const {
    const auto font = get_theme_font();
    const int fs = get_theme_font_size();
    const float lh = static_cast<float>(font->line_height(fs));
    if (text_.empty()) {
        return {0, lh};
    }
    const auto ls = lines();
    float w = 0;
    for (const auto& l : ls) {
        w = std::max(w, font->text_width(l, fs));
    }
    // A wrapping label takes the width it is given; only its height follows the text.
    if (autowrap_ || clip_text_) {
        w = 1;
    }
    return {std::ceil(w), lh * static_cast<float>(ls.size())};
}

void Label::draw(Renderer& renderer) {
    Control::draw(renderer);
    if (text_.empty()) {
        return;
    }
    const auto font = get_theme_font();
    const TextStyle style = text_style();
    const auto ls = lines();
    const float lh = static_cast<float>(font->line_height(style.size));
    const float total = lh * static_cast<float>(ls.size());
    float y = 0;
    if (v_align_ == VAlign::center) {
        y = std::floor((size().y - total) / 2);
    } else if (v_align_ == VAlign::bottom) {
        y = size().y - total;
    }
    if (clip_text_) {
        renderer.push_clip({0, 0, size().x, size().y});
    }
    for (const auto& line : ls) {
        const float w = font->text_width(line, style.size);
        float x = 0;
        if (h_align_ == HAlign::center) {
            x = std::floor((size().x - w) / 2);
        } else if (h_align_ == HAlign::right) {
            x = size().x - w;
        }
        renderer.draw_text(*font, line, {x, y}, style);
        y += lh;
    }
    if (clip_text_) {
        renderer.pop_clip();
    }
}

}  // namespace quelmar
