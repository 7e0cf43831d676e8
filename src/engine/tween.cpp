/*
 * Plays a list of timed steps, frame by frame. The builder methods append steps, and process works
 * through them in groups, calling a step's begin once and then its apply with the eased progress.
 * Time that a group leaves over goes to the next one. After the last group the tween emits
 * finished and frees itself, while kill ends it without that signal.
 */
#include "engine/tween.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/canvas_item.hpp"

namespace quelmar {

Tween& Tween::create(Node& owner) { return *owner.add<Tween>(); }

Tween& Tween::add_step(Step step) {
    // The step takes the settings of this moment, so a later set_trans or set_ease leaves it
    // alone. The first step has nothing to join and always opens a group.
    step.trans = _trans;
    step.ease = _ease;
    step.with_previous = _parallel && !_steps.empty();
    _steps.push_back(std::move(step));
    return *this;
}

Tween& Tween::tween_method(std::function<void(double)> setter, double from, double to, double seconds) {
    Step s;
    s.seconds = seconds;
    s.apply = [setter = std::move(setter), from, to](double t) { setter(from + (to - from) * t); };
    return add_step(std::move(s));
}

Tween& Tween::tween_property(std::function<double()> getter, std::function<void(double)> setter, double to,
                             double seconds) {
    // begin writes the start value and apply reads it, so both closures share one heap slot that
    // outlives this call.
    auto from = std::make_shared<double>(0.0);
    Step s;
    s.seconds = seconds;
    s.begin = [getter = std::move(getter), from] { *from = getter(); };
    s.apply = [setter = std::move(setter), from, to](double t) { setter(*from + (to - *from) * t); };
    return add_step(std::move(s));
}

Tween& Tween::tween_alpha(CanvasItem& item, float to, double seconds) {
    CanvasItem* target = &item;
    return tween_property([target] { return static_cast<double>(target->modulate().a); },
                          [target](double a) {
                              // The colour is read anew each time, so changes made to red, green
                              // or blue during the fade survive.
                              Color c = target->modulate();
                              c.a = static_cast<float>(a);
                              target->set_modulate(c);
                          },
                          to, seconds);
}

Tween& Tween::tween_position(CanvasItem& item, Vec2 to, double seconds) {
    CanvasItem* target = &item;
    auto from = std::make_shared<Vec2>();
    Step s;
    s.seconds = seconds;
    s.begin = [target, from] { *from = target->position(); };
    s.apply = [target, from, to](double t) {
        target->set_position(*from + (to - *from) * static_cast<float>(t));
    };
    return add_step(std::move(s));
}

Tween& Tween::tween_interval(double seconds) {
    Step s;
    s.seconds = seconds;
    return add_step(std::move(s));
}

Tween& Tween::tween_callback(std::function<void()> callback) {
    // With zero seconds the step is done in the frame it starts and uses none of the frame's time.
    Step s;
    s.begin = std::move(callback);
    return add_step(std::move(s));
}

Tween& Tween::set_trans(Trans trans) {
    _trans = trans;
    return *this;
}

Tween& Tween::set_ease(Ease ease) {
    _ease = ease;
    return *this;
}

Tween& Tween::set_parallel(bool parallel) {
    _parallel = parallel;
    return *this;
}

void Tween::kill() {
    if (!_running) {
        return;
    }
    _running = false;
    queue_free();
}

double Tween::ease_value(double t, Trans trans, Ease ease) {
    t = std::clamp(t, 0.0, 1.0);
    // Each curve is written as its ease-in form, running from 0 to 1. back first dips below zero:
    // at 0.5 it gives about -0.088, so setters can receive values outside their from..to range.
    const auto in = [trans](double x) {
        switch (trans) {
            case Trans::linear:
                return x;
            case Trans::sine:
                return 1 - std::cos(x * std::numbers::pi / 2);
            case Trans::quad:
                return x * x;
            case Trans::cubic:
                return x * x * x;
            case Trans::back: {
                constexpr double s = 1.70158;
                return x * x * ((s + 1) * x - s);
            }
        }
        return x;
    };
    switch (ease) {
        case Ease::in:
            return in(t);
        case Ease::out:
            // Out is the in curve turned around, and in_out joins a half of each. With quad at
            // 0.25, in gives 0.0625, out 0.4375 and in_out 0.125.
            return 1 - in(1 - t);
        case Ease::in_out:
            return t < 0.5 ? in(t * 2) / 2 : 1 - in((1 - t) * 2) / 2;
    }
    return t;
}

void Tween::process(double dt) {
    if (!_running) {
        return;
    }
    double budget = dt;
    while (_current < _steps.size()) {
        // A group: the current step and those marked to run with it.
        std::size_t end = _current + 1;
        while (end < _steps.size() && _steps[end].with_previous) {
            ++end;
        }
        bool all_done = true;
        double used = 0;
        for (std::size_t i = _current; i < end; ++i) {
            Step& s = _steps[i];
            if (!s.started) {
                s.started = true;
                if (s.begin) {
                    s.begin();
                }
                // begin may have killed this tween; stop before its apply runs.
                if (!_running) {
                    return;
                }
            }
            s.elapsed += budget;
            const double t = s.seconds > 0 ? std::min(1.0, s.elapsed / s.seconds) : 1.0;
            if (s.apply) {
                s.apply(ease_value(t, s.trans, s.ease));
            }
            if (s.elapsed < s.seconds) {
                all_done = false;
            } else {
                // The time this step really needed, without its overshoot. A 0.1 s step in a 0.25
                // s frame uses 0.1 and leaves 0.15 for the next group; the step that ends last
                // decides for its group.
                used = std::max(used, budget - (s.elapsed - s.seconds));
            }
        }
        if (!all_done) {
            return;
        }
        budget -= used;
        _current = end;
        // With no time left the next group starts in the next frame, but a tween out of steps goes
        // on to finish now.
        if (budget <= 0 && _current < _steps.size()) {
            return;
        }
    }
    _running = false;
    finished.emit();
    queue_free();
}

}  // namespace quelmar
