/*
 * Turns bracket markup into paragraphs of styled spans, breaks those into positioned pieces and
 * draws the pieces that lie wholly inside the control. Text changes only raise _version;
 * relayout() runs when pieces() or content_height() is called and does its work only if the
 * version, width, style key or scale differs from the last run. draw() calls content_height()
 * before it walks _pieces, and this order keeps them current. Scrolling and the limit on visible
 * characters are applied while drawing and need no new layout.
 */
#include "engine/ui/rich_text_label.hpp"

#include <algorithm>
#include <cmath>

#include "engine/font.hpp"
#include "engine/text.hpp"
#include "engine/viewport.hpp"

namespace quelmar {

namespace {

// Color::parse has the first say and the table the second, matched exactly. An empty result makes
// parse() show the tag as plain text.
std::optional<Color> named_color(std::string_view v) {
    if (auto c = Color::parse(v)) {
        return c;
    }
    static const std::pair<std::string_view, Color> NAMES[] = {
        {"white", {1, 1, 1, 1}},       {"black", {0, 0, 0, 1}},   {"red", {1, 0.25f, 0.25f, 1}},
        {"green", {0.3f, 1, 0.3f, 1}}, {"blue", {0.4f, 0.6f, 1, 1}}, {"yellow", {1, 1, 0.3f, 1}},
        {"gray", {0.6f, 0.6f, 0.6f, 1}}, {"grey", {0.6f, 0.6f, 0.6f, 1}}, {"orange", {1, 0.65f, 0.2f, 1}}};
    for (const auto& [name, colour] : NAMES) {
        if (name == v) {
            return colour;
        }
    }
    return std::nullopt;
}

}  // namespace

RichTextLabel::RichTextLabel(std::string text, std::string name) : Control(std::move(name)), _text(std::move(text)) {
    set_clip_contents(true);
}

std::string RichTextLabel::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Only the opening bracket needs replacing, since a ']' on its own is plain text to
        // parse(). "a[b]" becomes "a[lb]b]", which parses back to "a[b]".
        if (c == '[') {
            out += "[lb]";
        } else {
            out += c;
        }
    }
    return out;
}

// Walks the markup once. Colours, sizes and alignments are stacks with the default at the bottom,
// and bold is a counter, so nested tags return to the look around them.
std::vector<RichTextLabel::Paragraph> RichTextLabel::parse(std::string_view markup, Color default_color,
                                                           int default_size) {
    // Starting with one paragraph keeps out.back() valid throughout; empty markup yields one empty
    // paragraph.
    std::vector<Paragraph> out(1);
    std::vector<Color> colors{default_color};
    std::vector<int> sizes{default_size};
    int bold = 0;
    std::vector<HAlign> aligns{HAlign::left};
    const auto current = [&] { return Span{"", colors.back(), bold > 0, sizes.back()}; };
    const auto add_text = [&](std::string_view t) {
        if (t.empty()) {
            return;
        }
        auto& spans = out.back().spans;
        Span s = current();
        // Text of the same look joins the last span, so "a[lb]b" ends up as the single span "a[b".
        if (!spans.empty() && spans.back().color == s.color && spans.back().bold == s.bold &&
            spans.back().size == s.size) {
            spans.back().text.append(t);
        } else {
            s.text = std::string(t);
            spans.push_back(std::move(s));
        }
    };
    const auto pop = [](auto& stack) {
        // The default at the bottom stays even after a surplus closing tag, because back() is read
        // without a check.
        if (stack.size() > 1) {
            stack.pop_back();
        }
    };
    std::size_t i = 0;
    out.back().align = aligns.back();
    while (i < markup.size()) {
        const char c = markup[i];
        if (c == '\n') {
            // Open tags carry over the line break, and the new paragraph starts with the alignment
            // in force.
            out.push_back(Paragraph{aligns.back(), {}});
            ++i;
            continue;
        }
        if (c != '[') {
            const std::size_t next = markup.find_first_of("[\n", i);
            const std::size_t end = next == std::string_view::npos ? markup.size() : next;
            add_text(markup.substr(i, end - i));
            i = end;
            continue;
        }
        const std::size_t close = markup.find(']', i);
        if (close == std::string_view::npos) {
            add_text(markup.substr(i));
            break;
        }
        const std::string_view tag = markup.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag == "lb") {
            add_text("[");
        } else if (tag == "rb") {
            add_text("]");
        } else if (tag == "b") {
            ++bold;
        } else if (tag == "/b") {
            // Held at 0 so that a surplus "[/b]" does not cancel a later "[b]".
            bold = std::max(0, bold - 1);
        } else if (tag == "i" || tag == "/i" || tag == "u" || tag == "/u") {
            // Drawn plain: the game's faces have no italic.
        } else if (tag == "center" || tag == "right") {
            aligns.push_back(tag == "center" ? HAlign::center : HAlign::right);
            // The tag turns the current paragraph only while that has no text; otherwise it counts
            // from the next one. In "Hi[center]\nyou" just "you" is centred.
            if (out.back().spans.empty()) {
                out.back().align = aligns.back();
            }
        } else if (tag == "/center" || tag == "/right") {
            // The current paragraph keeps the alignment it has: after
            // "[center]Title[/center]\nbody" the title stays centred and the body is left-aligned.
            pop(aligns);
        } else if (tag.starts_with("color=")) {
            if (auto col = named_color(tag.substr(6))) {
                colors.push_back(*col);
            } else {
                known = false;
            }
        } else if (tag == "/color") {
            pop(colors);
        } else if (tag.starts_with("font_size=")) {
            int n = 0;
            const std::string digits(tag.substr(10));
            // At most three digits pass, which keeps std::stoi from throwing: 999 is taken, while
            // 1000 stays in the text as written.
            if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; }) &&
                digits.size() < 4) {
                n = std::stoi(digits);
                sizes.push_back(n);
            } else {
                known = false;
            }
        } else if (tag == "/font_size") {
            pop(sizes);
        } else {
            known = false;
        }
        if (known) {
            i = close + 1;
        } else {
            // Only the bracket is written out and the scan goes on right behind it, so a real tag
            // further in still works: "[x[b]y" shows "[x" and then a bold "y".
            add_text("[");
            ++i;
        }
    }
    return out;
}

