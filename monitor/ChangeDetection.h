#pragma once

#include "platform/Platform.h"
#include "state/MonitorState.h"

namespace torvek {

void detectDigitalChanges(MonitorState& state, Platform& platform);
void detectAnalogChanges(MonitorState& state, Platform& platform);

}  // namespace torvek
