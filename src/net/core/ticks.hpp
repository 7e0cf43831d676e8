#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

namespace quelmar {

// The server's timers on the frame: every frame, every second, every 2 s, and every 30 s in a
// fixed order of slots. A slot fires at most once a frame: a frame longer than an interval
// fires it once and starts its countdown afresh, so a stalled server never fires a backlog.
class Ticks {
public:
    enum class Slot {
        FRAME,
        SECOND,
        PARTIES,
        // The 30-s tick, in this order.
        MARKS,
        FOUNDINGS,
        WARS,
        HOUSES,
        PERSIST,
    };
    static constexpr double SECOND_INTERVAL = 1.0;
    static constexpr double PARTY_INTERVAL = 2.0;
    static constexpr double SAVE_INTERVAL = 30.0;

    // `save_cd` is the 30-s countdown, kept where the rest of the server reads it.
    explicit Ticks(double& save_cd) : _save_cd(save_cd) {}

    // `f` gets the frame's time for FRAME, the slot's interval for the others.
    void on(Slot slot, std::function<void(double)> f) { _slots[static_cast<std::size_t>(slot)].push_back(std::move(f)); }
    void update(double dt);

private:
    void fire(Slot slot, double dt);

    std::array<std::vector<std::function<void(double)>>, 8> _slots;
    double& _save_cd;
    double _second_cd = SECOND_INTERVAL;
    double _party_cd = PARTY_INTERVAL;
};

}  // namespace quelmar