void RichTextLabel::set_text(std::string markup) {
    if (markup == _text) {
        return;
    }
    _text = std::move(markup);
    // Without this step relayout() would take the old pieces as still valid.
    ++_version;
    update_minimum_size();
}

void RichTextLabel::append_text(std::string_view markup) {
    if (markup.empty()) {
        return;
    }
    // The whole string is parsed again, so the added part continues inside any tag the earlier
    // text left open.
    _text.append(markup);
    ++_version;
    update_minimum_size();
}

void RichTextLabel::set_fit_content(bool fit) {
    if (fit != _fit_content) {
        _fit_content = fit;
        update_minimum_size();
    }
}

void RichTextLabel::set_scroll_following(bool follow) {
    if (follow != _follow) {
        _follow = follow;
        queue_redraw();
    }
}

void RichTextLabel::set_visible_ratio(float ratio) {
    if (ratio != _visible_ratio) {
        _visible_ratio = ratio;
        queue_redraw();
    }
}

void RichTextLabel::set_visible_characters(int count) {
    if (count != _visible_characters) {
        _visible_characters = count;
        queue_redraw();
    }
}

std::string RichTextLabel::parsed_text() const {
    std::string out;
    // The colour and size given here do not matter, since only the text of the spans is read.
    const auto paras = parse(_text, {}, 13);
    for (std::size_t p = 0; p < paras.size(); ++p) {
        if (p > 0) {
            out += '\n';
        }
        for (const Span& s : paras[p].spans) {
            out += s.text;
        }
    }
    return out;
}

std::size_t RichTextLabel::total_character_count() const {
    std::size_t n = 0;
    for (const auto& para : parse(_text, {}, 13)) {
        for (const Span& s : para.spans) {
            // Counts characters rather than bytes and leaves out the breaks between paragraphs.
            // The pieces are counted with the same function, so a share of this total fits the
            // budget in draw().
            n += utf8_length(s.text);
        }
    }
    return n;
}

std::shared_ptr<Font> RichTextLabel::font_for(bool bold) const {
    return bold ? get_theme_font("bold_font") : get_theme_font("normal_font");
}

