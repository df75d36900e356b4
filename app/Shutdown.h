#pragma once
// The one way the program ends, from the loop's end sequence and from every failure of
// start-up: everything acquired at start-up is released, then the process ends with status 0.

#include "platform/Platform.h"
#include "state/MonitorState.h"

namespace torvek {

// Never returns: ProcessControl::endProcess ends the process. The program's own ProcessControl
// (platform/system/SystemProcess.h) throws ProcessExit, which main() catches, so the stack
// unwinds and every owner, the Qt application included, is destroyed before main() returns
// the status; the tests' fake throws its own ProcessEnded for the same reason.
[[noreturn]] void shutdown(MonitorState& state, Platform& platform);

}  // namespace torvek
