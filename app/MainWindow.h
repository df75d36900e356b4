#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "state/MonitorState.h"

namespace torvek {

WindowSpec mainWindowSpec();
// The controls in their order of creation; mailButton and mailLabel only when mailEnabled is 1.
std::vector<ControlSpec> mainWindowControls(const MonitorState& state);
void buildMainWindow(MonitorState& state, Platform& platform);
// The text of countdownLabel for the given number of seconds.
std::string countdownText(std::int32_t seconds);

}  // namespace torvek
