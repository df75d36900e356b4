#include "simulator/modes/ModeSyntax.h"

#include <algorithm>
#include <optional>

#include "simulator/Escapes.h"
#include "simulator/board/BoardModel.h"

namespace torvek::sim {

namespace {

// The help's first column, the control line with its arguments, is this wide.
constexpr std::size_t kHelpColumn = 25;

std::string usageOf(std::string_view word, const ModeSyntax& syntax) {
    const std::string name(syntax.name);
    std::string usage = std::string(word) + " " + name;
    switch (syntax.argument) {
        case Argument::none:
            return usage + " takes no argument";
        case Argument::number:
            usage += " needs a number from " + std::to_string(syntax.low) + " to " +
                     std::to_string(syntax.high);
            break;
        case Argument::commands:
            return usage + " needs board commands separated by commas, e.g. " + std::string(word) +
                   " " + name + " GETPORT 1, GETPORT 2";
        case Argument::bytes:
            usage += syntax.takesCommand
                         ? " needs bytes without a blank (escapes: \\xHH \\0 \\r \\n \\t \\\\; "
                           "\\x20 for a blank)"
                         : " needs bytes (escapes: \\xHH \\0 \\r \\n \\t \\\\)";
            break;
    }
    if (!syntax.takesCommand) return usage;
    const std::string_view example = syntax.argument == Argument::bytes ? "zz\\r\\n" : "300";
    return usage + " and the command, e.g. " + std::string(word) + " " + name + " " +
           std::string(example) + " GETPORT 2";
}

// Fills in the argument; false when it is not what the syntax wants.
bool takeArgument(const ModeSyntax& syntax, std::string_view text, ModeArguments& arguments) {
    switch (syntax.argument) {
        case Argument::none:
            return text.empty();
        case Argument::number: {
            const auto number = parseInteger(text, syntax.low, syntax.high);
            arguments.number = static_cast<std::uint32_t>(number.value_or(0));
            return number.has_value();
        }
        case Argument::bytes: {
            auto bytes = decodeEscapes(text);
            if (!bytes || bytes->size() < syntax.low || bytes->size() > syntax.high) return false;
            arguments.bytes = std::move(*bytes);
            return true;
        }
        case Argument::commands:  // parsed apart, for errors of their own
            return false;
    }
    return false;
}

// A command of a list as the board frames it: blanks at its ends and the client's " \r\n"
// dropped, so "GETPORT 1 \r\n" names GETPORT 1. The suffix's blank may be the first byte.
std::string_view asFramed(std::string_view command) {
    command = trimTrailingBlanks(command);
    while (command.ends_with(kCommandSuffix)) {
        command.remove_suffix(kCommandSuffix.size());
        command = trimTrailingBlanks(command);
    }
    return trimBlanks(command);
}

bool isBoardCommand(std::string_view word) {
    const auto known = boardCommandWords();
    return std::any_of(known.begin(), known.end(),
                       [&](std::string_view name) { return equalsIgnoringCase(name, word); });
}

// `mode` ("fault mute") leads the error; `number` counts the list's commands from 1.
std::optional<ModeSyntaxError> commandError(const std::string& mode, std::size_t number,
                                            std::string_view command) {
    const std::string which = mode + ": command " + std::to_string(number);
    if (command.empty()) return ModeSyntaxError{which + " is empty"};
    if (command.size() > kMaxModeCommandBytes) {
        return ModeSyntaxError{which + " is longer than " + std::to_string(kMaxModeCommandBytes) +
                               " bytes"};
    }
    const std::string_view name = splitWord(command).word;
    if (isBoardCommand(name)) return std::nullopt;
    return ModeSyntaxError{mode + ": unknown command \"" + escapeBytes(name) +
                           "\"; known:" + knownList(boardCommandWords())};
}

// "GETPORT 1, getport 2": commas part the commands; each must start with a word the board knows.
std::variant<ModeArguments, ModeSyntaxError> parseCommandList(std::string_view word,
                                                              const ModeSyntax& syntax,
                                                              std::string_view text) {
    if (trimBlanks(text).empty()) return ModeSyntaxError{usageOf(word, syntax)};
    const std::string mode = std::string(word) + " " + std::string(syntax.name);
    ModeArguments arguments;
    for (std::size_t number = 1;; ++number) {
        if (number > syntax.high) {
            return ModeSyntaxError{mode + " takes at most " + std::to_string(syntax.high) +
                                   " commands"};
        }
        const std::size_t comma = text.find(',');
        const std::string_view command = asFramed(text.substr(0, comma));
        if (auto error = commandError(mode, number, command)) return std::move(*error);
        arguments.commands.emplace_back(command);
        if (comma == std::string_view::npos) return arguments;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

std::variant<ModeArguments, ModeSyntaxError> parseModeArguments(std::string_view word,
                                                                const ModeSyntax& syntax,
                                                                std::string_view args) {
    if (syntax.argument == Argument::commands) return parseCommandList(word, syntax, args);
    // Without a command the argument is all that follows the name, blanks inside included.
    SplitWord parts{{}, args};
    if (syntax.argument != Argument::none) {
        parts = syntax.takesCommand ? splitWord(args) : SplitWord{args, {}};
    }
    ModeArguments arguments;
    const bool argumentValid = takeArgument(syntax, parts.word, arguments);
    const bool commandValid = syntax.takesCommand ? !parts.rest.empty() : parts.rest.empty();
    if (!argumentValid || !commandValid) return ModeSyntaxError{usageOf(word, syntax)};
    arguments.command = parts.rest;
    return arguments;
}

std::string describeMode(const ModeSyntax& syntax, std::uint32_t number, std::string_view bytes,
                         std::string_view command, const std::vector<std::string>& commands) {
    std::string text(syntax.name);
    if (syntax.argument == Argument::number) text += ' ' + std::to_string(number);
    if (syntax.argument == Argument::commands) {
        for (std::size_t at = 0; at < commands.size(); ++at)
            text.append(at == 0 ? " " : ", ").append(commands[at]);
    }
    if (syntax.argument == Argument::bytes) {
        // Before a command the bytes must stay one word.
        text += ' ' + escapeBytes(bytes,
                                  syntax.takesCommand ? EdgeBlanks::escapeAll : EdgeBlanks::escape);
    }
    if (syntax.takesCommand) text += ' ' + std::string(command);
    return text;
}

// Appended piece by piece: GCC 12 at -O2 takes a chain of string + for overlapping copies and
// warns (-Wrestrict) where there are none.
std::string modeHelpLine(std::string_view word, const ModeSyntax& syntax) {
    constexpr std::string_view kIndent = "  ";
    std::string line(kIndent);
    line.append(word).append(" ").append(syntax.name);
    if (syntax.argument != Argument::none) line.append(" ").append(syntax.argumentName);
    if (syntax.takesCommand) line.append(" COMMAND");
    line.resize(std::max(line.size() + 1, kIndent.size() + kHelpColumn), ' ');
    return line.append(syntax.help).append("\n");
}

std::string knownList(const std::vector<std::string_view>& names) {
    std::string list;
    for (const auto name : names)
        list += ' ' + std::string(name);
    return list;
}

}  // namespace torvek::sim
