#pragma once
// The board's optional two-line character display, 16 characters a line.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace torvek::sim {

class LcdDisplay {
public:
    static constexpr int kLines = 2;
    static constexpr std::size_t kColumns = 16;

    LcdDisplay() { clear(); }

    void clear();
    // Lines are numbered 1 and 2; any other number changes nothing and gives false.
    bool clearLine(int line);
    // The text replaces the line from its first column; what does not fit is cut off.
    bool writeLine(int line, std::string_view text);
    // Always kColumns bytes, padded with blanks.
    const std::string& line(int line) const {
        return lines_.at(static_cast<std::size_t>(line - 1));
    }

    friend bool operator==(const LcdDisplay&, const LcdDisplay&) = default;

private:
    std::array<std::string, kLines> lines_;
};

}  // namespace torvek::sim
