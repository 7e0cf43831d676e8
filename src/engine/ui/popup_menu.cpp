/*
 * Keeps a vertical list of entries and finds the one under the mouse by adding up row heights.
 * popup() sizes, places and shows the menu, motion updates the hover, and a left release goes to
 * activate(), which closes the menu and then emits both signals. minimum_size(), index_at() and
 * draw() each stack the rows on their own, so a change of row height must be made in all three.
 */
#include "engine/ui/popup_menu.hpp"

#include <cmath>

#include "engine/viewport.hpp"

namespace quelmar {

PopupMenu::PopupMenu(std::string name) : Control(std::move(name)) {
    set_top_level(true);
    hide();
}

void PopupMenu::add_item(std::string text, int id) {
    // The size is read before the entry goes in, so it equals the new index: a fourth entry
    // without an id gets 3. Separators count as entries here.
    _items.push_back(Item{std::move(text), id < 0 ? static_cast<int>(_items.size()) : id, false, false});
    update_minimum_size();
}

void PopupMenu::add_separator() {
    _items.push_back(Item{"", -1, true, true});
    update_minimum_size();
}

void PopupMenu::set_item_disabled(std::size_t index, bool disabled) {
    if (index < _items.size() && _items[index].disabled != disabled) {
        _items[index].disabled = disabled;
        queue_redraw();
    }
}

void PopupMenu::clear() {
    _items.clear();
    update_minimum_size();
}

void PopupMenu::_set_hover(int index) {
    if (index != _hover) {
        _hover = index;
        queue_redraw();
    }
}

int PopupMenu::item_index_of(int id) const {
    for (std::size_t i = 0; i < _items.size(); ++i) {
        // Separators are skipped because they carry -1 as id. With duplicate ids the first entry
        // wins.
        if (!_items[i].separator && _items[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

float PopupMenu::item_height() const {
    return static_cast<float>(get_theme_font()->line_height(get_theme_font_size())) + ITEM_PAD;
}

Vec2 PopupMenu::minimum_size() const {
    const auto font = get_theme_font();
    const int fs = get_theme_font_size();
    float w = 0;
    float h = 0;
    for (const Item& item : _items) {
        w = std::max(w, font->text_width(item.text, fs));
        h += item.separator ? 7.0f : item_height();
    }
    // draw() starts the text 12 in from the left; 24 leaves as much on the right.
    return Vec2{std::ceil(w) + 24, h} + get_theme_stylebox("panel")->minimum_size();
}

int PopupMenu::index_at(Vec2 local) const {
    const auto panel = get_theme_stylebox("panel");
    float y = panel->offset().y;
    if (local.x < 0 || local.x >= size().x) {
        return -1;
    }
    for (std::size_t i = 0; i < _items.size(); ++i) {
        const float h = _items[i].separator ? 7.0f : item_height();
        // A row owns its top edge but not its bottom one. With an offset of 4 and rows of 24, y 28
        // belongs to the second row.
        if (local.y >= y && local.y < y + h) {
            // Disabled entries do return their index; activate() and draw() sort them out.
            return _items[i].separator ? -1 : static_cast<int>(i);
        }
        y += h;
    }
    return -1;
}

void PopupMenu::popup(Vec2 position) {
    // The size has to be settled first, as the clamping below depends on it.
    reset_size();
    Viewport* vp = viewport();
    if (vp != nullptr) {
        const Vec2 screen = vp->size();
        // On a screen 300 wide, a menu 120 wide asked for at 250 moves to 180. The inner maximum
        // keeps the upper bound from going below 0 when the menu is larger than the screen, so it
        // then starts at 0.
        position.x = std::clamp(position.x, 0.0f, std::max(0.0f, screen.x - size().x));
        position.y = std::clamp(position.y, 0.0f, std::max(0.0f, screen.y - size().y));
    }
    set_position(position.floor());
    _set_hover(-1);
    if (vp != nullptr) {
        vp->open_popup(this);
    } else {
        show();
    }
}

void PopupMenu::activate(std::size_t index) {
    if (index >= _items.size() || _items[index].disabled || _items[index].separator) {
        return;
    }
    // Copied before the signals run, so a handler that changes the list cannot alter what is
    // emitted.
    const int id = _items[index].id;
    if (Viewport* vp = viewport()) {
        vp->close_popups();
    }
    // Also needed when there is no viewport, where popup() used a plain show().
    hide();
    id_pressed.emit(id);
    index_pressed.emit(static_cast<int>(index));
}

void PopupMenu::notify_mouse_exited() {
    _set_hover(-1);
    Control::notify_mouse_exited();
}

void PopupMenu::gui_input(InputEvent& event) {
    Control::gui_input(event);
    if (event.handled) {
        return;
    }
    if (event.type == InputEvent::Type::mouse_motion) {
        _set_hover(index_at(event.position));
    } else if (event.type == InputEvent::Type::mouse_button && !event.pressed && event.button == MouseButton::left) {
        // The entry is looked up again at the release, so the one under the mouse at that moment
        // counts, not the one pressed.
        const int i = index_at(event.position);
        if (i >= 0) {
            activate(static_cast<std::size_t>(i));
        }
    }
    // Mouse events end here even over separators and disabled entries, which pick nothing.
    if (event.is_mouse()) {
        event.handled = true;
    }
}

void PopupMenu::draw(Renderer& renderer) {
    const auto panel = get_theme_stylebox("panel");
    panel->draw(renderer, {0, 0, size().x, size().y});
    const auto font = get_theme_font();
    TextStyle style;
    style.size = get_theme_font_size();
    const FRect inner = panel->content_rect({0, 0, size().x, size().y});
    float y = inner.y;
    const float ih = item_height();
    const float lh = static_cast<float>(font->line_height(style.size));
    for (std::size_t i = 0; i < _items.size(); ++i) {
        const Item& item = _items[i];
        if (item.separator) {
            renderer.fill_rect({inner.x + 4, y + 3, inner.w - 8, 1}, {1, 1, 1, 0.15f});
            y += 7;
            continue;
        }
        const bool hot = static_cast<int>(i) == _hover && !item.disabled;
        if (hot) {
            get_theme_stylebox("hover")->draw(renderer, {inner.x, y, inner.w, ih});
        }
        const char* colour = item.disabled ? "font_disabled_color" : hot ? "font_hover_color" : "font_color";
        // A theme without the special colour falls back to the normal one.
        style.color = has_theme_color(colour) ? get_theme_color(colour) : get_theme_color("font_color");
        renderer.draw_text(*font, item.text, {inner.x + 12, y + std::floor((ih - lh) / 2)}, style);
        y += ih;
    }
    Control::draw(renderer);
}

}  // namespace quelmar
