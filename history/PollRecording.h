#pragma once
// Each poll's end puts its readings into the history and tells the history window.

#include "platform/Platform.h"
#include "state/MonitorState.h"

namespace torvek {

// The values the poll asks for (relays 1 to 4, analog and digital inputs 1 and 2) as the state
// holds them after the poll's decoding, at the given end.
PollRecord pollRecordOf(const MonitorState& state, const WallTime& end);
// Stores the poll that has just been decoded, with the wall clock's time, and shows it.
void recordPoll(MonitorState& state, Platform& platform);

}  // namespace torvek
