/*
 * Builds one hotbar slot: a framed panel holding an icon, a layer with the key and info labels,
 * and a cooldown overlay, added in that order. The key text comes from the slot's index, with
 * shift for indexes from 10 up.
 */
#include "ui/hot_slot.hpp"

#include "engine/ui/control.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {

namespace {
// Follows the keyboard's number row: index 0 gives 1, index 9 gives 0, and index 10 starts again
// at 1.
std::string digit(int index) { return std::to_string((index % 10 + 1) % 10); }
}  // namespace

std::string HotSlot::key_text(int index) { return index >= 10 ? "⇧" + digit(index) : digit(index); }

std::string HotSlot::key_message(int index) { return index >= 10 ? "Shift+" + digit(index) : digit(index); }

HotSlot::HotSlot(int index, Vec2 cell_size) : PanelContainer("HotSlot" + std::to_string(index)), index_(index) {
    add_theme_stylebox_override("panel", UIStyle::slot_box());
    set_custom_minimum_size(cell_size);
    set_mouse_filter(MouseFilter::stop);

    icon_ = add<TextureRect>();
    icon_->set_expand(true);
    icon_->set_stretch(TextureRect::Stretch::keep_aspect_centered);
    // The icon and the label layer ignore the mouse, leaving it to the slot, which stops it.
    icon_->set_mouse_filter(MouseFilter::ignore);

    // Key and info float over the icon, so they are placed by hand, not by the container.
    auto* over = add<Control>();
    over->set_mouse_filter(MouseFilter::ignore);
    // The cast relies on UIStyle::label() making a Label; key_ then points at the child just
    // added.
    key_ = static_cast<Label*>(over->add_child(UIStyle::label(key_text(index), 9, KEY_COLOR)));
    key_->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    info_ = static_cast<Label*>(over->add_child(UIStyle::label("", 10)));
    info_->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    info_->set_horizontal_alignment(HAlign::right);
    info_->set_vertical_alignment(VAlign::bottom);

    overlay_ = add<CdOverlay>();
}

}  // namespace quelmar
