#pragma once

#include <string>

#include "platform/Windowing.h"
#include "state/MonitorState.h"

namespace torvek {

// Every status and value label and the board information, set on every poll whether changed
// or not: closed relays and inputs in red, everything else in blue.
void refreshDisplay(const MonitorState& state, Windowing& ui);
// The poll as the window shows it: pollBoard, then refreshDisplay.
void pollAndRefresh(MonitorState& state, Windowing& ui);

// The text of the board-information label built from the last settings replies.
std::string boardInfoText(const BoardInfo& board);

}  // namespace torvek
