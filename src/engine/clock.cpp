/*
 * Reads two system clocks: the steady one for milliseconds since the SystemClock was constructed,
 * and the wall clock for Unix time and calendar dates.
 */
#include "engine/clock.hpp"

#include <chrono>
#include <ctime>

namespace quelmar {

namespace {
std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// std::tm counts years from 1900 and months from 0, so tm_year 126 with tm_mon 0 becomes January
// 2026.
DateTime from_tm(const std::tm& t) {
    return DateTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday};
}
}  // namespace

DateTime utc_date(std::int64_t unix_seconds) {
    const std::time_t t = static_cast<std::time_t>(unix_seconds);
    std::tm out{};
    gmtime_r(&t, &out);
    return from_tm(out);
}

SystemClock::SystemClock() : _start_ns(steady_ns()) {}

// The division drops the fraction: 1,999,999 ns reads as 1 ms.
std::int64_t SystemClock::ticks_ms() const { return (steady_ns() - _start_ns) / 1'000'000; }

std::int64_t SystemClock::unix_time() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

DateTime SystemClock::local_date() const {
    const std::time_t t = static_cast<std::time_t>(unix_time());
    std::tm out{};
    localtime_r(&t, &out);
    return from_tm(out);
}

}  // namespace quelmar
