#pragma once
// The stored polls as the operator saves them: RFC 4180 CSV in UTF-8 with CRLF line ends.

#include <string>

#include "state/MonitorState.h"

namespace torvek {

// A header line, then one line per stored poll, oldest first: "Zeit", then per value its
// columns named as in the main window, each followed by "<name> aktuell". A kept value's cells
// hold the kept value; a value no reply has set yet leaves them empty.
std::string historyCsv(const MonitorState& state);

}  // namespace torvek
