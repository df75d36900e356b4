#pragma once

#include "platform/Platform.h"
#include "state/MonitorState.h"

namespace torvek {

void stampDateTime(MonitorState& state, Clock& clock);
void appendStatusReport(MonitorState& state);
void dispatchNotification(MonitorState& state, Windowing& ui);
// Handler of "Mail senden".
void composeStatusNotification(MonitorState& state, Platform& platform);

}  // namespace torvek
