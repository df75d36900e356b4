#pragma once
// Disturbances that happen once and are gone, beside the persistent fault modes, set with
// "once ONE-SHOT"; the table in OneShot.cpp lists them with their arguments. late, split and
// extra take the next reply to COMMAND (the rest of the line), close-after, reset-after and
// mute this connection (or the next), refuse and ignore new connections for a while; none
// forgets every pending one.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "simulator/modes/ModeSyntax.h"

namespace torvek::sim {

enum class OneShotKind {
    none,        // forget every pending one-shot
    late,        // the next reply to `command` goes out `number` ms after the command came
    split,       // the next reply to `command` goes out in two pieces, `number` ms apart
    extra,       // the next reply to `command` is followed by `bytes`
    closeAfter,  // answer `number` more commands on this connection, then close it
    resetAfter,  // the same, ending with a reset (RST)
    mute,        // read and drop every later command on this connection, keep it open
    refuse,      // refuse new connections for `number` ms
    ignore,      // leave new connection requests unanswered for `number` ms
};

struct OneShot {
    OneShotKind kind = OneShotKind::none;
    std::uint32_t number = 0;
    std::string bytes;
    std::string command;

    friend bool operator==(const OneShot&, const OneShot&) = default;
};

using OneShotCommand = std::variant<OneShot, ModeSyntaxError>;

// Parses the text of a "once ..." control line after the word "once".
OneShotCommand parseOneShot(std::string_view text);

// The control syntax after "once"; parseOneShot gives the same one-shot back.
std::string describeOneShot(const OneShot& once);

// Whether a received command is the one a one-shot waits for, or one "fault mute" names: its
// first words equal the wanted words, ignoring letter case. Whatever follows is ignored, as the
// board ignores it, so "GETPORT 2" takes "getport 2" but not "GETPORT 1" or "GETPORT 21".
bool commandMatches(std::string_view wanted, std::string_view received);

// Every word that may follow "once", in the table's order.
std::vector<std::string_view> oneShotWords();

// The help's lines of the "once" control line, one per word.
std::string oneShotHelp();

bool shapesReply(OneShotKind kind);
bool actsOnConnection(OneShotKind kind);
bool pausesListening(OneShotKind kind);

}  // namespace torvek::sim
