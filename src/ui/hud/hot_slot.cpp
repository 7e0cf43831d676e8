/*
 * Builds one hotbar cell as a stack of icon, floating labels and shade, and turns slot numbers
 * into key names. The child pointers are borrowed from the node tree, which owns them.
 */
#include "ui/hud/hot_slot.hpp"

#include "engine/ui/control.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {

namespace {
// Slot 0 gives "1" and slot 9 wraps to "0"; slot 13 gives "4", shown as "Shift+4" in messages.
std::string digit(int index) { return std::to_string((index % 10 + 1) % 10); }
}  // namespace

std::string HotSlot::key_text(int index) { return index >= 10 ? "⇧" + digit(index) : digit(index); }

std::string HotSlot::key_message(int index) { return index >= 10 ? "Shift+" + digit(index) : digit(index); }

HotSlot::HotSlot(int index, Vec2 cell_size) : PanelContainer("HotSlot" + std::to_string(index)), _index(index) {
    add_theme_stylebox_override("panel", UIStyle::slot_box());
    set_custom_minimum_size(cell_size);
    // The cell takes the mouse itself, so its children are set to ignore it.
    set_mouse_filter(MouseFilter::stop);

    _icon = add<TextureRect>();
    _icon->set_expand(true);
    _icon->set_stretch(TextureRect::Stretch::keep_aspect_centered);
    _icon->set_mouse_filter(MouseFilter::ignore);

    // Key and info float over the icon, so they are placed by hand, not by the container.
    auto* over = add<Control>();
    over->set_mouse_filter(MouseFilter::ignore);
    _key = static_cast<Label*>(over->add_child(UIStyle::label(key_text(index), 9, KEY_COLOR)));
    _key->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    _info = static_cast<Label*>(over->add_child(UIStyle::label("", 10)));
    _info->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    _info->set_horizontal_alignment(HAlign::right);
    _info->set_vertical_alignment(VAlign::bottom);

    // Added last, to lie over the icon and labels.
    _overlay = add<CdOverlay>();
}

}  // namespace quelmar
