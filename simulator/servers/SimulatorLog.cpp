/*
 * Writes trace lines to stderr with a fixed prefix, flushing each one; logCommand escapes the
 * command before writing it.
 */
#include "simulator/servers/SimulatorLog.h"

#include <iostream>
#include <string>

#include "simulator/Escapes.h"

namespace torvek::sim {

void logLine(std::string_view text) {
    std::cerr << "torvek-boardsim: " << text << std::endl;
}

void logCommand(std::string_view command) {
    logLine("command \"" + escapeBytes(command) + "\"");
}

}  // namespace torvek::sim
