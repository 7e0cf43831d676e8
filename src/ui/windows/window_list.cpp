/*
 * Builds and empties the scrolling column the windows fill: add_row and add_line both append to
 * one inner box. A Hold takes that whole box off the list and puts it back when destroyed; _rows
 * keeps pointing at it meanwhile, so rows can be added and cleared as usual.
 */
#include "ui/windows/window_list.hpp"

#include <algorithm>

#include "engine/ui/panel_container.hpp"
#include "engine/ui/style_box.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {

WindowList::WindowList(int separation, std::string name) : ScrollContainer(std::move(name)) {
    _rows = add<VBoxContainer>();
    _rows->set_separation(separation);
    _rows->set_h_size_flags(size_flags::EXPAND_FILL);
}

std::shared_ptr<StyleBoxFlat> WindowList::row_style(RowStyle style) {
    switch (style) {
    case RowStyle::shop:
        return UIStyle::panel(ROW_RADIUS, SHOP_ROW_FILL, SHOP_ROW_BORDER, 1, false);
    case RowStyle::gold:
        return UIStyle::panel(ROW_RADIUS, ROW_FILL, UIStyle::GOLD, 1, false);
    case RowStyle::window:
        break;
    }
    return UIStyle::panel(ROW_RADIUS, ROW_FILL, ROW_BORDER, 1, false);
}

void WindowList::retire_children(Node& parent, std::vector<std::unique_ptr<Node>>& retired) {
    retired.clear();
    // Taking the last child each time leaves the others in place; retired ends up in reverse
    // order.
    while (!parent.children().empty()) {
        retired.push_back(parent.remove_child(parent.children().back().get()));
    }
}

void WindowList::clear() {
    retire_children(*_rows, _retired);
    set_v_scroll(0);
}

// A refill clears under the hold: rows taken out one by one from a shown list would each
// measure it again too.
WindowList::Hold::Hold(WindowList& list) : _list(list), _held(list.remove_child(list._rows)) {}

// The box goes back by ownership, so a list can have only one hold at a time.
WindowList::Hold::~Hold() { _list.add_child(std::move(_held)); }

HBoxContainer* WindowList::add_row(RowStyle style) {
    auto* panel = _rows->add<PanelContainer>();
    panel->add_theme_stylebox_override("panel", row_style(style));
    auto* box = panel->add<HBoxContainer>();
    box->set_separation(10);
    return box;
}

// With most at 300, rows 180 high give 180 and rows 500 high give 300. Call it after the rows are
// filled, as it measures them once.
void WindowList::fit_rows(float most) {
    set_custom_minimum_size({0, std::min(_rows->combined_minimum_size().y, most)});
}

Control* WindowList::add_line(std::unique_ptr<Control> line) { return static_cast<Control*>(_rows->add_child(std::move(line))); }

}  // namespace quelmar
