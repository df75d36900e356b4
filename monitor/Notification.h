#pragma once

#include "platform/Platform.h"
#include "state/MonitorState.h"

namespace torvek {

void stampDateTime(MonitorState& state, Clock& clock);
void appendStatusReport(MonitorState& state);
void dispatchNotification(MonitorState& state, Windowing& ui);
// Handler of "Mail senden"; its subject says so while the board is not answering.
void composeStatusNotification(MonitorState& state, Platform& platform);
// The board has not answered two polls in a row, and it has answered again.
void composeBoardLostNotification(MonitorState& state, Platform& platform);
void composeBoardBackNotification(MonitorState& state, Platform& platform);

}  // namespace torvek
