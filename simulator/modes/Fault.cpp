/*
 * Table kFaultWords drives the "fault" control line. parseFaultCommand finds the first word
 * case-insensitively, lets that row's syntax parse the rest, and returns a Fault, UnsolicitedBytes
 * or ModeSyntaxError. describeFault writes a Fault back in the same syntax for "status".
 * faultWords and faultHelp list the rows in table order for error messages and the help. Each
 * FaultKind has exactly one row.
 */
#include "simulator/modes/Fault.h"

#include <array>
#include <optional>

namespace torvek::sim {

namespace {

// Leads the usage errors and each help line, as in "fault delay needs a number from 0 to 600000".
constexpr std::string_view kWord = "fault";

// No kind: "unsolicited", which sets no mode but sends its bytes once.
using FaultWord = ModeRow<std::optional<FaultKind>>;

// Row order is the order of the help and of the "known:" list. takesCommand is false in every row,
// so each argument runs to the end of the line, blanks included. For mute, `high` caps how many
// commands the list may hold.
constexpr std::array<FaultWord, 11> kFaultWords{{
    {FaultKind::none, {"none", Argument::none, "", 0, 0, false, "answer like the board"}},
    {FaultKind::silent, {"silent", Argument::none, "", 0, 0, false, "read commands, never answer"}},
    {FaultKind::mute,
     {"mute", Argument::commands, "COMMAND,...", 1, kMaxModeCommands, false,
      "read these commands, never answer them; answer the rest"}},
    {FaultKind::delay,
     {"delay", Argument::number, "MS", 0, kMaxModeMs, false, "answer MS milliseconds late"}},
    {FaultKind::closeAfter,
     {"close-after", Argument::number, "N", 0, kMaxModeCount, false,
      "answer N more commands, then close the connection"}},
    {FaultKind::resetAfter,
     {"reset-after", Argument::number, "N", 0, kMaxModeCount, false,
      "the same, but reset the connection (RST)"}},
    {FaultKind::split,
     {"split", Argument::number, "MS", 0, kMaxModeMs, false,
      "answer in two pieces, MS milliseconds apart"}},
    {FaultKind::longReply,
     {"long", Argument::number, "N", 1, kMaxLongReply, false,
      "answer exactly N bytes (the reply padded with '#', or cut)"}},
    {FaultKind::reply,
     {"reply", Argument::bytes, "BYTES", 1, kMaxModeBytes, false,
      "answer every command with BYTES"}},
    {FaultKind::off,
     {"off", Argument::none, "", 0, 0, false,
      "reset the connection and refuse new ones, as a board switched off"}},
    {std::nullopt,
     {"unsolicited", Argument::bytes, "BYTES", 1, kMaxModeBytes, false,
      "send BYTES to the client once, unasked"}},
}};

}  // namespace

FaultCommand parseFaultCommand(std::string_view text) {
    const auto [name, args] = splitWord(text);
    const FaultWord* row = findByName(kFaultWords, name);
    if (!row) {
        // The list names every word, "unsolicited" included.
        return ModeSyntaxError{"unknown fault \"" + std::string(name) +
                               "\"; known:" + knownList(faultWords())};
    }
    auto parsed = parseModeArguments(kWord, row->syntax, args);
    if (auto* error = std::get_if<ModeSyntaxError>(&parsed)) return std::move(*error);
    auto& arguments = std::get<ModeArguments>(parsed);
    // Only the "unsolicited" row has no kind. Its bytes go out once and set no mode.
    if (!row->kind) return UnsolicitedBytes{std::move(arguments.bytes)};
    // Fields a row's syntax does not use keep the ModeArguments defaults, zero or empty.
    return Fault{*row->kind, arguments.number, std::move(arguments.bytes),
                 std::move(arguments.commands)};
}

std::string describeFault(const Fault& fault) {
    // Every FaultKind has a row, so the fallback to the first row is never needed here. For
    // example, Fault{delay, 300} gives "delay 300". No fault row takes a command, so an empty one
    // is passed.
    return describeMode(findByKind(kFaultWords, fault.kind).syntax, fault.number, fault.bytes, {},
                        fault.commands);
}

std::vector<std::string_view> faultWords() {
    return namesOf(kFaultWords);
}

std::string faultHelp() {
    std::string help;
    // One line per row, "  fault NAME ARG", padded to the help column, then what the row does.
    for (const auto& row : kFaultWords)
        help += modeHelpLine(kWord, row.syntax);
    return help;
}

}  // namespace torvek::sim
