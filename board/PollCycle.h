#pragma once

#include "state/MonitorState.h"

namespace torvek {

// Nine exchanges in their fixed order, each decoded into the state. The window shows the
// result through app's refreshDisplay. A link the board dropped gets one attempt to open again
// first; a poll that hears nothing at all from the board counts as a drop.
void pollBoard(MonitorState& state);

}  // namespace torvek
