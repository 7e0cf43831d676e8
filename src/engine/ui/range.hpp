#pragma once

#include "engine/ui/control.hpp"

namespace quelmar {

// A value between a minimum and a maximum, snapped to a step (0: no snapping).
class Range : public Control {
public:
    using Control::Control;

    double min_value() const { return min_; }
    double max_value() const { return max_; }
    double step() const { return step_; }
    double value() const { return value_; }
    void set_min(double min);
    void set_max(double max);
    void set_step(double step) { step_ = step; }
    // Clamped and snapped; emits value_changed when it changed.
    void set_value(double value);
    void set_value_no_signal(double value) { value_ = snapped(value); }
    // Position of the value from 0 (minimum) to 1 (maximum).
    double ratio() const;
    void set_ratio(double ratio) { set_value(min_ + (max_ - min_) * ratio); }

    Signal<double> value_changed;

protected:
    double snapped(double value) const;

private:
    double min_ = 0;
    double max_ = 100;
    double step_ = 1;
    double value_ = 0;
};

// A bar that fills with the value: styles "background" and "fill"; no percentage text
// unless asked.
class ProgressBar : public Range {
public:
    explicit ProgressBar(std::string name = "");
    std::string_view theme_kind() const override { return "ProgressBar"; }
    bool show_percentage() const { return show_percentage_; }
    void set_show_percentage(bool show) { show_percentage_ = show; }
    Vec2 minimum_size() const override;
    void draw(Renderer& renderer) override;

private:
    bool show_percentage_ = false;
};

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
    bool dragging_ = false;
};

}  // namespace quelmar
