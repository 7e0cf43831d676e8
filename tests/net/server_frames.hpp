#pragma once

#include <cstdint>

#include "engine/clock.hpp"
#include "net/core/net.hpp"

namespace quelmar::test {

// Runs a server's frames over a span, the test's clock moving with them: the frame clock by
// each frame, the unix clock by the whole seconds gathered so far.
class ServerFrames {
public:
    explicit ServerFrames(ManualClock& clock) : _clock(clock) {}

    void run(Net& net, double seconds, double frame) {
        const auto step = static_cast<std::int64_t>(frame * 1000);
        for (double t = 0.0; t < seconds - 1e-9; t += frame) {
            _clock.advance_ms(step);
            _unix_ms += step;
            _clock.set_unix_time(_clock.unix_time() + _unix_ms / 1000);
            _unix_ms %= 1000;
            net.update(frame);
        }
    }

private:
    ManualClock& _clock;
    std::int64_t _unix_ms = 0;
};

}  // namespace quelmar::test
