#pragma once

#include "engine/ui/button.hpp"
#include "engine/ui/popup_menu.hpp"

namespace quelmar {

// A button showing the chosen entry of a list; pressing it opens the list below it.
class OptionButton : public Button {
public:
    explicit OptionButton(std::string name = "");
    std::string_view theme_kind() const override { return "OptionButton"; }

    void add_item(std::string text, int id = -1);
    void set_item_disabled(std::size_t index, bool disabled);
    void clear();
    std::size_t item_count() const { return _popup->item_count(); }
    std::string item_text(std::size_t index) const;
    int item_id(std::size_t index) const;
    // -1 when nothing is chosen.
    int selected() const { return _selected; }
    int selected_id() const;
    // Chooses without emitting item_selected.
    void select(int index);
    PopupMenu& popup() { return *_popup; }

    Signal<int> item_selected;

    Vec2 minimum_size() const override;
    void draw(Renderer& renderer) override;

private:
    PopupMenu* _popup;
    int _selected = -1;
};

}  // namespace quelmar