// Const because the getters call it, yet it rewrites the cached pieces and height. Each paragraph
// is cut into words, the words are gathered into lines, and flush() fixes the place of each
// finished line.
void RichTextLabel::relayout(float width) const {
    const Color base_color = get_theme_color("default_color");
    const int base_size = get_theme_font_size("normal_font_size");
    // Packs the base size and colour into one number, the size from bit 32 up and red, green and
    // blue from bits 0, 8 and 16. A theme change in these thus brings a new layout without a new
    // version.
    const std::uint64_t style_key = (static_cast<std::uint64_t>(base_size) << 32) ^
                                    static_cast<std::uint64_t>(base_color.r * 255) ^
                                    (static_cast<std::uint64_t>(base_color.g * 255) << 8) ^
                                    (static_cast<std::uint64_t>(base_color.b * 255) << 16);
    // The text is drawn at the type size the interface scale makes, rounded to a whole size:
    // words are measured at that size, so at 0.75 they neither crowd nor gape.
    const Viewport* vp = viewport();
    const float scale = vp != nullptr ? vp->content_scale() : 1.0f;
    const auto measured = [scale](const Font& f, const std::string& text, int size) {
        if (scale == 1.0f) {
            return f.text_width(text, size);
        }
        // Size 15 at scale 0.75 is 11.25 and is measured at 11. Dividing by the scale brings the
        // width back to the units of the control's size.
        const int drawn = Font::clamp_size(static_cast<int>(std::lround(static_cast<float>(size) * scale)));
        return f.text_width(text, drawn) / scale;
    };
    if (_laid_version == _version && _laid_width == width && _laid_style == style_key && _laid_scale == scale) {
        return;
    }
    _laid_version = _version;
    _laid_width = width;
    _laid_style = style_key;
    _laid_scale = scale;
    _pieces.clear();
    const auto normal = font_for(false);
    const auto bold = font_for(true);
    float y = 0;
    for (const Paragraph& para : parse(_text, base_color, base_size)) {
        // Words keep their trailing space; a line breaks before a word that does not fit.
        struct Word {
            Span span;
            float width;
        };
        std::vector<Word> words;
        for (const Span& s : para.spans) {
            const Font& f = s.bold ? *bold : *normal;
            std::size_t i = 0;
            while (i < s.text.size()) {
                std::size_t j = s.text.find(' ', i);
                // The end lies just past the space: "one two" gives "one " and "two". Of two
                // spaces in a row, the second becomes a word of its own.
                j = j == std::string::npos ? s.text.size() : j + 1;
                Span w = s;
                w.text = s.text.substr(i, j - i);
                words.push_back({w, measured(f, w.text, s.size)});
                i = j;
            }
        }
        std::vector<Piece> line;
        float x = 0;
        // Each line starts from the normal font's height, so an empty paragraph still takes up a
        // line and small text does not shrink one.
        float line_h = static_cast<float>(normal->line_height(base_size));
        float line_ascent = static_cast<float>(normal->ascent(base_size));
        // Ends a line: finds its width, shifts it for the alignment, sets the pieces on a common
        // baseline, stores them and resets the state for the next line. With no words it only
        // moves y down.
        const auto flush = [&] {
            float line_w = 0;
            for (const Piece& p : line) {
                const Font& f = p.span.bold ? *bold : *normal;
                line_w = std::max(line_w, p.position.x + measured(f, p.span.text, p.span.size));
            }
            float shift = 0;
            if (para.align == HAlign::center) {
                shift = std::floor((width - line_w) / 2);
            } else if (para.align == HAlign::right) {
                shift = width - line_w;
            }
            for (Piece& p : line) {
                const Font& f = p.span.bold ? *bold : *normal;
                // A line wider than the control would get a negative shift; holding it at 0 keeps
                // its beginning in view.
                p.position.x += std::max(shift, 0.0f);
                // Pieces are placed by their top edge, so a smaller font is lowered by the
                // difference in ascent: beside an ascent of 20, one of 12 starts 8 lower and both
                // share a baseline.
                p.position.y = y + line_ascent - static_cast<float>(f.ascent(p.span.size));
                // Words of one look on a line are drawn as one run: at a scale whose type size
                // is not whole, words placed one by one would crowd into their spaces.
                Piece* last = _pieces.empty() ? nullptr : &_pieces.back();
                if (last != nullptr && !last->span.text.empty() && last->position.y == p.position.y &&
                    last->span.color == p.span.color && last->span.bold == p.span.bold &&
                    last->span.size == p.span.size) {
                    // The run keeps the x of its first word, and its character count grows with
                    // the text, so the budget in draw() stays right.
                    last->span.text += p.span.text;
                    last->characters += p.characters;
                    continue;
                }
                _pieces.push_back(std::move(p));
            }
            line.clear();
            y += line_h;
            x = 0;
            line_h = static_cast<float>(normal->line_height(base_size));
            line_ascent = static_cast<float>(normal->ascent(base_size));
        };
        for (Word& w : words) {
            const Font& f = w.span.bold ? *bold : *normal;
            // With width 100 and x at 80, a word 30 wide goes to the next line. An empty line
            // takes its word whatever the width, so an overlong word adds no blank line before it,
            // and a width of 0 turns wrapping off.
            if (!line.empty() && width > 0 && x + w.width > width) {
                // The space that ended the last line does not count toward the next one.
                flush();
            }
            // Must come after the break test: flush() uses and resets both values, and a tall word
            // would otherwise raise the line it has just left.
            line_h = std::max(line_h, static_cast<float>(f.line_height(w.span.size)));
            line_ascent = std::max(line_ascent, static_cast<float>(f.ascent(w.span.size)));
            Piece p;
            p.position = {x, 0};
            p.characters = utf8_length(w.span.text);
            p.span = std::move(w.span);
            x += w.width;
            line.push_back(std::move(p));
        }
        // Writes out the last line, or the blank one of an empty paragraph.
        flush();
    }
    _laid_height = y;
}

