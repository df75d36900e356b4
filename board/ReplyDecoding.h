#pragma once
// How the poll turns each reply text into the state.

#include <string>
#include <string_view>

#include "state/MonitorState.h"

namespace torvek {

// Each decoder returns whether the reply set the fields it decides.

// Outputs 4 to 1 from positions 6 to 9 of the status reply: "1" is closed, anything else open,
// so every reply, a short one too, sets them.
bool decodeRelayOutputs(std::string_view reply, MonitorState& state);
// raw without line ends, and the reading in volts as shown; every reply sets them.
bool decodeAnalog(std::string_view reply, AnalogChannel& input);
std::string analogDisplay(std::string_view raw, const AnalogChannel& input);
// The first character: 1 open, 0 (and every non-digit) closed, 2 to 9 leave the status, and the
// reply counts as unusable (false): the status shown is then a kept one.
bool decodeDigital(std::string_view reply, DigitalChannel& input);

}  // namespace torvek
