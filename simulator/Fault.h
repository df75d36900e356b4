#pragma once
// The ways the simulated board can misbehave, one mode at a time, and their control syntax:
//   none | silent | delay MS | close-after N | reset-after N | split MS | long N | reply BYTES
// plus "unsolicited BYTES", which is no mode but bytes pushed at the client once.
// BYTES is text with the escapes of Escapes.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace torvek::sim {

enum class FaultKind {
    none,        // answer like the board
    silent,      // read commands, never answer
    delay,       // answer after `number` ms
    closeAfter,  // answer `number` commands, then close the connection
    resetAfter,  // the same, but reset it (RST)
    split,       // answer in two pieces, `number` ms apart
    longReply,   // answer exactly `number` bytes: the reply padded with '#' or cut
    reply,       // answer every command with `bytes`
};

struct Fault {
    FaultKind kind = FaultKind::none;
    std::uint32_t number = 0;
    std::string bytes;

    friend bool operator==(const Fault&, const Fault&) = default;
};

struct UnsolicitedBytes {
    std::string bytes;
};

struct FaultError {
    std::string message;
};

inline constexpr std::uint32_t kMaxFaultMs = 600000;
inline constexpr std::uint32_t kMaxFaultCount = 1000000;
inline constexpr std::uint32_t kMaxLongReply = 100000;
inline constexpr std::size_t kMaxFaultBytes = 65536;

using FaultCommand = std::variant<Fault, UnsolicitedBytes, FaultError>;

// Parses the text of a "fault ..." control line after the word "fault".
FaultCommand parseFaultCommand(std::string_view text);

// The control syntax of a mode; parseFaultCommand gives the same mode back.
std::string describeFault(const Fault& fault);

}  // namespace torvek::sim
