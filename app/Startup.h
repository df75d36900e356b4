#pragma once

#include "platform/Platform.h"
#include "state/MonitorState.h"

namespace torvek {

// The program's entry: login, connection, main window, first poll, then the loop. Never returns.
// The settings are those the program runs with; the shipped program hands in builtInSettings().
[[noreturn]] void startUp(MonitorState& state, Platform& platform, const MonitorSettings& settings);
void runLogin(MonitorState& state, Platform& platform);
void connectToBoard(MonitorState& state, Platform& platform);
void takeReferenceSnapshot(MonitorState& state);
// The steps after the connection: main window, first schedule, initial poll, references, loop.
[[noreturn]] void startMonitoring(MonitorState& state, Platform& platform);

}  // namespace torvek
