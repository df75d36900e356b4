/*
 * Reads and writes one-shots, misbehaviours for a single occasion, in the control syntax. One
 * table gives each one-shot its word, kind, argument with bounds, and whether a command follows.
 * parseOneShot finds the entry, parseArguments splits off the argument word and checks both it and
 * what remains, and describeOneShot writes the same fields back. The small predicates at the end
 * sort kinds for callers: which shape the reply to a named command, which act on the connection,
 * and which pause listening.
 */
#include "simulator/OneShot.h"

#include <array>
#include <optional>

#include "simulator/Escapes.h"
#include "simulator/SyntaxTable.h"
#include "simulator/Text.h"

namespace torvek::sim {

namespace {

enum class Argument { none, number, bytes };

struct OneShotSyntax {
    std::string_view name;
    OneShotKind kind;
    Argument argument;
    std::uint32_t low;
    std::uint32_t high;
    bool takesCommand;
};

// For takesCommand entries, everything after the argument word is the command the one-shot waits
// for. For "extra", low and high bound the decoded byte count; for the others they bound the
// number.
constexpr std::array<OneShotSyntax, 9> kOneShots{{
    {"none", OneShotKind::none, Argument::none, 0, 0, false},
    {"late", OneShotKind::late, Argument::number, 0, kMaxFaultMs, true},
    {"split", OneShotKind::split, Argument::number, 0, kMaxFaultMs, true},
    {"extra", OneShotKind::extra, Argument::bytes, 1, kMaxFaultBytes, true},
    {"close-after", OneShotKind::closeAfter, Argument::number, 0, kMaxFaultCount, false},
    {"reset-after", OneShotKind::resetAfter, Argument::number, 0, kMaxFaultCount, false},
    {"mute", OneShotKind::mute, Argument::none, 0, 0, false},
    {"refuse", OneShotKind::refuse, Argument::number, 1, kMaxFaultMs, false},
    {"ignore", OneShotKind::ignore, Argument::number, 1, kMaxFaultMs, false},
}};

std::string usageOf(const OneShotSyntax& syntax) {
    const std::string name(syntax.name);
    std::string usage = "once " + name;
    switch (syntax.argument) {
        case Argument::none:
            return usage + " takes no argument";
        case Argument::number:
            usage += " needs a number from " + std::to_string(syntax.low) + " to " +
                     std::to_string(syntax.high);
            break;
        case Argument::bytes:
            usage +=
                " needs bytes without a blank (escapes: \\xHH \\0 \\r \\n \\t \\\\; "
                "\\x20 for a blank)";
            break;
    }
    if (!syntax.takesCommand) return usage;
    const std::string_view example = syntax.argument == Argument::bytes ? "zz\\r\\n" : "300";
    return usage + " and the command, e.g. once " + name + " " + std::string(example) +
           " GETPORT 2";
}

// Fills in the argument from the first word; false when it is not what the syntax wants.
bool takeArgument(const OneShotSyntax& syntax, std::string_view word, OneShot& once) {
    switch (syntax.argument) {
        case Argument::none:
            return word.empty();
        case Argument::number: {
            const auto number = parseInteger(word, syntax.low, syntax.high);
            once.number = static_cast<std::uint32_t>(number.value_or(0));
            return number.has_value();
        }
        case Argument::bytes: {
            auto bytes = decodeEscapes(word);
            // The argument is a single word, so a blank among the bytes must be written \x20.
            if (!bytes || bytes->size() < syntax.low || bytes->size() > syntax.high) return false;
            once.bytes = std::move(*bytes);
            return true;
        }
    }
    return false;
}

OneShotCommand parseArguments(const OneShotSyntax& syntax, std::string_view args) {
    OneShot once{syntax.kind, 0, {}, {}};
    // With no argument there is no word to split off, so all of args counts as the rest; "late
    // 2600 GETPORT 2" instead gives the word "2600" and the rest "GETPORT 2".
    const auto [word, rest] =
        syntax.argument == Argument::none ? SplitWord{{}, args} : splitWord(args);
    const bool argumentValid = takeArgument(syntax, word, once);
    // "none" and "mute" therefore take nothing at all, and a one-shot that takes a command refuses
    // an empty one.
    const bool commandValid = syntax.takesCommand ? !rest.empty() : rest.empty();
    if (!argumentValid || !commandValid) return FaultError{usageOf(syntax)};
    once.command = rest;
    return once;
}

}  // namespace

OneShotCommand parseOneShot(std::string_view text) {
    const auto [name, args] = splitWord(text);
    const OneShotSyntax* syntax = findByName(kOneShots, name);
    if (!syntax) {
        // Escaped so that control bytes in an unknown name keep the message on one line.
        return FaultError{"unknown one-shot \"" + escapeBytes(name) +
                          "\"; known:" + namesOf(kOneShots)};
    }
    return parseArguments(*syntax, args);
}

std::string describeOneShot(const OneShot& once) {
    const OneShotSyntax& syntax = findByKind(kOneShots, once.kind);
    std::string text(syntax.name);
    if (syntax.argument == Argument::number) text += ' ' + std::to_string(once.number);
    if (syntax.argument == Argument::bytes)
        text += ' ' + escapeBytes(once.bytes, EdgeBlanks::escapeAll);
    if (syntax.takesCommand) text += ' ' + once.command;
    return text;
}

bool commandMatches(std::string_view wanted, std::string_view received) {
    // Each wanted word must equal, ignoring case, the next received word; received words beyond
    // them are not looked at, so "GETPORT" matches "getport 2" and an empty wanted matches any
    // command.
    for (auto want = splitWord(wanted); !want.word.empty(); want = splitWord(want.rest)) {
        const auto got = splitWord(received);
        if (!equalsIgnoringCase(want.word, got.word)) return false;
        received = got.rest;
    }
    return true;
}

bool shapesReply(OneShotKind kind) {
    return findByKind(kOneShots, kind).takesCommand;
}

bool actsOnConnection(OneShotKind kind) {
    return kind == OneShotKind::closeAfter || kind == OneShotKind::resetAfter ||
           kind == OneShotKind::mute;
}

bool pausesListening(OneShotKind kind) {
    return kind == OneShotKind::refuse || kind == OneShotKind::ignore;
}

}  // namespace torvek::sim
