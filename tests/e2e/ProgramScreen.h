#pragma once
// What the end-to-end tests read off the running program's main window, and the screens they
// expect of the simulated board.

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "simulator/board/BoardState.h"
#include "tests/e2e/ScreenRules.h"
#include "tests/support/ProgramDriver.h"

namespace torvek::e2e {

// The board the tests start from: relays 1 and 3 on, input 1 open, readings 512 and 205.
void prepareBoard(test::ProgramDriver& program);

// The texts of kScreenControls as the window shows them now.
QStringList readScreen(const test::ProgramDriver& program);
std::string joined(const QStringList& texts);
// One line, board texts escaped.
std::string shownForLog(const QStringList& texts);

// The poll when the first `answered` exchanges got the board's own replies and the others
// failed, keeping what `before` left; 9 for a poll that is right throughout.
oracle::PollProgress progressOfTrueReplies(const sim::BoardState& board, int answered,
                                           const oracle::PollProgress& before);
Screen screenOfTrueReplies(const sim::BoardState& board, int answered, const Screen& before);
// The digital inputs of a window's texts, as a screen to start the next poll from.
Screen digitalsOf(const QStringList& shown);

// The ends of the subjects of the notifications shown from `from` on, in order ("'Digital 1'
// OFFEN)"); each must be a plain-text "TestFenster".
std::vector<std::string> noticeEnds(const std::vector<test::ShownMessage>& messages,
                                    std::size_t from);

// Whether the countdown shows another text than it did, with no poll in between: the loop is
// still waking between polls.
class CountdownWatch {
public:
    void arm(const test::ProgramDriver& program);
    bool movedWithoutPoll(const test::ProgramDriver& program);

private:
    QString text_;
    int clicks_ = 0;
};

}  // namespace torvek::e2e
