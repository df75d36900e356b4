#pragma once

#include "app/MonitorState.h"
#include "platform/Windowing.h"

namespace torvek {

// Every status and value label and the board information, set on every poll whether changed
// or not: closed relays and inputs in red, everything else in blue.
void refreshDisplay(const MonitorState& state, Windowing& ui);

}  // namespace torvek
