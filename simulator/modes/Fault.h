#pragma once
// The ways the simulated board can misbehave, one mode at a time, set with "fault MODE"; the
// table in Fault.cpp lists them with their arguments. Beside the modes, "fault unsolicited
// BYTES" pushes bytes at the client once.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "simulator/modes/ModeSyntax.h"

namespace torvek::sim {

enum class FaultKind {
    none,        // answer like the board
    silent,      // read commands, never answer
    mute,        // read the `commands`, never answer them; answer the rest like the board
    delay,       // answer after `number` ms
    closeAfter,  // answer `number` commands, then close the connection
    resetAfter,  // the same, but reset it (RST)
    split,       // answer in two pieces, `number` ms apart
    longReply,   // answer exactly `number` bytes: the reply padded with '#' or cut
    reply,       // answer every command with `bytes`
    off,         // switched off: the connection is reset, new ones are refused
};

struct Fault {
    FaultKind kind = FaultKind::none;
    std::uint32_t number = 0;
    std::string bytes;
    // The list of mute; its initialiser lets the other modes be written with three fields.
    std::vector<std::string> commands = {};

    friend bool operator==(const Fault&, const Fault&) = default;
};

struct UnsolicitedBytes {
    std::string bytes;
};

using FaultCommand = std::variant<Fault, UnsolicitedBytes, ModeSyntaxError>;

// Parses the text of a "fault ..." control line after the word "fault".
FaultCommand parseFaultCommand(std::string_view text);

// The control syntax of a mode; parseFaultCommand gives the same mode back.
std::string describeFault(const Fault& fault);

// Every word that may follow "fault", in the help's order, "unsolicited" included.
std::vector<std::string_view> faultWords();

// The help's lines of the "fault" control line, one per word.
std::string faultHelp();

}  // namespace torvek::sim
