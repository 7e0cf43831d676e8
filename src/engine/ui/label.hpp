#pragma once

#include <string>
#include <vector>

#include "engine/ui/control.hpp"

namespace quelmar {

// Breaks text into lines no wider than `width` at spaces (a word longer than the width gets
// a line of its own); explicit line breaks always break. A width of 0 or less only breaks at
// line breaks.
std::vector<std::string> wrap_text(const Font& font, std::string_view text, int size, float width);

// One or more lines of plain text: alignment, word wrap, outline and shadow from the theme
// ("font_color", "font_outline_color" with the constant "outline_size", "font_shadow_color"
// with "shadow_offset_x" and "shadow_offset_y"). Lets the pointer through by default.
class Label : public Control {
public:
    explicit Label(std::string text = "", std::string name = "");
    std::string_view theme_kind() const override { return "Label"; }

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    HAlign horizontal_alignment() const { return h_align_; }
    void set_horizontal_alignment(HAlign align) { h_align_ = align; }
    VAlign vertical_alignment() const { return v_align_; }
    void set_vertical_alignment(VAlign align) { v_align_ = align; }
    bool autowrap() const { return autowrap_; }
    void set_autowrap(bool wrap) { autowrap_ = wrap; }
    bool clip_text() const { return clip_text_; }
    void set_clip_text(bool clip) { clip_text_ = clip; }

    Vec2 minimum_size() const override;
    void draw(Renderer& renderer) override;
    // The lines as drawn at the current width.
    std::vector<std::string> lines() const;
    TextStyle text_style() const;

private:
    std::string text_;
    HAlign h_align_ = HAlign::left;
    VAlign v_align_ = VAlign::top;
    bool autowrap_ = false;
    bool clip_text_ = false;
};

}  // namespace quelmar
