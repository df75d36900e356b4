#pragma once
// Whether a screen can be what the program shows when the board's bytes do not line up with
// the exchanges: replies in pieces, longer than one receive takes, late, cut off by the end of
// the connection, or bytes nobody asked for. The board's side is the simulator's own reply
// plan; the client's side is the rule of one receive per exchange, of at most so many bytes,
// within a bounded wait, after throwing away whatever of earlier replies is already there; a
// connection found closed or reset, or a poll without one byte, drops the link, and the next
// poll opens a new one on which the board starts its plan afresh. Where only timing decides
// (whether a piece is there yet when a receive is made), the model allows every order, so a
// test built on it asserts behaviour, not timing.

#include <QStringList>
#include <array>
#include <string>
#include <vector>

#include "simulator/board/BoardState.h"
#include "simulator/modes/Fault.h"
#include "tests/e2e/ScreenRules.h"

namespace torvek::e2e {

struct BoardPiece {
    int command = 0;  // the command, counted from 1 after the fault, that it answers; 0: none
    std::string bytes;
    bool late = false;  // sent so long after its command that a receive may give up first
};

enum class StreamEnd { open, closed, reset };

struct BoardStream {
    std::vector<BoardPiece> pieces;  // in the order they go out
    StreamEnd end = StreamEnd::open;
    int endCommand = 0;  // the command after whose reply the connection ends
};

// What the simulated board sends during `polls` polls under the fault, from the moment it was
// set; `unsolicited` bytes were pushed at that moment.
BoardStream boardStream(const sim::Fault& fault, const sim::BoardState& board, int polls,
                        const std::string& unsolicited = {});

struct Verdict {
    bool possible = false;
    std::string why;  // when not: the first text no order of arrival explains, and the choices
};

// Whether the window can show `shown` (the texts of kScreenControls) after `polls` polls over
// the first stream and, after each drop, the later one, starting from where `before` left the
// window: an exchange that fails keeps what the poll before left.
Verdict canShow(const BoardStream& first, const BoardStream& later,
                const oracle::PollProgress& before, int polls, const QStringList& shown);

}  // namespace torvek::e2e
