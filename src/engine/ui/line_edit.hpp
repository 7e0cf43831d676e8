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

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit) without emitting text_changed; the caret goes to the end.
    void set_text(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void set_placeholder(std::string text) { placeholder_ = std::move(text); }
    // 0: no limit.
    std::size_t max_length() const { return max_length_; }
    void set_max_length(std::size_t characters);
    bool is_secret() const { return secret_; }
    void set_secret(bool secret) { secret_ = secret; }
    bool is_editable() const { return editable_; }
    void set_editable(bool editable) { editable_ = editable; }
    std::size_t caret_column() const { return caret_; }
    void set_caret_column(std::size_t column);
    HAlign alignment() const { return align_; }
    void set_alignment(HAlign align) { align_ = align; }

    // Inserts at the caret as if typed (up to the limit); emits text_changed when it changed.
    void insert_text_at_caret(std::string_view text);

    Signal<std::string> text_changed;
    Signal<std::string> text_submitted;

    bool wants_text_input() const override { return editable_; }
    Vec2 minimum_size() const override;
    void gui_input(InputEvent& event) override;
    void draw(Renderer& renderer) override;

private:
    std::string shown_text() const;
    std::size_t length() const;
    std::size_t byte_at(std::size_t column) const;
    void erase(std::size_t from, std::size_t to);

    std::string text_;
    std::string placeholder_;
    std::size_t max_length_ = 0;
    bool secret_ = false;
    bool editable_ = true;
    std::size_t caret_ = 0;
    HAlign align_ = HAlign::left;
    float scroll_x_ = 0;
};

}  // namespace quelmar
