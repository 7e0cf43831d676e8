#pragma once

#include <cstddef>
#include <string>

#include "engine/ui/control.hpp"

namespace quelmar {

// A one-line text field: placeholder, a length limit in characters, secret mode, a caret
// moved by the arrows, Home and End, and the signals `text_changed` and `text_submitted`
// (Enter). It reads typed characters from key events while it has the focus.
class LineEdit : public Control {
public:
    explicit LineEdit(std::string name = "");
    std::string_view theme_kind() const override { return "LineEdit"; }

    const std::string& text() const { return _text; }
    // Sets the text (cut to the limit) without emitting text_changed; the caret goes to the end.
    void set_text(std::string text);
    const std::string& placeholder() const { return _placeholder; }
    void set_placeholder(std::string text);
    // The size the placeholder is drawn at: the field's own font size, or smaller (not below
    // PLACEHOLDER_MIN_SIZE) until it fits the field's inside, so a hint is never cut.
    int placeholder_font_size() const;
    static constexpr int PLACEHOLDER_MIN_SIZE = 8;
    // 0: no limit.
    std::size_t max_length() const { return _max_length; }
    void set_max_length(std::size_t characters);
    bool is_secret() const { return _secret; }
    void set_secret(bool secret);
    bool is_editable() const { return _editable; }
    void set_editable(bool editable);
    std::size_t caret_column() const { return _caret; }
    void set_caret_column(std::size_t column);
    HAlign alignment() const { return _align; }
    void set_alignment(HAlign align);

    // Inserts at the caret as if typed (up to the limit); emits text_changed when it changed.
    void insert_text_at_caret(std::string_view text);

    Signal<std::string> text_changed;
    Signal<std::string> text_submitted;

    bool wants_text_input() const override { return _editable; }
    Vec2 minimum_size() const override;
    void gui_input(InputEvent& event) override;
    void draw(Renderer& renderer) override;

protected:
    void process(double dt) override;

private:
    bool _caret_lit() const;
    std::string shown_text() const;
    std::size_t length() const;
    std::size_t byte_at(std::size_t column) const;
    void erase(std::size_t from, std::size_t to);

    std::string _text;
    std::string _placeholder;
    std::size_t _max_length = 0;
    bool _secret = false;
    bool _editable = true;
    std::size_t _caret = 0;
    HAlign _align = HAlign::left;
    float _scroll_x = 0;
    bool _caret_shown = false;
};

}  // namespace quelmar
