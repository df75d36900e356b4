/*
 * Turns the text after the word "once" into a OneShot by looking its first word up in a table of
 * nine rows. Each row gives the kind, how its argument is written, its range, whether the rest of
 * the line names a COMMAND, and its help text. The same table drives the description, the word
 * list and the help, so adding a row adds a one-shot everywhere. commandMatches compares a wanted
 * command with a received one word by word. The three predicates at the end sort the kinds into
 * the groups that addOneShot keeps apart.
 */
#include "simulator/modes/OneShot.h"

#include <array>

#include "simulator/Escapes.h"

namespace torvek::sim {

namespace {

// Passed to the argument parser and to every help line, so errors and help both name the control
// word.
constexpr std::string_view kWord = "once";

// Only late, split and extra have the COMMAND flag set, and shapesReply reads that flag. Listing a
// kind here therefore also decides which group it belongs to.
constexpr std::array<ModeRow<OneShotKind>, 9> kOneShots{{
    {OneShotKind::none, {"none", Argument::none, "", 0, 0, false, "forget every pending one-shot"}},
    {OneShotKind::late,
     {"late", Argument::number, "MS", 0, kMaxModeMs, true,
      "answer the next COMMAND MS milliseconds after it came"}},
    {OneShotKind::split,
     {"split", Argument::number, "MS", 0, kMaxModeMs, true,
      "send the next reply to COMMAND in two pieces, MS ms apart"}},
    {OneShotKind::extra,
     {"extra", Argument::bytes, "BYTES", 1, kMaxModeBytes, true,
      "follow the next reply to COMMAND at once with BYTES"}},
    {OneShotKind::closeAfter,
     {"close-after", Argument::number, "N", 0, kMaxModeCount, false,
      "answer N more commands on this connection, then close it"}},
    {OneShotKind::resetAfter,
     {"reset-after", Argument::number, "N", 0, kMaxModeCount, false,
      "the same, but reset the connection (RST)"}},
    {OneShotKind::mute,
     {"mute", Argument::none, "", 0, 0, false,
      "read and drop every command on this connection, keep it open"}},
    {OneShotKind::refuse,
     {"refuse", Argument::number, "MS", 1, kMaxModeMs, false,
      "refuse new connections for MS milliseconds"}},
    {OneShotKind::ignore,
     {"ignore", Argument::number, "MS", 1, kMaxModeMs, false,
      "leave new connection requests unanswered for MS milliseconds"}},
}};

}  // namespace

// An unknown word gives an error that lists every known word. The word is escaped before it is
// quoted because it comes straight from the control line.
OneShotCommand parseOneShot(std::string_view text) {
    const auto [name, args] = splitWord(text);
    const auto* row = findByName(kOneShots, name);
    if (!row) {
        return ModeSyntaxError{"unknown one-shot \"" + escapeBytes(name) +
                               "\"; known:" + knownList(oneShotWords())};
    }
    // Range and presence checks come from the row's syntax, and any error from them is passed back
    // unchanged.
    auto parsed = parseModeArguments(kWord, row->syntax, args);
    if (auto* error = std::get_if<ModeSyntaxError>(&parsed)) return std::move(*error);
    auto& arguments = std::get<ModeArguments>(parsed);
    // All three argument fields are copied whatever the kind; which of them carry meaning depends
    // on the row.
    return OneShot{row->kind, arguments.number, std::move(arguments.bytes),
                   std::move(arguments.command)};
}

std::string describeOneShot(const OneShot& once) {
    return describeMode(findByKind(kOneShots, once.kind).syntax, once.number, once.bytes,
                        once.command, {});
}

std::vector<std::string_view> oneShotWords() {
    return namesOf(kOneShots);
}

std::string oneShotHelp() {
    std::string help;
    for (const auto& row : kOneShots) {
        if (row.kind != OneShotKind::none) help += modeHelpLine(kWord, row.syntax);
    }
    // It undoes the others, so the help names it after them.
    return help + modeHelpLine(kWord, findByKind(kOneShots, OneShotKind::none).syntax);
}

// Example: wanted "GETPORT 2" and received "getport 2 x" match word by word, and the received rest
// is never looked at. Received "GETPORT 21" fails on "2" against "21". An empty wanted command
// matches any received command. A received line shorter than the wanted one meets an empty word
// and fails.
bool commandMatches(std::string_view wanted, std::string_view received) {
    for (auto want = splitWord(wanted); !want.word.empty(); want = splitWord(want.rest)) {
        const auto got = splitWord(received);
        if (!equalsIgnoringCase(want.word, got.word)) return false;
        received = got.rest;
    }
    return true;
}

// true exactly for kinds whose row takes a COMMAND; none gives false.
bool shapesReply(OneShotKind kind) {
    return findByKind(kOneShots, kind).syntax.takesCommand;
}

// The three groups are disjoint and none belongs to none of them. addOneShot relies on that when
// it picks where a one-shot is stored.
bool actsOnConnection(OneShotKind kind) {
    return kind == OneShotKind::closeAfter || kind == OneShotKind::resetAfter ||
           kind == OneShotKind::mute;
}

bool pausesListening(OneShotKind kind) {
    return kind == OneShotKind::refuse || kind == OneShotKind::ignore;
}

}  // namespace torvek::sim
