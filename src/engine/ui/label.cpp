/*
 * Breaks plain text into lines and draws them aligned inside the label. Measuring and drawing both
 * go through cache(), which resolves the theme, wraps the text with wrap_text() and keeps the line
 * widths and the minimum size. Setters that affect this result bump _version so the next call
 * rebuilds it; alignment is applied only in draw(), so its setters just ask for a repaint.
 */
#include "engine/ui/label.hpp"

#include <cmath>

namespace quelmar {

// The outer loop takes one paragraph per line break, the inner one adds words while they fit. If
// "aa bb" fits but "aa bb cc" does not, the result is "aa bb" and "cc". A final line break yields
// an empty last line, and with width 0 an empty text still gives one empty line.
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
                // Testing for an empty line first lets an overlong word stand alone without
                // pushing an empty line before it.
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

Label::Label(std::string text, std::string name) : Control(std::move(name)), _text(std::move(text)) {
    set_mouse_filter(MouseFilter::ignore);
}

void Label::set_text(std::string text) {
    if (text != _text) {
        _text = std::move(text);
        // Bumped before update_minimum_size(), so that any measuring it causes cannot return the
        // lines of the old text.
        ++_version;
        update_minimum_size();
    }
}

void Label::set_horizontal_alignment(HAlign align) {
    if (align != _h_align) {
        _h_align = align;
        queue_redraw();
    }
}

void Label::set_vertical_alignment(VAlign align) {
    if (align != _v_align) {
        _v_align = align;
        queue_redraw();
    }
}

void Label::set_autowrap(bool wrap) {
    if (wrap != _autowrap) {
        _autowrap = wrap;
        ++_version;
        update_minimum_size();
    }
}

void Label::set_clip_text(bool clip) {
    if (clip != _clip_text) {
        _clip_text = clip;
        ++_version;
        update_minimum_size();
    }
}

TextStyle Label::text_style() const { return cache().style; }

const Label::Cache& Label::cache() const {
    // Only a wrapping label depends on its width. Otherwise the key stays 0, so resizing does not
    // rebuild the cache and wrap_text() breaks at line breaks alone. The custom minimum width
    // counts too, which gives a width to wrap at while the label itself is still narrower.
    const float width = _autowrap ? std::max(size().x, custom_minimum_size().x) : 0.0f;
    // _version starts at 1 and the cache's copy at 0, so the first call always fills the cache,
    // font included. The returned reference points at this one cache, and a later rebuild changes
    // what it shows.
    if (_cache.generation == Theme::generation() && _cache.version == _version && _cache.width == width) {
        return _cache;
    }
    Cache& c = _cache;
    c.generation = Theme::generation();
    c.version = _version;
    c.width = width;
    c.style.size = get_theme_font_size();
    c.style.color = get_theme_color("font_color");
    c.style.outline_size = get_theme_constant("outline_size");
    c.style.outline_color =
        has_theme_color("font_outline_color") ? get_theme_color("font_outline_color") : Color{0, 0, 0, 1};
    c.style.shadow_color =
        has_theme_color("font_shadow_color") ? get_theme_color("font_shadow_color") : Color{0, 0, 0, 0};
    c.style.shadow_offset = {static_cast<float>(get_theme_constant("shadow_offset_x")),
                             static_cast<float>(get_theme_constant("shadow_offset_y"))};
    c.font = get_theme_font();
    c.line_height = static_cast<float>(c.font->line_height(c.style.size));
    c.lines = wrap_text(*c.font, _text, c.style.size, width);
    c.widths.clear();
    float w = 0;
    for (const auto& l : c.lines) {
        c.widths.push_back(c.font->text_width(l, c.style.size));
        w = std::max(w, c.widths.back());
    }
    // A wrapping label takes the width it is given; only its height follows the text.
    if (_autowrap || _clip_text) {
        w = 1;
    }
    // An empty label keeps the height of one line, so its place does not collapse while it has no
    // text. Three wrapped lines of height 20 give a minimum of 1 by 60.
    c.minimum = _text.empty() ? Vec2{0, c.line_height}
                              : Vec2{std::ceil(w), c.line_height * static_cast<float>(c.lines.size())};
    return c;
}

std::vector<std::string> Label::lines() const { return cache().lines; }

Vec2 Label::minimum_size() const { return cache().minimum; }

void Label::draw(Renderer& renderer) {
    Control::draw(renderer);
    if (_text.empty()) {
        return;
    }
    const Cache& c = cache();
    const float total = c.line_height * static_cast<float>(c.lines.size());
    float y = 0;
    if (_v_align == VAlign::center) {
        // Negative when the lines are taller than the label, so the overflow is split between top
        // and bottom.
        y = std::floor((size().y - total) / 2);
    } else if (_v_align == VAlign::bottom) {
        y = size().y - total;
    }
    if (_clip_text) {
        renderer.push_clip({0, 0, size().x, size().y});
    }
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        float x = 0;
        if (_h_align == HAlign::center) {
            x = std::floor((size().x - c.widths[i]) / 2);
        } else if (_h_align == HAlign::right) {
            x = size().x - c.widths[i];
        }
        renderer.draw_text(*c.font, c.lines[i], {x, y}, c.style);
        y += c.line_height;
    }
    if (_clip_text) {
        renderer.pop_clip();
    }
}

}  // namespace quelmar
