#pragma once
// The simulated board's command handling: one command text in, the reply bytes out.
// Command words are accepted in any letter case; whatever follows a command's argument
// is ignored, as the real board does.

#include <string>
#include <string_view>
#include <vector>

#include "simulator/board/BoardState.h"

namespace torvek::sim {

// The five printable bytes (blank, backslash, r, backslash, n) that end a command as the client
// sends it; the board takes the text before them.
inline constexpr std::string_view kCommandSuffix = " \\r\\n";

// Texts of our choosing; the client shows them unchanged.
inline constexpr std::string_view kVersionReply =
    "ATmega32 16 MHz\r\nAVR-NET-IO firmware 1.03 (torvek-boardsim)\r\nENC28J60 rev. B7\r\n";
inline constexpr std::string_view kHelpReply =
    "GET STATUS|PORT n|ADC n|IP|MASK|GW\r\nSET PORT n.v|IP|MASK|GW\r\nINIT/WRITE/CLEARLCD\r\n"
    "VERSION RESET\r\n";
inline constexpr std::string_view kAckReply = "ACK\r\n";
inline constexpr std::string_view kUnknownCommandReply = "ERR unknown command\r\n";
inline constexpr std::string_view kBadArgumentReply = "ERR bad argument\r\n";

struct Reply {
    std::string bytes;
    bool closeAfter = false;  // RESET: the board restarts and drops the connection
};

// Every command word the board knows, in upper case; it takes them in any letter case.
std::vector<std::string_view> boardCommandWords();

class BoardModel {
public:
    Reply handle(std::string_view command);

    const BoardState& state() const { return state_; }
    BoardState& state() { return state_; }

    // Channel numbers count from 1; a number or value out of range changes nothing.
    bool setRelay(int output, bool on);
    bool setInput(int input, bool open);
    bool setAdc(int input, int value);

private:
    BoardState state_;
};

}  // namespace torvek::sim
