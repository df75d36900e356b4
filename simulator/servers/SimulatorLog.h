#pragma once
// The --verbose trace on stderr: one line per received command, plus connection events.

#include <string_view>

namespace torvek::sim {

void logLine(std::string_view text);
// The command with every unprintable byte escaped, so one command stays one line.
void logCommand(std::string_view command);

}  // namespace torvek::sim
