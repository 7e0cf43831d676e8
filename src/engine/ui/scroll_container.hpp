#pragma once

#include "engine/ui/container.hpp"

namespace quelmar {

// Shows its child through a window that scrolls vertically (wheel, or dragging the bar);
// the child is as wide as the container less the bar.
class ScrollContainer : public Container {
public:
    static constexpr float BAR_WIDTH = 8.0f;
    static constexpr float WHEEL_STEP = 40.0f;

    explicit ScrollContainer(std::string name = "");
    std::string_view theme_kind() const override { return "ScrollContainer"; }

    float v_scroll() const { return _scroll; }
    void set_v_scroll(float value);
    float max_v_scroll() const;
    // The scroll range only counts the child's height: the container may be any size.
    Vec2 minimum_size() const override;
    // As tall as its child until the height cap holds it shorter; only then does it scroll
    // and make room for the bar.
    void set_fit_content(bool fit) { _fit_content = fit; }
    void gui_input(InputEvent& event) override;
    void draw(Renderer& renderer) override;
    // Scrolls so the descendant is fully in view.
    void ensure_control_visible(const Control& control);

protected:
    void sort_children() override;
    void end_children(Renderer& renderer) override;

private:
    float content_height() const;
    void _set_dragging(bool dragging);
    bool bar_visible() const { return max_v_scroll() > 0; }
    FRect grabber_rect() const;

    float _scroll = 0;
    bool _fit_content = false;
    bool _dragging = false;
    float _drag_from = 0;
    float _scroll_from = 0;
};

}  // namespace quelmar
