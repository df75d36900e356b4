#pragma once
// Texts of the core are Windows-1252 bytes; Qt shows Unicode. Qt 6.4 has no converter of its
// own for this code page, so the 0x80-0x9F range is a table on top of Latin-1.

#include <QString>
#include <string>
#include <string_view>

namespace torvek::qt {

// Every byte maps to one character; the five unassigned bytes keep the control character of
// the same value, so fromCp1252 followed by toCp1252 gives back every byte string.
QString fromCp1252(std::string_view bytes);
// A character that Windows-1252 lacks becomes "?".
std::string toCp1252(const QString& text);
// For labels, messages and log lines: a CR, or a CR LF pair, starts a new line.
QString displayText(std::string_view bytes);

}  // namespace torvek::qt