// The reference is to the cache itself, whose contents change with the next layout, so it should
// not be kept across a change of text or size.
const std::vector<RichTextLabel::Piece>& RichTextLabel::pieces() const {
    relayout(size().x);
    return _pieces;
}

float RichTextLabel::content_height() const {
    relayout(size().x);
    return _laid_height;
}

Vec2 RichTextLabel::minimum_size() const {
    if (!_fit_content) {
        return {};
    }
    // The height follows from the present width, while a width of 1 leaves the parent free to
    // choose it.
    return {1, std::ceil(content_height())};
}

void RichTextLabel::gui_input(InputEvent& event) {
    Control::gui_input(event);
    // When everything fits, the wheel event stays unhandled. The test also ensures that the upper
    // bound of the clamp is above 0.
    if (!event.handled && event.type == InputEvent::Type::mouse_wheel && content_height() > size().y) {
        // A positive wheel step moves toward the top: from 50, a step of 1 leads to 20.
        _scroll = std::clamp(_scroll - event.wheel.y * 30.0f, 0.0f, content_height() - size().y);
        queue_redraw();
        event.handled = true;
    }
}

void RichTextLabel::draw(Renderer& renderer) {
    Control::draw(renderer);
    const float content = content_height();
    if (_follow || _scroll > content - size().y) {
        // Following pins the view to the end. Otherwise the scroll is only pulled back when it
        // lies beyond the end: content of 500 in a height of 200 allows 300 at most. Content
        // shorter than the control gives 0.
        _scroll = std::max(0.0f, _follow ? content - size().y : std::min(_scroll, content - size().y));
    }
    const auto normal = font_for(false);
    const auto bold = font_for(true);
    TextStyle style;
    style.outline_size = get_theme_constant("outline_size");
    style.outline_color = has_theme_color("font_outline_color") ? get_theme_color("font_outline_color") : Color{0, 0, 0, 1};
    style.shadow_color = has_theme_color("font_shadow_color") ? get_theme_color("font_shadow_color") : Color{0, 0, 0, 0};
    std::size_t budget = std::numeric_limits<std::size_t>::max();
    // A character count of 0 or more takes precedence over the ratio. With a ratio of 0.5, 25
    // characters give a budget of 12.
    if (_visible_characters >= 0) {
        budget = static_cast<std::size_t>(_visible_characters);
    } else if (_visible_ratio < 1.0f) {
        budget = static_cast<std::size_t>(
            std::floor(std::max(0.0f, _visible_ratio) * static_cast<float>(total_character_count())));
    }
    for (const Piece& p : _pieces) {
        if (budget == 0) {
            break;
        }
        const float y = p.position.y - _scroll;
        const Font& f = p.span.bold ? *bold : *normal;
        // Only whole lines: one cut by the edge would sit on the frame around the text.
        constexpr float SLACK = 0.5f;
        if (y < -SLACK || y + static_cast<float>(f.line_height(p.span.size)) > size().y + SLACK) {
            // Lines out of view still use up the budget, so scrolling does not change which
            // characters are revealed. The minimum keeps the unsigned budget from wrapping below
            // 0.
            budget -= std::min(budget, p.characters);
            continue;
        }
        style.size = p.span.size;
        style.color = p.span.color;
        // With 12 left, a piece of 10 is drawn whole and the next one is cut with the remaining 2,
        // which ends the loop.
        if (p.characters <= budget) {
            renderer.draw_text(f, p.span.text, {p.position.x, y}, style);
            budget -= p.characters;
        } else {
            renderer.draw_text(f, utf8_cut(p.span.text, budget), {p.position.x, y}, style);
            budget = 0;
        }
    }
}

}  // namespace quelmar
