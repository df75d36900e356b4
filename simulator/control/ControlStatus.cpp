// The answer to the control line "status".
#include <string>

#include "simulator/Escapes.h"
#include "simulator/control/ControlChannel.h"

namespace torvek::sim {

namespace {

// Puts one blank between values and none at the ends, so {0, 512, 1023, 7} gives "0 512 1023 7".
// An empty container gives "".
template <typename Values, typename Show>
std::string joined(const Values& values, Show show) {
    std::string text;
    for (const auto& value : values) {
        if (!text.empty()) text += ' ';
        text += show(value);
    }
    return text;
}

// escapeBytes with EdgeBlanks::keep leaves blanks at the line's ends as they are, and the quotes
// make them visible.
std::string lcdLine(const BoardState& board, int line) {
    std::string quoted = "\"";
    quoted += escapeBytes(board.lcd.line(line), EdgeBlanks::keep);
    quoted += '"';
    return quoted;
}

}  // namespace

// Lines come in a fixed order. One "once" line appears per pending one-shot, and none when there
// are none. Every line, the last included, ends in LF.
std::string formatStatus(const SimulatorStatus& status) {
    const BoardState& board = status.board;
    std::string text;
    text += "outputs 8..1: " + outputDigits(board) + "\n";
    text +=
        "inputs 1..4: " +
        joined(board.inputOpen, [](bool open) { return std::string(open ? "open" : "closed"); }) +
        "\n";
    text +=
        "adc 1..4: " + joined(board.adc, [](int value) { return std::to_string(value); }) + "\n";
    text += "ip: " + board.ip + "\n";
    text += "mask: " + board.mask + "\n";
    text += "gw: " + board.gateway + "\n";
    text += "lcd 1: " + lcdLine(board, 1) + "\n";
    text += "lcd 2: " + lcdLine(board, 2) + "\n";
    text += "fault: " + describeFault(status.fault) + "\n";
    for (const OneShot& once : status.oneShots)
        text += "once " + describeOneShot(once) + "\n";
    text += std::string("client: ") + (status.clientConnected ? "connected" : "none") + "\n";
    text += "commands: " + std::to_string(status.commandsReceived) + "\n";
    return text;
}

}  // namespace torvek::sim
