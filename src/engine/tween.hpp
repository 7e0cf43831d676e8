#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/color.hpp"
#include "engine/geometry.hpp"
#include "engine/node.hpp"
#include "engine/signal.hpp"

namespace quelmar {

class CanvasItem;

// Changes values over time, one step after another: a property from its value when the step
// starts to a target, a pause, a call. It lives under the node it animates (freed with it)
// and frees itself when done or killed; a newer tween kills the one it replaces.
class Tween : public Node {
public:
    enum class Trans { linear, sine, quad, cubic, back };
    enum class Ease { in, out, in_out };

    // A tween under `owner`, running from the next frame.
    static Tween& create(Node& owner);

    Tween& tween_method(std::function<void(double)> setter, double from, double to, double seconds);
    // From the getter's value when the step starts.
    Tween& tween_property(std::function<double()> getter, std::function<void(double)> setter, double to,
                          double seconds);
    Tween& tween_alpha(CanvasItem& item, float to, double seconds);
    Tween& tween_position(CanvasItem& item, Vec2 to, double seconds);
    Tween& tween_interval(double seconds);
    Tween& tween_callback(std::function<void()> callback);
    // Applies to the steps added after it.
    Tween& set_trans(Trans trans);
    Tween& set_ease(Ease ease);
    // The steps added after it run together with the one before.
    Tween& set_parallel(bool parallel);

    void kill();
    bool is_running() const { return _running; }
    Signal<> finished;

    static double ease_value(double t, Trans trans, Ease ease);

protected:
    void process(double dt) override;

private:
    struct Step {
        std::function<void(double)> apply;  // given 0..1
        std::function<void()> begin;
        double seconds = 0;
        double elapsed = 0;
        bool started = false;
        bool with_previous = false;
        Trans trans = Trans::linear;
        Ease ease = Ease::in_out;
    };
    Tween& add_step(Step step);

    std::vector<Step> _steps;
    std::size_t _current = 0;
    Trans _trans = Trans::linear;
    Ease _ease = Ease::in_out;
    bool _parallel = false;
    bool _running = true;
};

// A handle that outlives its tween safely: kill() and running() do nothing once it is gone.
class TweenRef {
public:
    TweenRef() = default;
    explicit TweenRef(Tween& tween) : _tween(&tween), _alive(tween.lifetime()) {}
    Tween* get() const { return _alive.expired() ? nullptr : _tween; }
    bool running() const { return get() != nullptr && _tween->is_running(); }
    void kill() {
        if (Tween* t = get()) {
            t->kill();
        }
    }

private:
    Tween* _tween = nullptr;
    std::weak_ptr<const void> _alive;
};

}  // namespace quelmar
