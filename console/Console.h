#pragma once

#include "console/ConsoleControls.h"
#include "platform/Platform.h"
#include "state/MonitorState.h"

namespace torvek {

void sendConsoleCommand(MonitorState& state, Platform& platform, const ConsoleControls& controls);
void showCommandOverview(MonitorState& state, Platform& platform, const ConsoleControls& controls);

}  // namespace torvek
