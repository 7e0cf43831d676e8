#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/control.hpp"

namespace quelmar {

// Text with markup: [color=#rrggbb]..[/color], [b]..[/b], [center]..[/center],
// [right]..[/right], [font_size=N]..[/font_size], and [lb] / [rb] for the brackets
// themselves. A bracket that opens no known tag shows as typed. Lines wrap at spaces.
class RichTextLabel : public Control {
public:
    struct Span {
        std::string text;
        Color color;
        bool bold = false;
        int size = 13;
        bool operator==(const Span&) const = default;
    };
    struct Paragraph {
        HAlign align = HAlign::left;
        std::vector<Span> spans;
    };

    explicit RichTextLabel(std::string text = "", std::string name = "");
    std::string_view theme_kind() const override { return "RichTextLabel"; }

    // Makes outside text show as typed: every "[" becomes "[lb]".
    static std::string escape(std::string_view text);
    static std::vector<Paragraph> parse(std::string_view markup, Color default_color, int default_size);

    const std::string& text() const { return _text; }
    void set_text(std::string markup);
    void append_text(std::string_view markup);
    void clear() { set_text(""); }
    // The text without markup.
    std::string parsed_text() const;
    std::size_t total_character_count() const;

    // Grows to the height of its content.
    bool fit_content() const { return _fit_content; }
    void set_fit_content(bool fit);
    // Keeps the last line in view as text is added.
    bool scroll_following() const { return _follow; }
    void set_scroll_following(bool follow);
    // Share of the characters shown, 0 to 1 (a typewriter effect); -1 characters shows all.
    float visible_ratio() const { return _visible_ratio; }
    void set_visible_ratio(float ratio);
    int visible_characters() const { return _visible_characters; }
    void set_visible_characters(int count);

    float content_height() const;
    float scroll() const { return _scroll; }
    Vec2 minimum_size() const override;
    void gui_input(InputEvent& event) override;
    void draw(Renderer& renderer) override;

    struct Piece {
        Vec2 position;
        Span span;
        std::size_t characters = 0;
    };
    // The laid-out pieces at the current width (positions relative to the content top).
    const std::vector<Piece>& pieces() const;

protected:
    bool minimum_follows_width() const override { return _fit_content; }
    void theme_changed() override { ++_version; }

private:
    void relayout(float width) const;
    std::shared_ptr<Font> font_for(bool bold) const;

    std::string _text;
    bool _fit_content = false;
    bool _follow = false;
    float _visible_ratio = 1.0f;
    int _visible_characters = -1;
    float _scroll = 0;

    mutable std::vector<Piece> _pieces;
    mutable float _laid_width = -1;
    mutable float _laid_height = 0;
    mutable std::uint64_t _laid_version = 0;
    mutable std::uint64_t _laid_style = 0;
    mutable float _laid_scale = 1.0f;
    std::uint64_t _version = 1;
};

}  // namespace quelmar
