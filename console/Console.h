#pragma once

#include "app/MonitorState.h"
#include "platform/Platform.h"

namespace torvek {

void sendConsoleCommand(MonitorState& state, Platform& platform);
void showCommandOverview(MonitorState& state, Platform& platform);

}  // namespace torvek
