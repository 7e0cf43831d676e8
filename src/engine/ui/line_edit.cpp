/*
 * Edits a single line of UTF-8 text with a caret, from key presses and clicks, and draws it
 * scrolled so that the caret stays in view. Caret and lengths are counted in characters; byte_at()
 * converts them to byte positions just before _text is changed. Typing and deleting go through
 * insert_text_at_caret() and erase(), which move the caret, ask for a repaint and emit
 * text_changed. draw() settles the scroll offset that the next click is measured with, and
 * process() repaints when the caret's blink state changes.
 */
#include "engine/ui/line_edit.hpp"

#include <cmath>

#include "engine/scene_tree.hpp"
#include "engine/text.hpp"

namespace quelmar {

namespace {
constexpr std::string_view SECRET_CHAR = "•";
}

LineEdit::LineEdit(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::all);
}

std::size_t LineEdit::length() const { return utf8_length(_text); }

// The size of the first `column` characters is the byte where the next one starts: in "héllo"
// column 2 is byte 3, as "é" takes two bytes. Using the column itself as an index could split a
// character.
std::size_t LineEdit::byte_at(std::size_t column) const { return utf8_cut(_text, column).size(); }

void LineEdit::set_text(std::string text) {
    std::string kept = _max_length > 0 ? utf8_cut(text, _max_length) : std::move(text);
    // The same text still goes on if the caret is not at the end, because setting text also moves
    // the caret there. text_changed is not emitted here, unlike for edits made by typing.
    if (kept == _text && _caret == length()) {
        return;
    }
    _text = std::move(kept);
    _caret = length();
    queue_redraw();
}

void LineEdit::set_placeholder(std::string text) {
    if (text != _placeholder) {
        _placeholder = std::move(text);
        queue_redraw();
    }
}

void LineEdit::set_secret(bool secret) {
    if (secret != _secret) {
        _secret = secret;
        queue_redraw();
    }
}

void LineEdit::set_editable(bool editable) {
    if (editable != _editable) {
        _editable = editable;
        queue_redraw();
    }
}

void LineEdit::set_alignment(HAlign align) {
    if (align != _align) {
        _align = align;
        queue_redraw();
    }
}

void LineEdit::process(double /*dt*/) {
    // The caret blinks while the field has the focus.
    const bool lit = _caret_lit();
    // Compared with what draw() last showed, so a blinking field repaints only when the caret
    // appears or vanishes, not on every call.
    if (lit != _caret_shown) {
        _caret_shown = lit;
        queue_redraw();
    }
}

bool LineEdit::_caret_lit() const {
    const double now = tree() != nullptr ? tree()->time() : 0.0;
    // Lit for the first 0.6 of each second: at 2.3 it shows, at 2.7 it does not. Outside a tree
    // the time counts as 0.
    return has_focus() && _editable && std::fmod(now, 1.0) < 0.6;
}

void LineEdit::set_max_length(std::size_t characters) {
    _max_length = characters;
    // 0 means no limit. Cutting 8 characters to 5 with the caret at 7 brings the caret back to 5,
    // so it never points past the text.
    if (_max_length > 0 && length() > _max_length) {
        _text = utf8_cut(_text, _max_length);
        _caret = std::min(_caret, length());
        queue_redraw();
    }
}

void LineEdit::set_caret_column(std::size_t column) {
    if (const std::size_t caret = std::min(column, length()); caret != _caret) {
        _caret = caret;
        queue_redraw();
    }
}

void LineEdit::insert_text_at_caret(std::string_view text) {
    std::string add(text);
    if (_max_length > 0) {
        // With a limit of 10 and 8 characters present, inserting 5 keeps the first 2. The
        // comparison guards the unsigned subtraction against wrapping.
        const std::size_t room = _max_length > length() ? _max_length - length() : 0;
        add = utf8_cut(add, room);
    }
    if (add.empty()) {
        return;
    }
    // The bytes go in before the caret moves, since byte_at() needs the old column and the old
    // text. The signal comes last, so listeners find text and caret already in step.
    _text.insert(byte_at(_caret), add);
    _caret += utf8_length(add);
    queue_redraw();
    text_changed.emit(_text);
}

