#pragma once
// The fault modes and the one-shots are each one table of rows like these: what may follow a
// mode's name in a control line and what the mode does. The same row parses the line, writes
// the mode back for "status", names it in the "known:" list of an error and in the help.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "simulator/Text.h"

namespace torvek::sim {

inline constexpr std::uint32_t kMaxModeMs = 600000;
inline constexpr std::uint32_t kMaxModeCount = 1000000;
inline constexpr std::uint32_t kMaxLongReply = 100000;
inline constexpr std::uint32_t kMaxModeBytes = 65536;
inline constexpr std::uint32_t kMaxModeCommands = 32;
// The longest command the client sends, a display's block.
inline constexpr std::size_t kMaxModeCommandBytes = 100;

// Why the text after "fault" or "once" names no mode, or not with arguments it takes.
struct ModeSyntaxError {
    std::string message;
};

// commands: a list of board commands separated by commas, as "GETPORT 1, GETPORT 2".
enum class Argument { none, number, bytes, commands };

struct ModeSyntax {
    std::string_view name;  // as typed, in any letter case
    Argument argument;
    std::string_view argumentName;  // how the help calls it: MS, N, BYTES or COMMAND,...
    std::uint32_t low;              // the number's range, or how many bytes or commands
    std::uint32_t high;
    // COMMAND, the rest of the line, follows the argument, which is then one word.
    bool takesCommand;
    std::string_view help;  // what the mode does, for its line in the help
};

template <typename Kind>
struct ModeRow {
    Kind kind;
    ModeSyntax syntax;
};

// The parts of a line that the mode's syntax has; the others stay empty.
struct ModeArguments {
    std::uint32_t number = 0;
    std::string bytes;
    std::string command;
    std::vector<std::string> commands;
};

// `args` is the text after the mode's name; `word` ("fault", "once") leads the error.
std::variant<ModeArguments, ModeSyntaxError> parseModeArguments(std::string_view word,
                                                                const ModeSyntax& syntax,
                                                                std::string_view args);

// The name and the arguments as typed; parseModeArguments gives the same arguments back.
std::string describeMode(const ModeSyntax& syntax, std::uint32_t number, std::string_view bytes,
                         std::string_view command, const std::vector<std::string>& commands);

// One line of the help: the control line with its arguments, then what it does.
std::string modeHelpLine(std::string_view word, const ModeSyntax& syntax);

template <typename Kind, std::size_t N>
const ModeRow<Kind>* findByName(const std::array<ModeRow<Kind>, N>& table, std::string_view name) {
    for (const auto& row : table) {
        if (equalsIgnoringCase(row.syntax.name, name)) return &row;
    }
    return nullptr;
}

// The first row when no row has the kind, so a table without it still describes something.
template <typename Kind, std::size_t N, typename Wanted>
const ModeRow<Kind>& findByKind(const std::array<ModeRow<Kind>, N>& table, Wanted kind) {
    for (const auto& row : table) {
        if (row.kind == kind) return row;
    }
    return table.front();
}

template <typename Kind, std::size_t N>
std::vector<std::string_view> namesOf(const std::array<ModeRow<Kind>, N>& table) {
    std::vector<std::string_view> names;
    for (const auto& row : table)
        names.push_back(row.syntax.name);
    return names;
}

// Every name, each after one blank, for the "known:" list of an error.
std::string knownList(const std::vector<std::string_view>& names);

}  // namespace torvek::sim
