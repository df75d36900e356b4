/*
 * Keeps every display line exactly kColumns wide: a write is cut or padded with blanks, and
 * clearing writes an empty text.
 */
#include "simulator/board/LcdDisplay.h"

namespace torvek::sim {

namespace {

bool isLineNumber(int line) {
    return line >= 1 && line <= LcdDisplay::kLines;
}

}  // namespace

void LcdDisplay::clear() {
    for (int line = 1; line <= kLines; ++line)
        clearLine(line);
}

bool LcdDisplay::clearLine(int line) {
    return writeLine(line, {});
}

bool LcdDisplay::writeLine(int line, std::string_view text) {
    if (!isLineNumber(line)) return false;
    std::string shown(text.substr(0, kColumns));
    // Writing "Hi" stores "Hi" followed by 14 blanks.
    shown.resize(kColumns, ' ');
    lines_[static_cast<std::size_t>(line - 1)] = std::move(shown);
    return true;
}

}  // namespace torvek::sim
