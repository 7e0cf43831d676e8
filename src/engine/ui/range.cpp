#include "engine/ui/range.hpp"

#include <algorithm>
#include <cmath>

namespace quelmar {

void Range::set_min(double min) {
    min_ = min;
    value_ = snapped(value_);
}

void Range::set_max(double max) {
    max_ = max;
    value_ = snapped(value_);
}

double Range::snapped(double v) const {
    if (step_ > 0) {
        v = min_ + std::round((v - min_) / step_) * step_;
    }
    return std::clamp(v, min_, std::max(min_, max_));
}

void Range::set_value(double v) {
    const double s = snapped(v);
    if (s == value_) {
        return;
    }
    value_ = s;
    value_changed.emit(value_);
}

double Range::ratio() const { return max_ > min_ ? std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0) : 0.0; }

}  // namespace quelmar