// Removes the characters from `from` up to but not including `to`. An empty range changes nothing
// and emits nothing.
void LineEdit::erase(std::size_t from, std::size_t to) {
    const std::size_t a = byte_at(from);
    const std::size_t b = byte_at(to);
    if (b > a) {
        _text.erase(a, b - a);
        _caret = from;
        queue_redraw();
        text_changed.emit(_text);
    }
}

std::string LineEdit::shown_text() const {
    if (!_secret) {
        return _text;
    }
    // One mark per character, not per byte, so a caret column means the same place in the shown
    // text as in the real one.
    std::string out;
    for (std::size_t i = 0; i < length(); ++i) {
        out += SECRET_CHAR;
    }
    return out;
}

// Does not depend on the text, which is why the setters only ask for a repaint and never for a new
// layout.
Vec2 LineEdit::minimum_size() const {
    const auto font = get_theme_font();
    const int fs = get_theme_font_size();
    return Vec2{static_cast<float>(fs) * 4, static_cast<float>(font->line_height(fs))} +
           get_theme_stylebox("normal")->minimum_size();
}

void LineEdit::gui_input(InputEvent& event) {
    Control::gui_input(event);
    if (event.handled) {
        return;
    }
    if (event.type == InputEvent::Type::mouse_button && event.pressed && event.button == MouseButton::left) {
        // Caret to the character nearest the click.
        const auto font = get_theme_font();
        const int fs = get_theme_font_size();
        const std::string shown = shown_text();
        // Converts the click to a distance from the start of the text: the style's left inset is
        // taken off and the scrolled-away part added.
        const float x = event.position.x - get_theme_stylebox("normal")->offset().x + _scroll_x;
        std::size_t best = 0;
        for (std::size_t i = 0; i <= length(); ++i) {
            const float w = font->text_width(utf8_cut(shown, i), fs);
            // Finds the first character edge right of the click, then picks the nearer of it and
            // the one before. With edges at 0, 10 and 20, x = 14 gives column 1 (4 against 6) and
            // x = 16 gives column 2. A click beyond the last edge leaves `best` at the end of the
            // text.
            if (w - x > 0) {
                const float prev = i > 0 ? font->text_width(utf8_cut(shown, i - 1), fs) : 0.0f;
                best = (x - prev < w - x && i > 0) ? i - 1 : i;
                break;
            }
            best = i;
        }
        _caret = best;
        queue_redraw();
        event.handled = true;
        return;
    }
    if (event.type != InputEvent::Type::key || !has_focus()) {
        return;
    }
    if (!event.pressed) {
        // Releases of keys that typed here stay here too.
        if (!event.text.empty() || (event.keycode >= 32 && event.keycode < 127)) {
            event.handled = true;
        }
        return;
    }
    switch (event.keycode) {
        case keys::ENTER:
        case keys::KP_ENTER:
            text_submitted.emit(_text);
            event.handled = true;
            return;
        case keys::BACKSPACE:
            if (_editable && _caret > 0) {
                erase(_caret - 1, _caret);
            }
            event.handled = true;
            return;
        case keys::DELETE:
            if (_editable && _caret < length()) {
                erase(_caret, _caret + 1);
            }
            event.handled = true;
            return;
        case keys::LEFT:
            _caret = _caret > 0 ? _caret - 1 : 0;
            queue_redraw();
            event.handled = true;
            return;
        case keys::RIGHT:
            _caret = std::min(_caret + 1, length());
            queue_redraw();
            event.handled = true;
            return;
        case keys::HOME:
            _caret = 0;
            queue_redraw();
            event.handled = true;
            return;
        case keys::END:
            _caret = length();
            queue_redraw();
            event.handled = true;
            return;
        default:
            break;
    }
    if (!event.text.empty() && !event.ctrl && _editable) {
        // Control characters are swallowed without being typed. The unsigned cast matters: the
        // first byte of a multi-byte character is 128 or more and would be negative as a signed
        // char.
        const bool printable = static_cast<unsigned char>(event.text[0]) >= 32;
        if (printable) {
            insert_text_at_caret(event.text);
        }
        event.handled = true;
    } else if (event.keycode >= 32 && event.keycode < 127 && !event.ctrl) {
        // Keeps ordinary typing keys in the focused field even when they insert nothing, as when
        // it is not editable. With ctrl held neither branch takes the key, so it is left unhandled
        // here.
        event.handled = true;
    }
}

