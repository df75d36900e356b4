/*
 * Reads and writes the control syntax of faults. parseFaultCommand splits off the first word,
 * treats "unsolicited" apart, and looks every other word up in one table that gives each mode its
 * word, kind, kind of argument and bounds. parseMode checks the argument against that entry, and
 * describeFault uses the same entry to write a fault back in a form that parses again.
 */
#include "simulator/Fault.h"

#include <array>
#include <optional>

#include "simulator/Escapes.h"
#include "simulator/SyntaxTable.h"
#include "simulator/Text.h"

namespace torvek::sim {

namespace {

constexpr std::string_view kBytesUsage = " needs bytes (escapes: \\xHH \\0 \\r \\n \\t \\\\)";

enum class Argument { none, number, bytes };

struct ModeSyntax {
    std::string_view name;
    FaultKind kind;
    Argument argument;
    std::uint32_t low;
    std::uint32_t high;
};

// findByName, findByKind and namesOf all read this table, so a mode added here is parsed,
// described and listed at once. low and high bound number arguments only, since byteArgument
// applies kMaxFaultBytes itself.
constexpr std::array<ModeSyntax, 8> kModes{{
    {"none", FaultKind::none, Argument::none, 0, 0},
    {"silent", FaultKind::silent, Argument::none, 0, 0},
    {"delay", FaultKind::delay, Argument::number, 0, kMaxFaultMs},
    {"close-after", FaultKind::closeAfter, Argument::number, 0, kMaxFaultCount},
    {"reset-after", FaultKind::resetAfter, Argument::number, 0, kMaxFaultCount},
    {"split", FaultKind::split, Argument::number, 0, kMaxFaultMs},
    {"long", FaultKind::longReply, Argument::number, 1, kMaxLongReply},
    {"reply", FaultKind::reply, Argument::bytes, 1, kMaxFaultBytes},
}};

std::string usageOf(const ModeSyntax& mode) {
    const std::string name(mode.name);
    switch (mode.argument) {
        case Argument::number:
            return name + " needs a number from " + std::to_string(mode.low) + " to " +
                   std::to_string(mode.high);
        case Argument::bytes:
            return name + std::string(kBytesUsage);
        case Argument::none:
            break;
    }
    return name + " takes no argument";
}

// BYTES of "reply" and "unsolicited": escapes decoded, at least one byte.
std::optional<std::string> byteArgument(std::string_view text) {
    auto bytes = decodeEscapes(text);
    // Decoding fails on an unknown or cut-off escape; an empty result or one over 65536 bytes is
    // refused too.
    if (!bytes || bytes->empty() || bytes->size() > kMaxFaultBytes) return std::nullopt;
    return bytes;
}

FaultCommand parseMode(const ModeSyntax& mode, std::string_view args) {
    Fault fault{mode.kind, 0, {}};
    bool valid = false;
    switch (mode.argument) {
        case Argument::none:
            valid = args.empty();
            break;
        case Argument::number: {
            const auto number = parseInteger(args, mode.low, mode.high);
            valid = number.has_value();
            // On failure the number is 0, but the fault is then dropped in favour of an error.
            fault.number = static_cast<std::uint32_t>(number.value_or(0));
            break;
        }
        case Argument::bytes: {
            auto bytes = byteArgument(args);
            valid = bytes.has_value();
            fault.bytes = std::move(bytes).value_or(std::string{});
            break;
        }
    }
    if (valid) return fault;
    return FaultError{"fault " + usageOf(mode)};
}

}  // namespace

FaultCommand parseFaultCommand(std::string_view text) {
    const auto [word, args] = splitWord(text);
    // Compared ignoring case and before the table, since it names bytes to push rather than a
    // mode.
    if (equalsIgnoringCase(word, "unsolicited")) {
        auto bytes = byteArgument(args);
        if (!bytes) return FaultError{"fault unsolicited" + std::string(kBytesUsage)};
        return UnsolicitedBytes{std::move(*bytes)};
    }
    const ModeSyntax* mode = findByName(kModes, word);
    if (!mode) {
        return FaultError{"unknown fault \"" + std::string(word) + "\"; known:" + namesOf(kModes) +
                          " unsolicited"};
    }
    return parseMode(*mode, args);
}

std::string describeFault(const Fault& fault) {
    const ModeSyntax& mode = findByKind(kModes, fault.kind);
    std::string text(mode.name);
    if (mode.argument != Argument::none) text += ' ';
    if (mode.argument == Argument::number) text += std::to_string(fault.number);
    // The default edge handling escapes a blank at either end, so a reply ending in a blank keeps
    // it when the line is trimmed.
    if (mode.argument == Argument::bytes) text += escapeBytes(fault.bytes);
    return text;
}

}  // namespace torvek::sim
