#pragma once

#include "platform/Clock.h"

namespace torvek {

// Monotonic tick (unaffected by changes of the wall clock), local time, wall time, sleeping
// pause.
class SystemClock : public Clock {
public:
    std::uint32_t tickMs() override;
    LocalDateTime localDateTime() override;
    WallTime wallTime() override;
    void pauseMs(int milliseconds) override;
};

}  // namespace torvek
