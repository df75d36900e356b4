// The real program finds its way back to a true picture of the board by itself. For each
// one-shot disturbance of the simulated board (a late reply, one in two pieces, bytes nobody
// asked for, a dropped connection, a board gone silent, connections refused or ignored for a
// while) the poll after the disturbed one shows every value in its place, the board's new
// values included; after a drop the program connects again without a window or a message; the
// loop keeps waking; and QUIT still ends it with status 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/ProgramScreen.h"
#include "tests/e2e/ScreenRules.h"

namespace torvek::e2e {
namespace {

using test::ProgramDriver;
using Clock = std::chrono::steady_clock;

// Short waits keep the silent and the unanswered cases quick; the rules are the same.
constexpr int kRecoveryReplyWaitMs = 400;
constexpr int kRecoveryReconnectWaitMs = 400;
// From the disturbance (or the end of the board's unavailability) to the first true window: a
// poll interval of 1 s, a whole poll without a reply (9 replies' waits) before a drop is seen,
// the attempt to connect again and one more poll take a few seconds; this leaves several times
// that for a loaded machine.
constexpr std::int64_t kRecoveryBoundMs = 20'000;

struct RecoveryCase {
    std::string name;
    std::vector<std::string> disturbance;  // control lines, told between two polls
    bool drops = false;                    // the link ends: the program must connect again
    int unavailableMs = 0;                 // how long the board then takes no connection
};

void PrintTo(const RecoveryCase& c, std::ostream* out) {
    *out << c.name;
}

// What the board shows from the disturbance on: all differ from what it showed before.
const std::vector<std::string> kNewValues = {"relay 1 off", "relay 2 on", "input 2 open",
                                             "adc 1 700", "adc 2 100"};

struct Progress {
    std::uint64_t connections = 0;  // accepted before the disturbance
    Clock::time_point disturbed;
    int clicksAtDisturbance = 0;
    std::size_t messagesBefore = 0;
    int clicksOnTrueConnection = -1;  // once the disturbance is over
    Clock::time_point recovered;      // the first true window seen
    QStringList screenOnReturn;       // after a drop: as soon as the program was connected again
    QStringList screenAfter;          // after the poll that follows the disturbance
};

std::int64_t msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

class ProgramRecoveryTest : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(ProgramRecoveryTest, ThePollAfterTheDisturbanceShowsTheBoardAsItIs) {
    const RecoveryCase& c = GetParam();
    ProgramDriver program;
    if (program.unavailable()) GTEST_SKIP() << *program.unavailable();
    program.settings().replyWaitMs = kRecoveryReplyWaitMs;
    program.settings().reconnectWaitMs = kRecoveryReconnectWaitMs;
    prepareBoard(program);
    Progress at;
    CountdownWatch countdown;

    const auto disturbanceOver = [&] {
        const sim::SimulatorStatus status = program.board().status();
        if (!status.oneShots.empty()) return false;
        return !c.drops || status.connectionsAccepted > at.connections;
    };

    program.logIn();
    program.stepWhenMainWindowIsUp("disturb the board", [&] {
        program.moveSlider(1);  // a poll every second
        at.connections = program.board().status().connectionsAccepted;
        at.clicksAtDisturbance = program.clicks();
        at.messagesBefore = program.messages().size();
        for (const std::string& line : c.disturbance)
            EXPECT_EQ(program.tellBoard(line), "ok\n") << line;
        for (const std::string& line : kNewValues)
            EXPECT_EQ(program.tellBoard(line), "ok\n") << line;
        at.disturbed = Clock::now();
    });
    program.step("the disturbance is over", disturbanceOver, [&] {
        at.clicksOnTrueConnection = program.clicks();
        // Steps run between polls: the poll that connected again has shown its values.
        if (c.drops) {
            at.recovered = Clock::now();
            at.screenOnReturn = readScreen(program);
        }
    });
    program.step(
        "a whole poll after it", [&] { return program.clicks() > at.clicksOnTrueConnection; },
        [&] {
            if (!c.drops) at.recovered = Clock::now();
            at.screenAfter = readScreen(program);
            program.moveSlider(3);  // long enough between polls for the countdown to move
            countdown.arm(program);
        });
    program.step(
        "the loop keeps waking", [&] { return countdown.movedWithoutPoll(program); }, [] {});
    program.quit();

    EXPECT_EQ(program.run(), 0);
    ASSERT_TRUE(program.stepsDone());
    EXPECT_GT(at.clicksOnTrueConnection, at.clicksAtDisturbance) << "no poll met the disturbance";

    const sim::SimulatorStatus status = program.board().status();
    const Screen expected =
        screenOfTrueReplies(status.board, kExchangesPerPoll, digitalsOf(at.screenAfter));
    EXPECT_EQ(joined(at.screenAfter), joined(shownTexts(expected)));
    if (c.drops) {
        EXPECT_GT(status.connectionsAccepted, at.connections) << "never connected again";
        EXPECT_EQ(joined(at.screenOnReturn), joined(shownTexts(expected)))
            << "the first poll on the new connection";
    }

    const std::vector<std::string> notices = noticeEnds(program.messages(), at.messagesBefore);
    const std::string analogRose = "'Analog 1' hoch auf " + oracle::analogDisplay("700\r\n") + ")";
    for (const std::string& change : {std::string("'Digital 2' OFFEN)"), analogRose}) {
        EXPECT_NE(std::find(notices.begin(), notices.end(), change), notices.end())
            << change << " was not notified";
    }
    for (const test::ShownMessage& message : program.messages()) {
        EXPECT_EQ(message.title, QStringLiteral("TestFenster")) << "recovery showed a window";
    }

    // Only catches a program that waits for the system instead of its own short waits (a
    // connect or a reply the kernel gives up on after minutes); bench/RecoveryBench measures it.
    EXPECT_LT(msBetween(at.disturbed, at.recovered) - c.unavailableMs, kRecoveryBoundMs)
        << "the first true window came too late";
}

std::vector<RecoveryCase> recoveryCases() {
    return {
        {"LateReply", {"once late 600 GETPORT 2"}},
        {"ReplyInTwoPieces", {"once split 600 Getstatus"}},
        {"BytesNobodyAskedFor", {"once extra zz\\r\\n GETADC 1"}},
        {"ClosedAfterThreeCommands", {"once close-after 3"}, true},
        {"ResetAfterThreeCommands", {"once reset-after 3"}, true},
        {"PowerCut", {"once mute"}, true},
        {"RefusedForThreeSeconds", {"once refuse 3000", "once close-after 2"}, true, 3000},
        {"IgnoredForThreeSeconds", {"once ignore 3000", "once close-after 2"}, true, 3000},
    };
}

INSTANTIATE_TEST_SUITE_P(Disturbances, ProgramRecoveryTest, ::testing::ValuesIn(recoveryCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torvek::e2e
