#pragma once
// Cuts the byte stream of a connection into commands. A command ends at the five printable
// bytes " \r\n" (blank, backslash, r, backslash, n) that the client appends, or at a real CR or
// LF as a terminal sends. A command that begins with "writelcd" in any letter case is a fixed
// block of 100 bytes (text, a zero byte, blanks); a real CR or LF before its zero byte ends it
// early, so the display can also be written from a terminal.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/board/BoardModel.h"  // kCommandSuffix

namespace torvek::sim {

inline constexpr std::string_view kLcdPrefix = "writelcd";
inline constexpr std::size_t kLcdBlockSize = 100;
// A command longer than this without an end is taken as it stands, so memory stays bounded.
inline constexpr std::size_t kMaxCommandLength = 4096;

class CommandFramer {
public:
    // The commands completed by these bytes, in order; a partial command waits for more.
    // An empty command counts only when the suffix ends it (the client's empty console
    // line); empty lines from a terminal are skipped.
    std::vector<std::string> feed(std::string_view bytes);

private:
    void takeByte(char byte, std::vector<std::string>& commands);
    void takeTextByte(char byte, std::vector<std::string>& commands);
    void takeLcdByte(char byte, std::vector<std::string>& commands);
    void emitPending(std::vector<std::string>& commands);

    std::string pending_;
    bool inLcdBlock_ = false;
    bool lcdTextEnded_ = false;  // the block's zero byte has come
};

}  // namespace torvek::sim
