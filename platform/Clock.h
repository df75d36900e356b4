#pragma once

#include <cstdint>

namespace torvek {

struct LocalDateTime {
    int year;
    int month;   // 1..12
    int day;     // 1..31
    int hour;    // 0..23
    int minute;  // 0..59
    int second;  // 0..59
};

// A moment by the wall clock, with the local time's distance from UTC at that moment.
struct WallTime {
    std::int64_t epochMs;  // since 1970-01-01 00:00 UTC
    std::int32_t utcOffsetSeconds;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds of a monotonic clock, truncated to 32 bits; wraps after 2^32 - 1.
    virtual std::uint32_t tickMs() = 0;
    virtual LocalDateTime localDateTime() = 0;
    virtual WallTime wallTime() = 0;
    virtual void pauseMs(int milliseconds) = 0;
};

}  // namespace torvek
