// How long each mood takes to compose on one core, and how that compares with the loop's own
// length (real-time factor = composing time / loop duration).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "audio/music.hpp"

namespace {

void compose_mood(benchmark::State& state, std::string mood) {
    quelmar::Music::init_tables();
    const double loop_seconds =
        static_cast<double>(quelmar::Music::loop_frames(*quelmar::Music::find_mood(mood))) / quelmar::Music::RATE;
    std::size_t bytes = 0;
    double spent = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::string loop = quelmar::Music::compose(mood);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bytes = loop.size();
        benchmark::DoNotOptimize(loop.data());
    }
    state.counters["loop_s"] = loop_seconds;
    // Seconds of composing per second of music.
    state.counters["rt_factor"] = spent / static_cast<double>(state.iterations()) / loop_seconds;
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

void compose_all(benchmark::State& state) {
    quelmar::Music::init_tables();
    for (auto _ : state) {
        for (const auto& entry : quelmar::Music::MOODS) {
            benchmark::DoNotOptimize(quelmar::Music::compose(entry.name).size());
        }
    }
}

const int registered = [] {
    for (const auto& entry : quelmar::Music::MOODS) {
        benchmark::RegisterBenchmark(("compose/" + std::string(entry.name)).c_str(), compose_mood,
                                     std::string(entry.name))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("compose/all_twelve", compose_all)->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace
