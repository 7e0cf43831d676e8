#pragma once

#include "engine/ui/range.hpp"

namespace quelmar {

// A horizontal slider: track "slider", filled part "grabber_area" ("_highlight" while
// hovered), knob icons "grabber" and "grabber_highlight". Drag or click to set, wheel to step.
class HSlider : public Range {
public:
    explicit HSlider(std::string name = "");
    std::string_view theme_kind() const override { return "HSlider"; }
    Vec2 minimum_size() const override;
    void gui_input(InputEvent& event) override;
    void draw(Renderer& renderer) override;

private:
    void set_from_x(float x);
    float knob_width() const;
    bool _dragging = false;
};

}  // namespace quelmar
