#pragma once

#include <string>
#include <vector>

#include "engine/ui/control.hpp"

namespace quelmar {

// A list of entries that pops up above everything; a click on an enabled entry emits its id
// and closes the menu, a click outside only closes it. Styles "panel" and "hover"; colours
// "font_color", "font_hover_color", "font_disabled_color".
class PopupMenu : public Control {
public:
    struct Item {
        std::string text;
        int id = 0;
        bool disabled = false;
        bool separator = false;
    };
    static constexpr float ITEM_PAD = 8.0f;

    explicit PopupMenu(std::string name = "");
    std::string_view theme_kind() const override { return "PopupMenu"; }

    // An id of -1 takes the entry's index.
    void add_item(std::string text, int id = -1);
    void add_separator();
    void set_item_disabled(std::size_t index, bool disabled);
    void clear();
    const std::vector<Item>& items() const { return _items; }
    std::size_t item_count() const { return _items.size(); }
    int item_index_of(int id) const;

    // Shows the menu with its top-left at the point (kept on screen).
    void popup(Vec2 position);
    // Picks an entry as a click would.
    void activate(std::size_t index);

    Signal<int> id_pressed;
    Signal<int> index_pressed;

    Vec2 minimum_size() const override;
    void gui_input(InputEvent& event) override;
    void draw(Renderer& renderer) override;
    int hovered_index() const { return _hover; }

protected:
    void notify_mouse_exited() override;

private:
    void _set_hover(int index);
    float item_height() const;
    int index_at(Vec2 local) const;

    std::vector<Item> _items;
    int _hover = -1;
};

}  // namespace quelmar
