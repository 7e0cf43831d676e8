#pragma once

// What the world benchmarks share: quiet start-up lines, the built data folder, timed frames.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace quelmar::test {

// Start-up prints its report lines; a benchmark's own table should stay readable.
class QuietStdout {
public:
    QuietStdout() : _saved(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        if (FILE* null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), STDOUT_FILENO);
            std::fclose(null);
        }
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(_saved, STDOUT_FILENO);
        close(_saved);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int _saved;
};

// The build's forged data beside the benchmark (unless QUELMAR_DATA names one) and a user
// folder of the benchmark's own.
inline void use_bench_folders(const std::filesystem::path& user_dir) {
    if (std::getenv("QUELMAR_DATA") == nullptr) {
        const auto exe = std::filesystem::read_symlink("/proc/self/exe");
        setenv("QUELMAR_DATA", (exe.parent_path().parent_path() / "data").c_str(), 1);
    }
    setenv("QUELMAR_USER_DIR", user_dir.c_str(), 1);
}

// Ten frames to settle, then per iteration `each(index)` and one frame timed by `frame()` (its
// milliseconds), with the mean, the median and the worst as counters. On a shared machine the
// median is the figure to compare: one frame the machine took elsewhere moves the mean.
template <typename Frame, typename Each>
void time_frames(benchmark::State& state, Frame frame, Each each) {
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    std::vector<double> times;
    for (auto _ : state) {
        each(static_cast<std::int64_t>(times.size()));
        times.push_back(frame());
    }
    double total = 0;
    for (const double ms : times) {
        total += ms;
    }
    state.counters["mean_ms"] = times.empty() ? 0.0 : total / static_cast<double>(times.size());
    state.counters["worst_ms"] = times.empty() ? 0.0 : *std::max_element(times.begin(), times.end());
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    state.counters["median_ms"] = times.empty() ? 0.0 : *middle;
}

}  // namespace quelmar::test
