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

}  // namespace quelmar
