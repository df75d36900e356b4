#pragma once

#include "app/MonitorState.h"
#include "platform/Platform.h"

namespace torvek {

void detectDigitalChanges(MonitorState& state, Platform& platform);
void detectAnalogChanges(MonitorState& state, Platform& platform);

}  // namespace torvek
