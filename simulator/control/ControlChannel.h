#pragma once
// The control language of the simulator: one line in, one answer out. An answer is zero or
// more lines of information followed by a last line "ok" or "error: <why>", each line ending
// in LF. The same lines work over the control port, with --tell and in-process.
//
//   help                     this list
//   status                   outputs, inputs, readings, settings, display, fault, client,
//                            pending one-shots
//   input N open|closed      digital input N (1-4)
//   adc N VALUE              analog input N (1-4) reads VALUE (0-1023)
//   relay N on|off           relay output N (1-8)
//   fault MODE               a way to misbehave until the next one (Fault.h)
//   fault unsolicited BYTES  push BYTES at the client once (or at the next one to connect)
//   once ONE-SHOT            a disturbance that happens once (OneShot.h)

#include <string>
#include <string_view>

#include "simulator/servers/BoardSimulator.h"

namespace torvek::sim {

inline constexpr std::string_view kControlOk = "ok";
inline constexpr std::string_view kControlErrorPrefix = "error: ";

std::string executeControlLine(BoardSimulator& simulator, std::string_view line);

// The lines of "status", without the closing "ok".
std::string formatStatus(const SimulatorStatus& status);

// The text of "help", also part of --help.
std::string controlHelpText();

}  // namespace torvek::sim