int LineEdit::placeholder_font_size() const {
    int font_size = get_theme_font_size();
    const auto font = get_theme_font();
    if (!font || _placeholder.empty()) {
        return font_size;
    }
    const float room = get_theme_stylebox("normal")->content_rect({0, 0, size().x, size().y}).w;
    // Shrinks one size at a time until the hint fits. At PLACEHOLDER_MIN_SIZE it stops even if the
    // hint is still too wide, and draw() clips the rest.
    while (font_size > PLACEHOLDER_MIN_SIZE && font->text_width(_placeholder, font_size) > room) {
        --font_size;
    }
    return font_size;
}

void LineEdit::draw(Renderer& renderer) {
    const bool focused = has_focus();
    const auto box = get_theme_stylebox(focused ? "focus" : "normal");
    box->draw(renderer, {0, 0, size().x, size().y});
    const auto font = get_theme_font();
    TextStyle style;
    style.size = get_theme_font_size();
    // Measured from "normal" even while "focus" is drawn, so the text does not shift when focus
    // changes and gui_input() can use the same inset.
    const FRect inner = get_theme_stylebox("normal")->content_rect({0, 0, size().x, size().y});
    const float lh = static_cast<float>(font->line_height(style.size));
    const float y = inner.y + std::floor((inner.h - lh) / 2);
    const std::string shown = shown_text();
    const float caret_x = font->text_width(utf8_cut(shown, _caret), style.size);
    // Keep the caret inside the field.
    if (caret_x - _scroll_x > inner.w - 2) {
        // Scrolls just far enough to leave 2 for the caret: with an inner width of 100 and the
        // caret at 130 the offset becomes 32, placing the caret at 98.
        _scroll_x = caret_x - inner.w + 2;
    } else if (caret_x < _scroll_x) {
        _scroll_x = caret_x;
    }
    float x = inner.x - _scroll_x;
    if (_align == HAlign::center && !shown.empty()) {
        x = inner.x + std::floor(std::max(0.0f, inner.w - font->text_width(shown, style.size)) / 2);
    }
    renderer.push_clip(inner.grown(1, 0, 1, 0));
    if (shown.empty()) {
        if (!_placeholder.empty()) {
            TextStyle hint = style;
            hint.size = placeholder_font_size();
            hint.color = get_theme_color("font_placeholder_color");
            const float hint_y = inner.y + std::floor((inner.h - static_cast<float>(font->line_height(hint.size))) / 2);
            renderer.draw_text(*font, _placeholder, {x, hint_y}, hint);
        }
    } else {
        style.color = get_theme_color("font_color");
        renderer.draw_text(*font, shown, {x, y}, style);
    }
    // Records the state being drawn, which process() compares against.
    _caret_shown = _caret_lit();
    if (_caret_shown) {
        const float cx = std::floor(x + caret_x);
        renderer.fill_rect({cx, y + 1, 1.5f, lh - 2}, get_theme_color("caret_color"));
    }
    renderer.pop_clip();
    Control::draw(renderer);
}

}  // namespace quelmar
