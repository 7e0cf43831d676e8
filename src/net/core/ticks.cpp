#include "net/core/ticks.hpp"

namespace quelmar {

void Ticks::fire(Slot slot, double dt) {
    for (const auto& f : _slots[static_cast<std::size_t>(slot)]) {
        f(dt);
    }
}

void Ticks::update(double dt) {
    fire(Slot::FRAME, dt);
    // The overshoot carries into the next interval, so ticks keep their pace; a frame longer
    // than an interval still fires once.
    const auto due = [dt](double& countdown, double interval) {
        countdown -= dt;
        if (countdown > 1e-9) {
            return false;
        }
        countdown += interval;
        if (countdown <= 0.0) {
            countdown = interval;
        }
        return true;
    };
    if (due(_second_cd, SECOND_INTERVAL)) {
        fire(Slot::SECOND, SECOND_INTERVAL);
    }
    if (due(_party_cd, PARTY_INTERVAL)) {
        fire(Slot::PARTIES, PARTY_INTERVAL);
    }
    if (due(_save_cd, SAVE_INTERVAL)) {
        for (const Slot slot : {Slot::MARKS, Slot::FOUNDINGS, Slot::WARS, Slot::HOUSES, Slot::PERSIST}) {
            fire(slot, SAVE_INTERVAL);
        }
    }
}

}  // namespace quelmar
