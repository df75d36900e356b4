#pragma once
// The message window while the loop keeps watching: one window that gathers the notifications,
// the newest on top, instead of one modal box each.

#include <string_view>

#include "platform/Windowing.h"
#include "state/MonitorState.h"

namespace torvek {

// Puts the message on top of the open window's, or into a new window once the operator closed
// the last one, and shows them.
void addToMessageLog(MonitorState& state, Windowing& ui, std::string_view message);
// "TestFenster", or "TestFenster (<n> Meldungen)" for more than one message.
Text messageLogTitle(const MessageLog& log);
// The messages newest first, each after an empty line and a line of dashes, and a last line for
// those that no longer fit.
Text messageLogText(const MessageLog& log);

}  // namespace torvek
