#pragma once
// How the poll turns each reply text into the state.

#include <string>
#include <string_view>

#include "state/MonitorState.h"

namespace torvek {

// Outputs 4 to 1 from positions 6 to 9 of the status reply: "1" is closed, anything else open.
void decodeRelayOutputs(std::string_view reply, MonitorState& state);
// raw without line ends, and the reading in volts as shown.
void decodeAnalog(std::string_view reply, AnalogChannel& input);
std::string analogDisplay(std::string_view raw, const AnalogChannel& input);
// The first character: 1 open, 0 (and every non-digit) closed, 2 to 9 leave the status.
void decodeDigital(std::string_view reply, DigitalChannel& input);

}  // namespace torvek
