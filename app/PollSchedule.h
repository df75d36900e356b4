#pragma once
// Arithmetic on the 32-bit millisecond tick. The counter wraps after 2^32 - 1, so a due time is
// compared through the wrapped difference rather than as a plain signed number: that keeps the
// schedule right across the wrap to 0 and across the counter's passage through 2^31.
// Everything is done in uint32_t, where overflow is defined.

#include <cstdint>

namespace torvek {

// The due time as the state keeps it: the tick's bit pattern in an int32.
constexpr std::int32_t tickAsStored(std::uint32_t tick) {
    return static_cast<std::int32_t>(tick);
}

// The tick intervalMs after tick, wrapping around.
constexpr std::int32_t tickAfter(std::uint32_t tick, std::int32_t intervalMs) {
    return tickAsStored(tick + static_cast<std::uint32_t>(intervalMs));
}

// Milliseconds from the due time to now: negative before it, zero or more once it has come.
constexpr std::int32_t msPastDue(std::uint32_t now, std::int32_t due) {
    return static_cast<std::int32_t>(now - static_cast<std::uint32_t>(due));
}

constexpr bool pollIsDue(std::uint32_t now, std::int32_t due) {
    return msPastDue(now, due) >= 0;
}

// Whole seconds left until the due time, rounded toward zero; negative once it has passed.
constexpr std::int32_t secondsUntilDue(std::uint32_t now, std::int32_t due) {
    return -(msPastDue(now, due) / 1000);
}

}  // namespace torvek
