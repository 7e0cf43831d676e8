#pragma once

// The server's main loop as the game runs it, 60 frames a second, with each frame's time kept.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "net/core/net.hpp"

namespace quelmar::test {

class ServerFrames {
public:
    static constexpr auto FRAME = std::chrono::microseconds(1'000'000 / 60);

    explicit ServerFrames(Net& server) : _server(server) {}

    // One frame with the time since the last; its milliseconds.
    double frame() {
        const auto now = std::chrono::steady_clock::now();
        const double dt = std::chrono::duration<double>(now - _last).count();
        _last = now;
        _server.update(dt);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - now).count();
        _worst_ms = std::max(_worst_ms, ms);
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
    // "server_frame_mean_ms" and "server_frame_worst_ms".
    void report(benchmark::State& state) const {
        state.counters["server_frame_mean_ms"] = _frames > 0 ? _total_ms / static_cast<double>(_frames) : 0.0;
        state.counters["server_frame_worst_ms"] = _worst_ms;
    }

private:
    Net& _server;
    std::chrono::steady_clock::time_point _last = std::chrono::steady_clock::now();
    double _worst_ms = 0.0;
    double _total_ms = 0.0;
    std::uint64_t _frames = 0;
};

}  // namespace quelmar::test
