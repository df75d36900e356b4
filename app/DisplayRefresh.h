#pragma once

#include <string>
#include <string_view>

#include "platform/Windowing.h"
#include "state/MonitorState.h"

namespace torvek {

// Every status and value label, the board information and the main window's title, set on
// every poll whether changed or not: closed relays and inputs in red, everything else in blue,
// and in grey every value that the latest poll kept because its reply did not come.
void refreshDisplay(const MonitorState& state, Windowing& ui);

// The text of the board-information label built from the last settings replies, and the one it
// shows until the board has sent any of them.
std::string boardInfoText(const BoardInfo& board);
std::string_view boardInfoStartText();
// The main window's title: it says so when the latest poll got no reply at all.
std::string_view mainWindowTitle(const BoardReach& reach);

}  // namespace torvek
