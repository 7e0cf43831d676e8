#pragma once

#include "engine/ui/control.hpp"

namespace quelmar {

// A value between a minimum and a maximum, snapped to a step (0: no snapping).
class Range : public Control {
public:
    using Control::Control;

    double min_value() const { return _min; }
    double max_value() const { return _max; }
    double step() const { return _step; }
    double value() const { return _value; }
    void set_min(double min);
    void set_max(double max);
    void set_step(double step);
    // Clamped and snapped; emits value_changed when it changed.
    void set_value(double value);
    void set_value_no_signal(double value);
    // Position of the value from 0 (minimum) to 1 (maximum).
    double ratio() const;
    void set_ratio(double ratio) { set_value(_min + (_max - _min) * ratio); }

    Signal<double> value_changed;

protected:
    double snapped(double value) const;

private:
    double _min = 0;
    double _max = 100;
    double _step = 1;
    double _value = 0;
};

}  // namespace quelmar
