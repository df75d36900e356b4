/*
 * Implements Clock with the steady clock for ticks, the system clock with localtime_r for local
 * date and UTC offset, and a thread sleep for pauses.
 */
#include "platform/system/SystemClock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace torvek {

std::uint32_t SystemClock::tickMs() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // The tick wraps about every 49.7 days: 4294967396 ms since the steady clock's epoch gives a
    // tick of 100.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));  // keeps the low 32 bits
}

LocalDateTime SystemClock::localDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, hence the additions; month 0 becomes 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

WallTime SystemClock::wallTime() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is the local offset from UTC in seconds at that instant, daylight saving included.
    return {ms, static_cast<std::int32_t>(local.tm_gmtoff)};
}

void SystemClock::pauseMs(int milliseconds) {
    // Zero or negative pauses return at once.
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace torvek
