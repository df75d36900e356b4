/*
 * Executes one operator control line against a BoardSimulator and turns the result into an answer
 * text. The first word picks a handler from kControls in any letter case. input, relay and adc
 * parse a channel and a value, fault and once pass the rest to their own parsers, and status and
 * help produce text. A successful answer is its information text followed by kControlOk; a failure
 * is kControlErrorPrefix and the reason; both end with a newline. The help text joins fixed parts
 * with the help of the fault and one-shot tables.
 */
#include "simulator/control/ControlChannel.h"

#include <array>
#include <optional>
#include <variant>

#include "simulator/Escapes.h"
#include "simulator/Text.h"
#include "simulator/modes/Fault.h"
#include "simulator/modes/OneShot.h"

namespace torvek::sim {

namespace {

constexpr std::string_view kHelpStart =
    "Control lines (one a line; every answer ends with \"ok\" or \"error: ...\"):\n"
    "  status                   outputs, inputs, readings, settings, display, fault, client,\n"
    "                           pending one-shots\n"
    "  input N open|closed      set digital input N (1-4)\n"
    "  adc N VALUE              set analog input N (1-4) to VALUE (0-1023)\n"
    "  relay N on|off           switch relay output N (1-8)\n";

// Then the fault and once lines, from their tables, and the end.
constexpr std::string_view kHelpEnd =
    "  help                     this text\n"
    "BYTES may hold the escapes \\xHH \\0 \\r \\n \\t \\\\ (\\r and \\n are CR and LF here);\n"
    "blanks at its ends are dropped, write \\x20 there. A fault mode holds until the next\n"
    "one, for later connections too; close-after and reset-after count from the moment the\n"
    "mode is set and again from each new connection. mute takes board commands separated by\n"
    "commas; each takes the commands whose first words are the same, as COMMAND below does.\n"
    "A muted command still acts (SETPORT switches, RESET restarts the board).\n"
    "A one-shot happens once and is gone; \"status\" lists those still pending. COMMAND is\n"
    "the rest of the line and takes the next command whose first words are the same, in any\n"
    "letter case (\"GETPORT 2\" takes GETPORT 2, not GETPORT 1); BYTES of extra holds no\n"
    "blank (\\x20 for one). Several late, split and extra may wait at once; a reply takes\n"
    "the oldest of each kind that matches. They shape what the fault mode sends: late moves\n"
    "it, split cuts it in two, extra follows it (under \"fault silent\" only extra sends\n"
    "anything). close-after, reset-after and mute act on the connection open now, or on the\n"
    "next one when none is, and end with it; a new one of these replaces the pending one.\n"
    "A muted connection stays muted until it ends; the next connection is served normally.\n"
    "refuse and ignore are in effect when the answer comes; \"once none\" ends them too.\n"
    "refuse also resets the connections still waiting to be served.\n";

// An answer's information lines, or the reason for an error.
struct Answer {
    // False means text is the error reason, which executeControlLine puts after the error prefix.
    bool ok = true;
    // On success, the information lines shown before the ok marker; empty for the controls that
    // only change something.
    std::string text;
};

Answer fail(std::string why) {
    return {false, std::move(why)};
}

// Compared in any letter case, so "OPEN" and "Closed" both parse; any other word gives nothing.
std::optional<bool> parseWord(std::string_view word, std::string_view yes, std::string_view no) {
    if (equalsIgnoringCase(word, yes)) return true;
    if (equalsIgnoringCase(word, no)) return false;
    return std::nullopt;
}

struct ChannelArgs {
    int channel = 0;
    std::string_view value;
};

std::optional<ChannelArgs> channelArgs(std::string_view args, int count) {
    const auto [first, rest] = splitWord(args);
    const auto channel = parseInteger(first, 1, count);
    // Exactly two words are needed: "input 2 open" passes, while "input 2" and "input 2 open now"
    // fail, as does a channel of 0 or past count.
    if (!channel || rest.empty() || !splitWord(rest).rest.empty()) return std::nullopt;
    return ChannelArgs{static_cast<int>(*channel), rest};
}

// Inputs and relays: a channel number and one of two words.
struct SwitchSyntax {
    int count;
    std::string_view yes;
    std::string_view no;
    std::string_view usage;
    // A member pointer into BoardSimulator, so inputs and relays share one parser in setSwitch.
    bool (BoardSimulator::*set)(int, bool);
};

Answer setSwitch(BoardSimulator& simulator, std::string_view args, const SwitchSyntax& syntax) {
    const auto parsed = channelArgs(args, syntax.count);
    // parseWord runs only when channelArgs succeeded; either failure gives the same usage line.
    const auto value = parsed ? parseWord(parsed->value, syntax.yes, syntax.no) : std::nullopt;
    if (!value) return fail(std::string(syntax.usage));
    (simulator.*syntax.set)(parsed->channel, *value);
    return {};
}

Answer setInput(BoardSimulator& simulator, std::string_view args) {
    return setSwitch(simulator, args,
                     {kInputCount, "open", "closed", "usage: input N open|closed (N 1-4)",
                      &BoardSimulator::setInput});
}

Answer setRelay(BoardSimulator& simulator, std::string_view args) {
    return setSwitch(
        simulator, args,
        {kRelayCount, "on", "off", "usage: relay N on|off (N 1-8)", &BoardSimulator::setRelay});
}

Answer setAdc(BoardSimulator& simulator, std::string_view args) {
    const auto parsed = channelArgs(args, kAdcCount);
    // VALUE must be plain digits from 0 to 1023, so "adc 2 1024" or "adc 2 -5" gives the usage
    // error.
    const auto value = parsed ? parseInteger(parsed->value, 0, kAdcMax) : std::nullopt;
    if (!value) return fail("usage: adc N VALUE (N 1-4, VALUE 0-1023)");
    simulator.setAdc(parsed->channel, static_cast<int>(*value));
    return {};
}

Answer applyFault(BoardSimulator& simulator, std::string_view args) {
    auto command = parseFaultCommand(args);
    if (auto* error = std::get_if<ModeSyntaxError>(&command)) return fail(error->message);
    // Bytes to send now go out as unsolicited data, and the current fault is left as it was; any
    // other parse result replaces the fault.
    if (auto* bytes = std::get_if<UnsolicitedBytes>(&command)) {
        simulator.sendUnsolicited(std::move(bytes->bytes));
    } else {
        simulator.setFault(std::get<Fault>(std::move(command)));
    }
    return {};
}

Answer addOneShot(BoardSimulator& simulator, std::string_view args) {
    auto command = parseOneShot(args);
    if (auto* error = std::get_if<ModeSyntaxError>(&command)) return fail(error->message);
    simulator.addOneShot(std::get<OneShot>(std::move(command)));
    return {};
}

Answer showStatus(BoardSimulator& simulator, std::string_view args) {
    // splitWord already trimmed args, so "status" followed only by blanks still passes.
    if (!args.empty()) return fail("status takes no argument");
    return {true, formatStatus(simulator.status())};
}

Answer showHelp(BoardSimulator&, std::string_view) {
    return {true, controlHelpText()};
}

using Handler = Answer (*)(BoardSimulator&, std::string_view);

// Each name must match the whole first word in any letter case, so "stat" is unknown.
constexpr std::array<std::pair<std::string_view, Handler>, 7> kControls{{
    {"input", setInput},
    {"adc", setAdc},
    {"relay", setRelay},
    {"fault", applyFault},
    {"once", addOneShot},
    {"status", showStatus},
    {"help", showHelp},
}};

Answer execute(BoardSimulator& simulator, std::string_view line) {
    const auto [word, args] = splitWord(line);
    for (const auto& [name, handler] : kControls) {
        if (equalsIgnoringCase(word, name)) return handler(simulator, args);
    }
    // The unknown word is passed through escapeBytes before it goes into the error.
    return fail("unknown control \"" + escapeBytes(word) + "\"; try help");
}

}  // namespace

std::string executeControlLine(BoardSimulator& simulator, std::string_view line) {
    // One trailing CR is dropped, so a line sent with CRLF and stripped of its LF parses the same
    // as one sent with LF.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const Answer answer = execute(simulator, line);
    if (!answer.ok) return std::string(kControlErrorPrefix) + answer.text + "\n";
    // Information text, if any, comes before the ok marker: status gives its lines and then ok,
    // while input gives ok alone.
    return answer.text + std::string(kControlOk) + "\n";
}

std::string controlHelpText() {
    // The help runs in order: the fixed control lines, the fault table's lines, the one-shot
    // table's lines, then the notes.
    return std::string(kHelpStart) + faultHelp() + oneShotHelp() + std::string(kHelpEnd);
}

}  // namespace torvek::sim
