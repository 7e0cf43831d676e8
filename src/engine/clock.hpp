#pragma once

#include <cstdint>

namespace quelmar {

// A calendar reading: local time for festival dates, UTC for sieges and weekly modifiers.
struct DateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;  // 0 = Sunday
};

// UTC calendar of a Unix time.
DateTime utc_date(std::int64_t unix_seconds);

// The one source of time. Tests inject their own.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the program started; never goes back.
    virtual std::int64_t ticks_ms() const = 0;
    virtual std::int64_t unix_time() const = 0;
    virtual DateTime local_date() const = 0;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    std::int64_t ticks_ms() const override;
    std::int64_t unix_time() const override;
    DateTime local_date() const override;

private:
    std::int64_t _start_ns;
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    std::int64_t ticks_ms() const override { return _ticks_ms; }
    std::int64_t unix_time() const override { return _unix_time; }
    DateTime local_date() const override { return _date; }

    void advance_ms(std::int64_t ms) { _ticks_ms += ms; }
    void set_unix_time(std::int64_t seconds) { _unix_time = seconds; }
    void set_local_date(const DateTime& date) { _date = date; }

private:
    std::int64_t _ticks_ms = 0;
    std::int64_t _unix_time = 1767225600;  // 2026-01-01 00:00 UTC
    DateTime _date{2026, 1, 1, 12, 0, 0, 4};
};

}  // namespace quelmar
