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

    const std::string& text() const { return _text; }
    void set_text(std::string text);
    HAlign horizontal_alignment() const { return _h_align; }
    void set_horizontal_alignment(HAlign align);
    VAlign vertical_alignment() const { return _v_align; }
    void set_vertical_alignment(VAlign align);
    bool autowrap() const { return _autowrap; }
    void set_autowrap(bool wrap);
    bool clip_text() const { return _clip_text; }
    void set_clip_text(bool clip);

    Vec2 minimum_size() const override;
    void draw(Renderer& renderer) override;
    // The lines as drawn at the current width.
    std::vector<std::string> lines() const;
    TextStyle text_style() const;

protected:
    bool minimum_follows_width() const override { return _autowrap; }
    void theme_changed() override { ++_version; }

private:
    // What the theme and the text give, kept until either changes (a frame of unchanged
    // labels then looks nothing up).
    struct Cache {
        std::uint64_t generation = 0;
        std::uint64_t version = 0;
        float width = -1;
        TextStyle style;
        std::shared_ptr<Font> font;
        float line_height = 0;
        std::vector<std::string> lines;
        std::vector<float> widths;
        Vec2 minimum;
    };
    const Cache& cache() const;

    std::string _text;
    std::uint64_t _version = 1;
    mutable Cache _cache;
    HAlign _h_align = HAlign::left;
    VAlign _v_align = VAlign::top;
    bool _autowrap = false;
    bool _clip_text = false;
};

}  // namespace quelmar
