// The window thread keeps answering whatever the board does: for each misbehaviour of the
// simulated board, from the main window's first showing until QUIT, a 10 ms timer on that thread
// is never held back long, the polls go on and the program ends with status 0. The waits are the
// built-in ones halved, still long enough that a wait on the window thread would show at once;
// bench/StallBench measures the stalls with the built-in waits.

#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>

#include "tests/e2e/WindowStall.h"

namespace torvek::e2e {

void PrintTo(const StallCase& c, std::ostream* out) {
    *out << c.name;
}

namespace {

constexpr int kStallReplyWaitMs = 1000;
constexpr int kStallReconnectWaitMs = 1000;
// Far above what the window thread's own work takes, far below one wait for the board.
constexpr double kStallBoundMs = 500;

class WindowStallTest : public ::testing::TestWithParam<StallCase> {};

TEST_P(WindowStallTest, TheWindowThreadAnswersWhileTheBoardMisbehaves) {
    const StallCase& c = GetParam();
    test::ProgramDriver program;
    if (program.unavailable()) GTEST_SKIP() << *program.unavailable();
    program.settings().replyWaitMs = kStallReplyWaitMs;
    program.settings().reconnectWaitMs = kStallReconnectWaitMs;
    StallRun run;
    program.logIn();
    addStallSteps(program, c, run);

    EXPECT_EQ(program.run(), 0);
    ASSERT_TRUE(program.stepsDone());
    EXPECT_TRUE(run.disturbed) << "the simulator refused a control line";
    EXPECT_GE(run.polls, std::max(c.polls, 1));  // for the silent boards: the poll under way
    ASSERT_TRUE(run.meter.started());
    EXPECT_LT(run.meter.longestMs(), kStallBoundMs)
        << "the window thread was held " << run.meter.longestMs() << " ms";
}

INSTANTIATE_TEST_SUITE_P(BoardMisbehaviours, WindowStallTest,
                         ::testing::ValuesIn(stallCases(kStallReplyWaitMs)),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torvek::e2e
