/*
 * Keeps its entries in a child popup menu and shows the chosen one as the button's text. A press
 * opens the popup, whose index_pressed comes back through select() and goes out as item_selected.
 * The popup's list is the only store of entries; this class holds just the chosen index.
 */
#include "engine/ui/option_button.hpp"

#include <cmath>

namespace quelmar {

OptionButton::OptionButton(std::string name) : Button("", std::move(name)) {
    set_alignment(HAlign::left);
    _popup = add<PopupMenu>("Popup");
    keep(pressed.connect([this] {
        // Set on each press, before popup() resets the menu's size, so the list follows the
        // button's present width.
        _popup->set_custom_minimum_size({size().x, 0});
        _popup->popup(global_position() + Vec2{0, size().y + 2});
    }));
    keep(_popup->index_pressed.connect([this](int index) {
        // Selecting first lets a listener of item_selected read the new selected(). The signal is
        // sent even when the same entry is picked again.
        select(index);
        item_selected.emit(index);
    }));
}

void OptionButton::add_item(std::string text, int id) {
    _popup->add_item(std::move(text), id);
    // The first entry added is chosen at once, without item_selected.
    if (_selected < 0) {
        select(0);
    }
    update_minimum_size();
}

void OptionButton::set_item_disabled(std::size_t index, bool disabled) { _popup->set_item_disabled(index, disabled); }

void OptionButton::clear() {
    _popup->clear();
    _selected = -1;
    set_text("");
    update_minimum_size();
}

std::string OptionButton::item_text(std::size_t index) const {
    return index < _popup->items().size() ? _popup->items()[index].text : "";
}

int OptionButton::item_id(std::size_t index) const {
    return index < _popup->items().size() ? _popup->items()[index].id : -1;
}

int OptionButton::selected_id() const { return _selected >= 0 ? item_id(static_cast<std::size_t>(_selected)) : -1; }

void OptionButton::select(int index) {
    // The sign is tested before the cast, since -1 would turn into a huge unsigned index.
    if (index < 0 || static_cast<std::size_t>(index) >= _popup->item_count()) {
        _selected = -1;
        set_text("");
        return;
    }
    _selected = index;
    set_text(item_text(static_cast<std::size_t>(index)));
}

Vec2 OptionButton::minimum_size() const {
    const auto font = get_theme_font();
    const int fs = get_theme_font_size();
    float w = 0;
    for (const auto& item : _popup->items()) {
        // The widest entry counts, not the chosen one, so the button needs no new width when the
        // choice changes. The extra 18 reach to the left edge of the arrow in draw(), which spans
        // 18 to 10 from the right side.
        w = std::max(w, font->text_width(item.text, fs));
    }
    return Vec2{std::ceil(w) + 18, static_cast<float>(font->line_height(fs))} +
           get_theme_stylebox("normal")->minimum_size();
}

void OptionButton::draw(Renderer& renderer) {
    Button::draw(renderer);
    // The arrow that says "this opens a list".
    const float cx = size().x - 14;
    const float cy = size().y / 2;
    const Vec2 tri[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 3}};
    const Color c = get_theme_color(is_disabled() ? "font_disabled_color" : "font_color");
    renderer.fill_polygon(tri, c, true);
}

}  // namespace quelmar
