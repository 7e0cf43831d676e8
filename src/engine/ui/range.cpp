/*
 * Keeps a number between two limits by passing new values through snapped(). Of the setters here,
 * only set_value() emits value_changed.
 */
#include "engine/ui/range.hpp"

#include <algorithm>
#include <cmath>

namespace quelmar {

void Range::set_min(double min) {
    if (min != _min) {
        _min = min;
        _value = snapped(_value);
        queue_redraw();
    }
}

void Range::set_max(double max) {
    if (max != _max) {
        _max = max;
        _value = snapped(_value);
        queue_redraw();
    }
}

void Range::set_step(double step) {
    if (step != _step) {
        _step = step;
        queue_redraw();
    }
}

void Range::set_value_no_signal(double value) {
    const double s = snapped(value);
    if (s != _value) {
        _value = s;
        queue_redraw();
    }
}

double Range::snapped(double v) const {
    if (_step > 0) {
        // Steps count from the minimum, not from 0: with minimum 1 and step 5, 8 becomes 6.
        v = _min + std::round((v - _min) / _step) * _step;
    }
    // Clamped after rounding, which can overshoot: 0 to 10 with step 4 turns 10 into 12, then back
    // into 10. A maximum below the minimum counts as the minimum, as std::clamp needs ordered
    // bounds.
    return std::clamp(v, _min, std::max(_min, _max));
}

void Range::set_value(double v) {
    const double s = snapped(v);
    if (s == _value) {
        return;
    }
    _value = s;
    queue_redraw();
    value_changed.emit(_value);
}

double Range::ratio() const { return _max > _min ? std::clamp((_value - _min) / (_max - _min), 0.0, 1.0) : 0.0; }

}  // namespace quelmar
