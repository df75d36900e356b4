#pragma once

#include <string>

#include "app/MonitorState.h"
#include "platform/Windowing.h"

namespace torvek {

// Nine exchanges in their fixed order, each decoded into the state, then the display refresh.
void pollBoard(MonitorState& state, Windowing& ui);

// The text of the board-information label built from the last settings replies.
std::string boardInfoText(const BoardInfo& board);

}  // namespace torvek
