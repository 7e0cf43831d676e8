#pragma once

// The server's main loop as the game runs it, 60 frames a second, with each frame's time kept.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "net/core/net.hpp"

namespace quelmar::test {

// This thread's processor time: a frame's own cost, whatever else the machine runs.
inline double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

class ServerFrames {
public:
    static constexpr auto FRAME = std::chrono::microseconds(1'000'000 / 60);

    explicit ServerFrames(Net& server) : _server(server) {}

    // One frame with the time since the last; its milliseconds.
    double frame() {
        const auto now = std::chrono::steady_clock::now();
        const double dt = std::chrono::duration<double>(now - _last).count();
        _last = now;
        const double cpu_start = thread_cpu_ms();
        _server.update(dt);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - now).count();
        // On a loaded machine the wall time holds other programs' turns; the processor time
        // is the frame's own work.
        _worst_cpu_ms = std::max(_worst_cpu_ms, thread_cpu_ms() - cpu_start);
        const double at_s = std::chrono::duration<double>(now - _start).count();
        if (ms > _worst_ms) {
            _worst_ms = ms;
            _worst_at_s = at_s;
        }
        if (_settled_after_s >= 0.0 && at_s >= _settled_after_s) {
            _worst_settled_ms = std::max(_worst_settled_ms, ms);
        }
        _total_ms += ms;
        ++_frames;
        return ms;
    }
    // Frames on the beat until `done()`, `each()` after every one.
    template <typename Done, typename Each>
    void run(Done done, Each each) {
        for (auto next = std::chrono::steady_clock::now();; next += FRAME) {
            std::this_thread::sleep_until(next);
            if (done()) {
                return;
            }
            frame();
            each();
        }
    }
    // Frames from that many seconds on also count apart, once the logins are over.
    void settled_after(double seconds) { _settled_after_s = seconds; }
    // Seconds since these frames began.
    double elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }
    // "server_frame_mean_ms", "server_frame_worst_ms", when the worst came and its processor time,
    // and the worst once settled.
    void report(benchmark::State& state) const {
        state.counters["server_frame_mean_ms"] = _frames > 0 ? _total_ms / static_cast<double>(_frames) : 0.0;
        state.counters["server_frame_worst_ms"] = _worst_ms;
        state.counters["server_frame_worst_at_s"] = _worst_at_s;
        state.counters["server_frame_worst_cpu_ms"] = _worst_cpu_ms;
        if (_settled_after_s >= 0.0) {
            state.counters["server_frame_worst_settled_ms"] = _worst_settled_ms;
        }
    }

private:
    Net& _server;
    const std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point _last = _start;
    double _worst_ms = 0.0;
    double _worst_at_s = 0.0;
    double _worst_cpu_ms = 0.0;
    double _settled_after_s = -1.0;
    double _worst_settled_ms = 0.0;
    double _total_ms = 0.0;
    std::uint64_t _frames = 0;
};

}  // namespace quelmar::test
