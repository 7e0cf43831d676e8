#pragma once

#include "engine/ui/control.hpp"

namespace quelmar {

// A control that places its children itself; their anchors are ignored.
class Container : public Control {
public:
    using Control::Control;
    bool is_container() const override { return true; }
    std::string_view theme_kind() const override { return "Container"; }

    // Places the child in the rectangle following its size flags (shrunk children take
    // their minimum size; centred ones are floored to whole pixels).
    static void fit_child_in_rect(Control& child, const FRect& rect);
    // Visible child controls that take part in the layout.
    std::vector<Control*> layout_children() const;
};

}  // namespace quelmar
