#pragma once

#include <cstdint>

#include "app/MonitorState.h"
#include "platform/Platform.h"

namespace torvek {

[[noreturn]] void runMonitorLoop(MonitorState& state, Platform& platform);
[[noreturn]] void shutdown(MonitorState& state, Platform& platform);

}  // namespace torvek
