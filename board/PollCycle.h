#pragma once

#include "state/MonitorState.h"

namespace torvek {

// Nine exchanges in their fixed order, each decoded into the state. The window shows the
// result through app's refreshDisplay.
void pollBoard(MonitorState& state);

}  // namespace torvek
