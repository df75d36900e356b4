#pragma once

#include <cstdint>

#include "platform/Platform.h"
#include "state/MonitorState.h"

namespace torvek {

// One pass of the loop after its wait returned event: labels, a due poll, the click's handler,
// the picture. Every wake-up runs it, so it is kept cheap; benchmarks time it on its own.
void runPassAfterWait(MonitorState& state, Platform& platform, const Event& event);
[[noreturn]] void runMonitorLoop(MonitorState& state, Platform& platform);
[[noreturn]] void shutdown(MonitorState& state, Platform& platform);

}  // namespace torvek
